#pragma once
// A rigid body driven by physics. The object's transform follows the body
// after every physics step; a kinematic body follows its transform instead
// (its velocity comes from how far the transform moved in the step, so it
// pushes and wakes what it touches). Moving the transform of a dynamic body
// teleports it at the next step, keeping its velocity.
//
// The body's shape is made of the colliders on its object and its children
// (down to the next Rigidbody). A body without colliders still moves but
// touches nothing.
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace physics_internal {
struct BodyState;
class PhysicsWorld;
}  // namespace physics_internal

enum class ForceMode {
  Force,           // mass-scaled, spread over the step (N)
  Acceleration,    // not scaled by mass, over the step (m/s²)
  Impulse,         // mass-scaled, at once (N·s)
  VelocityChange,  // not scaled by mass, at once (m/s)
};

enum class CollisionDetectionMode {
  Discrete,
  // Swept tests so a fast, small body cannot pass through thin walls
  // (costs a little bounce on impact).
  Continuous,
  ContinuousDynamic,
  ContinuousSpeculative,
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  // Positive; a kinematic body ignores it. A non-positive or non-finite
  // value is refused with an error line, keeping the previous mass.
  float mass() const { return mass_; }
  void SetMass(float value);
  // Velocity damping per second: each step scales the velocity by
  // (1 − drag·dt), never below zero.
  float drag() const { return drag_; }
  void SetDrag(float value);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float value);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool value);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool value);
  CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);
  // Mass-normalised kinetic energy below which the body may fall asleep
  // (after 2 s at rest); 0 keeps it awake for ever. Default 0.005.
  float sleepThreshold() const { return sleepThreshold_; }
  void SetSleepThreshold(float value);

  // World space, metres per second and radians per second.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& value);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& value);

  // Centre of mass in the object's local (unscaled) coordinates. Until it is
  // set it follows the colliders (their volume-weighted centre); the body
  // turns about it.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(const Vector3& local);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;

  // The body's pose. Setting it teleports the body and its transform at once
  // (no velocity is derived from the jump).
  Vector3 position() const;
  void SetPosition(const Vector3& value);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& value);
  // Kinematic bodies: move there during the next step (with the velocity that
  // takes). Dynamic bodies: the same as setting the pose.
  void MovePosition(const Vector3& value);
  void MoveRotation(const Quaternion& value);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  // A force at a world point: the linear part as AddForce, plus the turn of
  // (point − centre of mass) × force. In the Acceleration and VelocityChange
  // modes that turn is itself the angular acceleration or change (not scaled
  // by the inertia), like the linear part is not scaled by the mass.
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // Velocity of a world point moving with the body.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class physics_internal::PhysicsWorld;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool customCenterOfMass_ = false;
  CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
  float sleepThreshold_ = 0.005f;
  Vector3 centerOfMass_;
  // Values set before the body is in the world.
  Vector3 pendingVelocity_;
  Vector3 pendingAngularVelocity_;
  std::unique_ptr<physics_internal::BodyState> state_;
};
