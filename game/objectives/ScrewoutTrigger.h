#pragma once
// The screws of a gate: once every screw is out of its seat and stays out
// for confirmTime seconds, the tutorial arrow moves on and the gate is
// released to physics. The arrow also moves on once when the count of
// seated screws first drops to one by a screw coming out. The scene must
// hold a tutorial arrow manager. The level is not ended here.
//
// The seats hold their screws (pinSeatedScrews): a screw the claw has never
// held is pinned where it sits when its seat first reports it, so a knock or
// a push of any part of the truck moves it not at all; only the claw, closing
// on it and lifting, takes it out (ClawHandled).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

class Collider;
class CraneTriggerDetector;

class ScrewoutTrigger : public Component {
 public:
  // One volume per screw seat.
  std::vector<Ref<CraneTriggerDetector>> detectors;
  // Seconds the count must stay at zero.
  float confirmTime = 1;
  // Running count of status reports.
  int triggeredItems = 0;
  // Each seat holds the screw it starts with until the claw takes it.
  bool pinSeatedScrews = true;
  // The gate the screws hold; optional.
  Ref<SceneObject> gate;
  // The running confirm timer, or none.
  RoutineHandle screwoutDetectionCoroutine;

  void OnCreate() override;

 private:
  void UpdateParkingTriggersCount(bool add);
  void HoldInSeat(Collider* other);
  void NextTutorial();
  void ReleaseGate();

  bool screwOneOut = false;
};
