#pragma once
// A parking bay: wins the level once every detector of the bay has reported
// an entry and nothing has changed for parkingTime seconds. Counts the
// detectors' status reports up and down; any report restarts the hold.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class CraneTriggerDetector;
class Transform;

class ParkingTrigger : public Component {
 public:
  // Running count of status reports: +1 per entry, -1 per exit.
  int triggeredItems = 0;
  // Seconds the full count must hold.
  int parkingTime = 2;
  // One per point of the bay the vehicle must cover.
  std::vector<Ref<CraneTriggerDetector>> detectors;
  // Where an entry pops; optional.
  Ref<Transform> particleSpawnTransform;
  // The running hold timer, or none.
  RoutineHandle parkingDetectCoroutine;

  void Start() override;

 private:
  void UpdateParkingTriggersCount(bool add);
};
