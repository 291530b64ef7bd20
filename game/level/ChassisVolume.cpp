/*
 * Counts the chassis colliders inside a trigger and ends the level once the volume is open. An
 * entry acts at once when IsOpen holds; otherwise the physics step asks again while inside_ is
 * above zero, until Act sets acted_.
 */
#include "game/level/ChassisVolume.h"

#include "game/flow/GameManager.h"
#include "game/flow/Live.h"
#include "game/objectives/BridgeBlockTrigger.h"
#include "game/objectives/ObjectiveSupport.h"
#include "game/vehicle/CarController.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

bool ChassisVolume::IsOpen() const {
  for (const Ref<BridgeBlockTrigger>& slot : waitsFor) {
    const BridgeBlockTrigger* s = slot.Get();
    if (!s || !s->placedBlock.Get()) return false;
  }
  return !opensWhen || opensWhen();
}

bool ChassisVolume::IsChassis(const Collider* other) {
  Rigidbody* body = other ? other->attachedRigidbody() : nullptr;
  return body && body->sceneObject->GetComponent<CarController>();
}

void ChassisVolume::OnTriggerEntered(Collider* other) {
  if (!IsChassis(other)) return;
  ++inside_;
  if (IsOpen()) Act();
}

void ChassisVolume::OnTriggerExited(Collider* other) {
  // Stops at zero: a negative count would hide the next entry from OnPhysicsStep.
  if (IsChassis(other) && inside_ > 0) --inside_;
}

void ChassisVolume::OnPhysicsStep() {
  // Without a condition to wait for, the entry itself has already acted, so nothing is polled.
  if ((!waitsFor.empty() || opensWhen) && inside_ > 0 && !acted_ && IsOpen()) Act();
}

void ChassisVolume::Act() {
  // Set before the manager is looked up, so polling ends even when none is live.
  acted_ = true;
  GameManager* gm = Live(GameManager::Instance);
  if (!gm) return;
  if (outcome == Outcome::Win)
    // (A finish that closes a set of goals is the set's to judge.)
    objectives::DeclareWin(*this);
  else
    gm->Lose(lossReason);
}
