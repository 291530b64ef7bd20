#pragma once
// Joints between the rigid body on this object and a connected body (or the
// world when none is set). The joint is built at the next physics step from
// the bodies' poses at that moment, so nothing snaps. Settings are public
// fields, read at every physics step; the targets may be written every frame.
#include <cfloat>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

class Rigidbody;
namespace physics_internal {
struct JointState;
class PhysicsWorld;
}  // namespace physics_internal

class Joint : public Component {
 public:
  ~Joint() override;

  // Null joins the body to the world. A connected body that is destroyed
  // while joined is reported once and the joint lets go.
  Rigidbody* connectedBody() const { return connectedBody_.Get(); }
  void SetConnectedBody(Rigidbody* body);

  // Local point of this object where the joint sits.
  Vector3 anchor;
  // Whether the two joined bodies collide with each other.
  bool enableCollision = false;

  void OnEnabled() override;
  void OnDisabled() override;

 protected:
  enum class Kind : uint8_t { Fixed, Configurable };
  explicit Joint(Kind kind);

 private:
  friend class physics_internal::PhysicsWorld;
  Kind kind_;
  Ref<Rigidbody> connectedBody_;
  bool connectedBodySet_ = false;
  std::unique_ptr<physics_internal::JointState> state_;
};

// Welds the two bodies in the pose they have when the joint is built.
class FixedJoint : public Joint {
 public:
  FixedJoint() : Joint(Kind::Fixed) {}
};

enum class ConfigurableJointMotion { Locked, Limited, Free };
enum class RotationDriveMode { XYAndZ, Slerp };

// Drives pull an axis towards its target: the approach speed is
// error × positionSpring / positionDamper (as fast as the solver allows with
// no damper), with at most maximumForce (N, or N·m for angular axes).
// A drive with positionSpring 0 is off.
struct JointDrive {
  float positionSpring = 0.0f;
  float positionDamper = 0.0f;
  float maximumForce = FLT_MAX;
};

struct SoftJointLimit {
  float limit = 0.0f;  // metres for linear limits, degrees for angular ones
};

// Six axes in the joint's frame: x along `axis`, y along `secondaryAxis`
// (made perpendicular to x), z = x × y. The pose when the joint is built is
// its zero. The angular y axis turns without end; the x axis stays within
// ±90° (limit it inside that range).
class ConfigurableJoint : public Joint {
 public:
  ConfigurableJoint() : Joint(Kind::Configurable) {}

  Vector3 axis = Vector3::right();
  Vector3 secondaryAxis = Vector3::up();

  ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;

  // Limited linear axes move within ±linearLimit.
  SoftJointLimit linearLimit;
  SoftJointLimit lowAngularXLimit;
  SoftJointLimit highAngularXLimit;
  SoftJointLimit angularYLimit;  // ±
  SoftJointLimit angularZLimit;  // ±

  // The targets describe the connected body seen
  // from this body: the body is driven to the rotation inverse(targetRotation)
  // and to the position −targetPosition, relative to its starting pose, in
  // the joint's frame. Angular limits bound the Euler angles of targetRotation.
  Vector3 targetPosition;
  Quaternion targetRotation;

  JointDrive xDrive;
  JointDrive yDrive;
  JointDrive zDrive;
  RotationDriveMode rotationDriveMode = RotationDriveMode::XYAndZ;
  JointDrive angularXDrive;   // XYAndZ: the x axis
  JointDrive angularYZDrive;  // XYAndZ: the y and z axes
  JointDrive slerpDrive;      // Slerp: all three angular axes
};
