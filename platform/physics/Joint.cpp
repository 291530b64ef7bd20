/*
 * Registers joints with the physics world while enabled and unregisters them on disable or
 * destruction.
 */
#include "platform/physics/Joint.h"

#include "platform/physics/PhysicsWorld.h"

using physics_internal::PhysicsWorld;

Joint::Joint(Kind kind) : kind_(kind), state_(std::make_unique<physics_internal::JointState>()) {
  state_->owner = this;
}

Joint::~Joint() {
  if (state_->registered)
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(*this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
  connectedBody_.Reset(body);
  // Kept apart from the reference, so a joint deliberately tied to the world can be told from one
  // whose connected body is gone.
  connectedBodySet_ = body != nullptr;
  if (PhysicsWorld* world = state_->registered ? PhysicsWorld::Find() : nullptr)
    world->JointConnectedBodyChanged(*this);
}

void Joint::OnEnabled() { PhysicsWorld::Get().Register(*this); }

void Joint::OnDisabled() {
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(*this);
}
