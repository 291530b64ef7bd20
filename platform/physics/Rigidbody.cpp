/*
 * Implements the body component as a front for a Bullet rigid body that the physics world owns
 * through a shared BodyState. Settings are kept in the component's own fields first, and the world
 * is told only while the body is registered, so they can be set at any time. Calls that need
 * Bullet go through one lookup, which brings a newly registered body into the world on demand.
 * Without a Bullet body, velocity reads fall back to the pending values, while forces and torques
 * are dropped. Poses are read from the transform, not from Bullet.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

using physics_internal::PhysicsWorld;
using physics_internal::ToBt;
using physics_internal::ToVector3;

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Subject Who(const Component& c) { return {"Rigidbody", c.sceneObject}; }
}  // namespace

// The world lists bodies by raw BodyState pointer, and this component owns that state. It must
// therefore be unregistered before the state is freed, which the destructor sees to.
Rigidbody::Rigidbody() : state_(std::make_unique<physics_internal::BodyState>()) { state_->owner = this; }

Rigidbody::~Rigidbody() {
  // Find rather than Get, so that tearing down a component does not create a world just to leave
  // it.
  if (state_->registered)
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(*this);
}

void Rigidbody::OnEnabled() { PhysicsWorld::Get().Register(*this); }

void Rigidbody::OnDisabled() {
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(*this);
}

namespace {
// Null for an unregistered body: the setters then only store their value.
PhysicsWorld* WorldOf(const physics_internal::BodyState& s) { return s.registered ? PhysicsWorld::Find() : nullptr; }

// The Bullet body, bringing a body added this frame into the world first (a
// OnPhysicsStep may push it before the first physics step has run).
btRigidBody* Body(const physics_internal::BodyState& s) {
  if (s.registered && !s.inWorld)
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->PrepareForQuery();
  // Can still be null after the attempt above, as for an unregistered body, so callers must check.
  return s.inWorld ? s.body.get() : nullptr;
}
}  // namespace

void Rigidbody::SetMass(float value) {
  // Written as a negated comparison so that NaN fails it too; the second test catches infinity.
  // The old mass stays in force.
  if (!(value > 0.0f) || !std::isfinite(value)) {
    Report::Error(Who(*this), "mass",
                  std::to_string(value) + " must be positive (a body that should not move is kinematic); keeping " +
                      std::to_string(mass_));
    return;
  }
  mass_ = value;
  if (PhysicsWorld* w = WorldOf(*state_)) w->BodySettingsChanged(*this);
}

void Rigidbody::SetDrag(float value) {
  // Negative, NaN and infinite values all become 0, so -2 gives no drag rather than an error.
  drag_ = std::isfinite(value) && value > 0.0f ? value : 0.0f;
  if (PhysicsWorld* w = WorldOf(*state_)) w->BodySettingsChanged(*this);
}

void Rigidbody::SetAngularDrag(float value) {
  angularDrag_ = std::isfinite(value) && value > 0.0f ? value : 0.0f;
  if (PhysicsWorld* w = WorldOf(*state_)) w->BodySettingsChanged(*this);
}

void Rigidbody::SetUseGravity(bool value) {
  // Setting the same value again must not wake a sleeping body.
  if (useGravity_ == value) return;
  useGravity_ = value;
  if (PhysicsWorld* w = WorldOf(*state_)) {
    w->BodySettingsChanged(*this);
    // Bullet does not move a sleeping body, so without this one that has just gained gravity would
    // stay hanging where it slept.
    WakeUp();
  }
}

void Rigidbody::SetIsKinematic(bool value) {
  if (isKinematic_ == value) return;
  isKinematic_ = value;
  if (PhysicsWorld* w = WorldOf(*state_)) w->BodyKinematicChanged(*this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  collisionDetectionMode_ = mode;
  if (PhysicsWorld* w = WorldOf(*state_)) w->BodySettingsChanged(*this);
}

void Rigidbody::SetSleepThreshold(float value) {
  sleepThreshold_ = std::isfinite(value) && value > 0.0f ? value : 0.0f;
  if (PhysicsWorld* w = WorldOf(*state_)) w->BodySettingsChanged(*this);
}

Vector3 Rigidbody::velocity() const {
  if (const btRigidBody* b = Body(*state_)) return ToVector3(b->getLinearVelocity());
  return pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vector3& value) {
  if (!Finite(value)) {
    Report::Error(Who(*this), "velocity", "must be finite");
    return;
  }
  // Stored before the lookup, so the value can be read back while there is no Bullet body. For a
  // kinematic body this is all that happens: Bullet's velocity is left alone.
  pendingVelocity_ = value;
  if (btRigidBody* b = Body(*state_)) {
    if (isKinematic_) return;
    b->setLinearVelocity(ToBt(value));
    b->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (const btRigidBody* b = Body(*state_)) return ToVector3(b->getAngularVelocity());
  return pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
  if (!Finite(value)) {
    Report::Error(Who(*this), "angular velocity", "must be finite");
    return;
  }
  pendingAngularVelocity_ = value;
  if (btRigidBody* b = Body(*state_)) {
    if (isKinematic_) return;
    b->setAngularVelocity(ToBt(value));
    b->activate(true);
  }
}

// A custom centre wins; otherwise the one held in the state counts once the body is in the world.
// Unlike velocity(), this does not bring a waiting body in.
Vector3 Rigidbody::centerOfMass() const {
  if (customCenterOfMass_) return centerOfMass_;
  if (state_->inWorld) return state_->com;
  return centerOfMass_;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
  if (!Finite(local)) {
    Report::Error(Who(*this), "centerOfMass", "must be finite");
    return;
  }
  centerOfMass_ = local;
  customCenterOfMass_ = true;
  if (PhysicsWorld* w = WorldOf(*state_)) w->BodyShapeChanged(*this);
}

void Rigidbody::ResetCenterOfMass() {
  customCenterOfMass_ = false;
  centerOfMass_ = Vector3::zero();
  if (PhysicsWorld* w = WorldOf(*state_)) w->BodyShapeChanged(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (const btRigidBody* b = Body(*state_)) return ToVector3(b->getCenterOfMassPosition());
  return transform ? transform->position() + transform->rotation() * centerOfMass() : centerOfMass();
}

Vector3 Rigidbody::position() const { return transform ? transform->position() : Vector3::zero(); }
Quaternion Rigidbody::rotation() const { return transform ? transform->rotation() : Quaternion::identity(); }

void Rigidbody::SetPosition(const Vector3& value) {
  if (!Finite(value)) {
    Report::Error(Who(*this), "position", "must be finite");
    return;
  }
  if (!transform) return;
  if (PhysicsWorld* w = WorldOf(*state_))
    w->TeleportBody(*this, &value, nullptr);
  else
    transform->SetPosition(value);
}

void Rigidbody::SetRotation(const Quaternion& value) {
  if (!transform) return;
  const Quaternion q = value.normalized();
  if (PhysicsWorld* w = WorldOf(*state_))
    w->TeleportBody(*this, nullptr, &q);
  else
    transform->SetRotation(q);
}

void Rigidbody::MovePosition(const Vector3& value) {
  // A dynamic body is teleported, exactly as by SetPosition; only a kinematic one takes the path
  // below.
  if (!isKinematic_) return SetPosition(value);
  if (!Finite(value)) {
    Report::Error(Who(*this), "MovePosition", "needs a finite position");
    return;
  }
  // The next step carries the kinematic body there.
  if (transform) transform->SetPosition(value);
}

void Rigidbody::MoveRotation(const Quaternion& value) {
  if (!isKinematic_) return SetRotation(value);
  if (transform) transform->SetRotation(value.normalized());
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  btRigidBody* b = Body(*state_);
  // Nothing is queued: a force on a kinematic body, or on one without a Bullet body, is lost.
  if (!b || isKinematic_) return;
  if (!Finite(force)) {
    Report::Error(Who(*this), "AddForce", "needs a finite force");
    return;
  }
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    // Bullet divides by the mass when it integrates, so multiplying here cancels it: mass 4 and
    // acceleration 3 give force 12, and 12 / 4 is 3 again.
    case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f); break;
  }
  // Bullet's apply calls do not wake a sleeper, so the push would otherwise have no visible
  // effect.
  b->activate(true);
}

namespace {
// Inertia tensor in world space (I = R·diag·Rᵀ).
btMatrix3x3 WorldInertia(const btRigidBody& b) {
  // Bullet stores inverses, where 0 means the body cannot be turned about that axis. Such an axis
  // stays 0 instead of dividing by zero: inverses (2, 0, 4) give (0.5, 0, 0.25).
  const btVector3 inv = b.getInvInertiaDiagLocal();
  const btVector3 diag(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
  const btMatrix3x3& r = b.getWorldTransform().getBasis();
  return r.scaled(diag) * r.transpose();
}
}  // namespace

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  btRigidBody* b = Body(*state_);
  if (!b || isKinematic_) return;
  if (!Finite(torque)) {
    Report::Error(Who(*this), "AddTorque", "needs a finite torque");
    return;
  }
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    // Bullet multiplies torque by the inverse inertia, so applying the inertia first leaves t as
    // the angular acceleration, whatever the body's shape.
    case ForceMode::Acceleration: b->applyTorque(WorldInertia(*b) * t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t); break;
  }
  b->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  btRigidBody* b = Body(*state_);
  if (!b || isKinematic_) return;
  if (!Finite(force) || !Finite(position)) {
    Report::Error(Who(*this), "AddForceAtPosition", "needs a finite force and position");
    return;
  }
  // The lever arm starts at the centre of mass, not at the object's origin. A force (0, 10, 0)
  // applied 2 along x from it adds the torque (0, 0, 20).
  const Vector3 r = ToVector3(ToBt(position) - b->getCenterOfMassPosition());
  AddForce(force, mode);
  AddTorque(Vector3::Cross(r, force), mode);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  // Bullet expects an offset from the centre of mass, in world axes, despite the "local" in its
  // name.
  if (const btRigidBody* b = Body(*state_))
    return ToVector3(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
  const Vector3 r = worldPoint - worldCenterOfMass();
  return pendingVelocity_ + Vector3::Cross(pendingAngularVelocity_, r);
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* b = Body(*state_);
  return b && !isKinematic_ && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  btRigidBody* b = Body(*state_);
  // A body set never to deactivate is not put to sleep, and keeps its velocities.
  if (!b || isKinematic_ || b->getActivationState() == DISABLE_DEACTIVATION) return;
  // Cleared so that the body does not carry on at its old speed when something wakes it.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = Body(*state_)) b->activate(true);
}
