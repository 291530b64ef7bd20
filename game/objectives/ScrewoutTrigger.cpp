#include "game/objectives/ScrewoutTrigger.h"

#include <string>

#include "game/flow/LevelTutorial.h"
#include "game/flow/Live.h"
#include "game/objectives/ClawHandled.h"
#include "game/objectives/CraneTriggerDetector.h"
#include "game/objectives/ObjectiveSupport.h"
#include "platform/core/Report.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void ScrewoutTrigger::OnCreate() {
  for (size_t i = 0; i < detectors.size(); ++i) {
    CraneTriggerDetector* d = detectors[i].Get();
    if (!d) {
      Report::Error({"ScrewoutTrigger", sceneObject}, "detectors[" + std::to_string(i) + "]",
                    "is missing; its screw is not watched");
      continue;
    }
    d->OnTriggerStatusChanged.Add(this, &ScrewoutTrigger::UpdateParkingTriggersCount);
    d->OnTriggerEnterEvent.Add(this, &ScrewoutTrigger::HoldInSeat);
  }
}

void ScrewoutTrigger::HoldInSeat(Collider* other) {
  if (!pinSeatedScrews) return;
  Rigidbody* body = other ? other->attachedRigidbody() : nullptr;
  if (!body || body->isKinematic()) return;
  // Only the screw the seat starts with: one the claw has had is the
  // player's to put where they like.
  ClawHandled* record = ClawHandled::Of(body->sceneObject);
  if (!record || record->everHeld || record->held || record->hasSeat) return;
  record->Pin();
}

void ScrewoutTrigger::UpdateParkingTriggersCount(bool add) {
  triggeredItems += add ? 1 : -1;
  if (Routines::IsRunning(screwoutDetectionCoroutine)) {
    StopRoutine(screwoutDetectionCoroutine);
    screwoutDetectionCoroutine = {};
  }
  if (!add && !screwOneOut && triggeredItems == 1) {
    screwOneOut = true;
    NextTutorial();
  }
  if (triggeredItems == 0)
    screwoutDetectionCoroutine = StartRoutine(objectives::HoldTimer(confirmTime, [this] {
      NextTutorial();
      ReleaseGate();
    }));
}

void ScrewoutTrigger::NextTutorial() {
  if (LevelTutorial* arrow = LevelTutorial::Current())
    arrow->NextTutorial();
  else
    Report::Error({"ScrewoutTrigger", sceneObject}, "TutorialArrowManager.Instance",
                  "is missing; the tutorial cannot move on");
}

void ScrewoutTrigger::ReleaseGate() {
  SceneObject* g = gate.Get();
  if (!g) return;
  // A gate that already has a body (say, kinematic until now) is handed to
  // physics; a second body on one object would fight the first.
  if (Rigidbody* body = g->GetComponent<Rigidbody>())
    body->SetIsKinematic(false);
  else
    g->AddComponent<Rigidbody>();
}
