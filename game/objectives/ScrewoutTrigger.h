#pragma once
// The screws of a gate: once every screw is out of its seat and stays out
// for confirmTime seconds, the tutorial arrow moves on and the gate is
// released to physics. The arrow also moves on once when the count of
// seated screws first drops to one by a screw coming out. The scene must
// hold a tutorial arrow manager. The level is not ended here.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class CraneTriggerDetector;

class ScrewoutTrigger : public Component {
 public:
  // One volume per screw seat.
  std::vector<Ref<CraneTriggerDetector>> detectors;
  // Seconds the count must stay at zero.
  float confirmTime = 1;
  // Running count of status reports.
  int triggeredItems = 0;
  // The gate the screws hold; optional.
  Ref<SceneObject> gate;
  // The running confirm timer, or none.
  RoutineHandle screwoutDetectionCoroutine;

  void OnCreate() override;

 private:
  void UpdateParkingTriggersCount(bool add);
  void NextTutorial();
  void ReleaseGate();

  bool screwOneOut = false;
};
