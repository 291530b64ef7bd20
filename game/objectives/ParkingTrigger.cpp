/*
 * Declares the win once the bay has been held for parkingTime seconds. Detector reports keep two
 * tallies, one for the bay's volumes and one for its lines, and each change of either goes through
 * RestartHold, as does a flip of opensWhen seen at a physics step. RestartHold drops the running
 * timer and starts a new one only if all conditions hold, so the win needs one unbroken stretch.
 */
#include "game/objectives/ParkingTrigger.h"

#include <string>

#include "game/objectives/CraneTriggerDetector.h"
#include "game/objectives/ObjectiveSupport.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

void ParkingTrigger::OnFirstFrame() {
  for (size_t i = 0; i < detectors.size(); ++i) {
    CraneTriggerDetector* d = detectors[i].Get();
    if (!d) {
      // The bay then can never be covered in full.
      Report::Error({"ParkingTrigger", sceneObject}, "detectors[" + std::to_string(i) + "]",
                    "is missing; the bay cannot be filled");
      continue;
    }
    d->OnTriggerStatusChanged.Add(this, &ParkingTrigger::UpdateParkingTriggersCount);
  }
  for (size_t i = 0; i < lineDetectors.size(); ++i) {
    CraneTriggerDetector* d = lineDetectors[i].Get();
    if (!d) {
      Report::Error({"ParkingTrigger", sceneObject}, "lineDetectors[" + std::to_string(i) + "]",
                    "is missing; that line is not watched");
      continue;
    }
    d->OnTriggerStatusChanged.Add(this, &ParkingTrigger::UpdateLinesCount);
  }
}

void ParkingTrigger::UpdateLinesCount(bool add) {
  // Leaving a line restarts the hold as well, so the time runs from the moment the last line is
  // clear.
  linesTouched += add ? 1 : -1;
  RestartHold();
}

void ParkingTrigger::UpdateParkingTriggersCount(bool add) {
  triggeredItems += add ? 1 : -1;
  if (add && particleSpawnTransform) objectives::PopAt(particleSpawnTransform->position());
  RestartHold();
}

void ParkingTrigger::RestartHold() {
  // Stopped before the conditions are tested: a hold must not outlive the state it began in, and
  // time already gathered is not carried over.
  if (Routines::IsRunning(parkingDetectCoroutine)) {
    StopRoutine(parkingDetectCoroutine);
    parkingDetectCoroutine = {};
  }
  if (triggeredItems == static_cast<int>(detectors.size()) && linesTouched <= 0 && Open())
    parkingDetectCoroutine = StartRoutine(objectives::HoldTimer(static_cast<float>(parkingTime), [this] {
      // Without a game manager the hold ends silently.
      objectives::DeclareWin(*this);
    }));
}

void ParkingTrigger::OnPhysicsStep() {
  if (!opensWhen) return;
  const bool open = opensWhen();
  // Acts on a change only; restarting at every step would keep throwing the timer back to zero.
  if (open == wasOpen_) return;
  wasOpen_ = open;
  RestartHold();
}
