#include "game/objectives/ClawHandled.h"

#include <utility>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

ClawHandled* ClawHandled::Find(SceneObject* item) {
  return item && !item->IsDestroyed() ? item->GetComponent<ClawHandled>() : nullptr;
}

ClawHandled* ClawHandled::Of(SceneObject* item) {
  if (!item || item->IsDestroyed()) return nullptr;
  if (ClawHandled* record = item->GetComponent<ClawHandled>()) return record;
  return item->AddComponent<ClawHandled>();
}

bool ClawHandled::PlacedByClaw(SceneObject* item) {
  const ClawHandled* record = Find(item);
  return record && record->placing && !record->held;
}

bool ClawHandled::HeldByClaw(SceneObject* item) {
  const ClawHandled* record = Find(item);
  return record && record->held;
}

Rigidbody* ClawHandled::Body() const { return sceneObject->GetComponent<Rigidbody>(); }

void ClawHandled::Held(SceneObject* truck, const std::vector<Ref<Rigidbody>>& claw) {
  held = true;
  everHeld = true;
  placing = false;
  truck_ = truck;
  claw_.assign(claw.begin(), claw.end());
  if (pinned) {
    // The claw takes it from its seat: from now on it moves with the claw.
    pinned = false;
    if (Rigidbody* body = Body()) body->SetIsKinematic(false);
  }
}

void ClawHandled::LetGo() {
  if (!held) return;
  held = false;
  still_ = 0.0f;
  sinceLetGo_ = 0.0f;
  if (hasSeat && Vector3::Distance(transform->position(), seatPosition) <= reseatDistance) {
    // Opened without lifting it out: it stays in its seat, held there.
    PinAtSeat();
    return;
  }
  placing = true;
}

void ClawHandled::Pin() {
  hasSeat = true;
  seatPosition = transform->position();
  seatRotation = transform->rotation();
  PinAtSeat();
}

void ClawHandled::Returned() {
  placing = false;
  still_ = 0.0f;
  if (hasSeat && !held && Vector3::Distance(transform->position(), seatPosition) <= reseatDistance) PinAtSeat();
}

void ClawHandled::PinAtSeat() {
  pinned = true;
  placing = false;
  Rigidbody* body = Body();
  transform->SetPositionAndRotation(seatPosition, seatRotation);
  if (!body) return;
  body->SetVelocity(Vector3::zero());
  body->SetAngularVelocity(Vector3::zero());
  body->SetIsKinematic(true);
  body->SetPosition(seatPosition);
  body->SetRotation(seatRotation);
}

void ClawHandled::OnPhysicsStep() {
  if (!placing || held) return;
  sinceLetGo_ += Time::fixedDeltaTime();
  Rigidbody* body = Body();
  if (!body || body->isKinematic()) {
    placing = false;
    return;
  }
  // At rest where it fell: what moves it from here is not the claw.
  const bool still = body->velocity().magnitude() < restSpeed && body->angularVelocity().magnitude() < restSpeed * 2;
  still_ = still ? still_ + Time::fixedDeltaTime() : 0.0f;
  if (still_ >= restTime) placing = false;
}

bool ClawHandled::IsTruckPartOtherThanClaw(const Rigidbody* body) const {
  const SceneObject* truck = truck_.Get();
  if (!body || !truck || truck->IsDestroyed()) return false;
  if (!body->transform->IsChildOf(truck->transform())) return false;
  for (const Ref<Rigidbody>& part : claw_)
    if (part.Get() == body) return false;
  return true;
}

void ClawHandled::OnContactBegin(const Collision& collision) {
  // Knocked on its way down by the boom, the reach or the chassis.
  // (Not in its first moments: a load let go leaves the crane it hung by.)
  if (placing && sinceLetGo_ >= knockGraceTime && IsTruckPartOtherThanClaw(collision.rigidbody)) placing = false;
}
