#include "game/crane/ItemOfInterest.h"

#include "game/flow/ViewTargets.h"
#include "game/objectives/ClawHandled.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"

void ItemOfInterest::OnCreate() {
  rb = GetComponent<Rigidbody>();
  // An item made mid-level takes its spawn pose from this moment.
  spawnpos = transform->position();
  spawnRot = transform->rotation();
  if (!rb)
    Report::Error("ItemOfInterest on '" + sceneObject->name + "' has no Rigidbody (rb); a respawn will not stop it");
  // Its collider's box (a ball's or a barrel's round one taken square).
  Vector3 centre, half(0.25f, 0.25f, 0.25f);
  if (const auto* box = GetComponent<BoxCollider>()) {
    centre = box->center();
    half = box->size() * 0.5f;
  } else if (const auto* ball = GetComponent<SphereCollider>()) {
    centre = ball->center();
    half = Vector3(ball->radius(), ball->radius(), ball->radius());
  } else if (const auto* round = GetComponent<CylinderCollider>()) {
    centre = round->center();
    half = Vector3(round->radius(), round->height() * 0.5f, round->radius());
  }
  ViewTargets::Add(transform, centre, half);
  // The claw's record of it is made with the level, not at its first grab.
  ClawHandled::Of(sceneObject);
}

void ItemOfInterest::OnDestroyed() { ViewTargets::Remove(transform); }

// Called both when the item enters a volume and when something enters the
// item's own trigger: either way the other side decides.
void ItemOfInterest::OnTriggerEntered(Collider* other) {
  if (other && other->sceneObject->layer == Layers::Respawn) Respawn();
}

void ItemOfInterest::Respawn() {
  transform->SetPosition(spawnpos);
  transform->SetRotation(spawnRot);
  if (Rigidbody* body = rb.Get()) {
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
  }
  // Back where it started: a screw back in its seat is held there again.
  if (ClawHandled* record = ClawHandled::Find(sceneObject)) record->Returned();
}
