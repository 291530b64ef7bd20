#pragma once
// A parking bay: wins the level once every detector of the bay has reported
// an entry and nothing has changed for parkingTime seconds. Counts the
// detectors' status reports up and down; any report restarts the hold. A
// vehicle across one of the bay's lines (lineDetectors) is not parked.
#include <functional>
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
  // Optional: volumes along the bay's painted lines. While the vehicle
  // touches one it is across a line, not parked, and the hold does not run.
  std::vector<Ref<CraneTriggerDetector>> lineDetectors;
  // Run-time: the running count of the line volumes' status reports.
  int linesTouched = 0;
  // Where an entry pops; optional.
  Ref<Transform> particleSpawnTransform;
  // The running hold timer, or none.
  RoutineHandle parkingDetectCoroutine;
  // Optional: the bay counts only while this holds (a bay that closes a set
  // of goals opens once the others are met); the hold starts when it opens
  // with the truck already parked, and stops when it closes.
  std::function<bool()> opensWhen;

  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  void UpdateParkingTriggersCount(bool add);
  void UpdateLinesCount(bool add);
  // Stops a running hold and starts a fresh one when the bay is covered
  // and no line is touched.
  void RestartHold();
  bool Open() const { return !opensWhen || opensWhen(); }
  bool wasOpen_ = false;
};
