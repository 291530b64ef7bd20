/*
 * Checks the truck's position at each physics step until the game is over; once outside, it
 * freezes the truck's bodies and then reports the loss.
 */
#include "game/crane/PlayArea.h"

#include "game/crane/TruckController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Live.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

void PlayArea::OnPhysicsStep() {
  TruckController* truck = Live(TruckController::Instance);
  GameManager* gm = Live(GameManager::Instance);
  if (!truck || !gm || gm->gameOverInvoked) return;
  const Vector3 p = truck->transform->position();
  // The edges count as inside. Z is compared with the vectors' y, and a NaN coordinate fails the
  // test, so it counts as having left.
  if (p.x >= min.x && p.x <= max.x && p.z >= min.y && p.z <= max.y && p.y >= lowest) return;
  Log::Line("The truck left the play area");
  // Stopped where it left, crane and all.
  for (Rigidbody* body : truck->sceneObject->GetComponentsInChildren<Rigidbody>()) {
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
    body->SetIsKinematic(true);
  }
  gm->Lose(lossReason);
}
