/*
 * Links collider components to the physics world. Enabling registers a collider, and disabling or
 * destroying it unregisters it. Setters store their value first and then notify the world, but
 * only while the collider is registered. Calls that can run when no world exists look it up with
 * Find() and skip a null result.
 */
#include "platform/physics/Collider.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

using physics_internal::PhysicsWorld;

namespace {
uint32_t nextColliderId = 1;  // 0 means "none" in pair bookkeeping
}

Collider::Collider(Shape shape) : shape_(shape), state_(std::make_unique<physics_internal::ColliderState>()) {
  state_->owner = this;
  state_->id = nextColliderId++;
}

Collider::~Collider() {
  // Handles a collider destroyed while still registered, so the world is told before state_ is
  // freed.
  if (state_->registered)
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(*this, true);
}

uint32_t Collider::colliderId() const { return state_->id; }

void Collider::OnEnabled() { PhysicsWorld::Get().Register(*this); }

void Collider::OnDisabled() {
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Once placed, the body recorded in the state decides, even if the hierarchy has changed since;
  // no body means static.
  if (state_->placed) return state_->body ? state_->body->owner : nullptr;
  // Not in the world yet: the body it will join.
  if (!sceneObject) return nullptr;
  // Starts at the collider's own object, so a Rigidbody there wins over one on a parent.
  for (Transform* t = transform; t; t = t->parent())
    if (Rigidbody* rb = t->sceneObject->GetComponent<Rigidbody>()) return rb;
  return nullptr;
}

void Collider::SetIsTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  if (PhysicsWorld* world = state_->registered ? PhysicsWorld::Find() : nullptr) world->ColliderKindChanged(*this);
}

void Collider::SetCenter(const Vector3& value) {
  center_ = value;
  ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& value) {
  material_ = value;
  if (PhysicsWorld* world = state_->registered ? PhysicsWorld::Find() : nullptr) world->ColliderMaterialChanged(*this);
}

void Collider::ShapeChanged() {
  // Marked even while unregistered, so the change is not lost when there is no world to notify.
  // The bad-size flag is cleared because it belonged to the previous shape.
  state_->shapeDirty = true;
  state_->reportedBadSize = false;
  if (PhysicsWorld* world = state_->registered ? PhysicsWorld::Find() : nullptr) world->ColliderShapeChanged(*this);
}

void BoxCollider::SetSize(const Vector3& value) {
  size_ = value;
  ShapeChanged();
}

void SphereCollider::SetRadius(float value) {
  radius_ = value;
  ShapeChanged();
}

void AxialCollider::SetRadius(float value) {
  radius_ = value;
  ShapeChanged();
}
void AxialCollider::SetHeight(float value) {
  height_ = value;
  ShapeChanged();
}
void AxialCollider::SetDirection(int value) {
  direction_ = value;
  ShapeChanged();
}
