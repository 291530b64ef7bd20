// Joints on btGeneric6DofSpring2Constraint: body A is the connected body (or
// the world), body B the jointed one; the frames are the joint's frame
// (x = axis, y = secondary axis made perpendicular, z = x × y) in each body.
// Drives are servo motors, which stay stable on long chains where Bullet's
// springs either give way or blow up.
#include <algorithm>
#include <cmath>

#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

namespace physics_internal {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kMaxForce = 1e20f;
constexpr float kMaxDriveSpeed = 1e4f;

// The joint's axes in the object's space, as a rotation.
btQuaternion JointBasis(const Vector3& axis, const Vector3& secondary) {
  btVector3 x = ToBt(axis);
  if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
  x.normalize();
  btVector3 y = ToBt(secondary);
  y -= x * x.dot(y);
  if (y.length2() < 1e-12f) {
    // Secondary axis along the main one: take any perpendicular.
    y = std::fabs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
    y -= x * x.dot(y);
  }
  y.normalize();
  const btVector3 z = x.cross(y);
  btMatrix3x3 m(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  btQuaternion q;
  m.getRotation(q);
  return q;
}

float DriveSpeed(const JointDrive& d, float error) {
  // An over-damped spring closes the gap at error × spring / damper; the
  // servo itself slows down near the target, so no damper means "as fast as
  // the solver corrects".
  if (d.positionDamper > 0.0f) return std::min(kMaxDriveSpeed, std::fabs(error) * d.positionSpring / d.positionDamper);
  return kMaxDriveSpeed;
}

float WrapAngle(float a) {
  while (a > SIMD_PI) a -= SIMD_2_PI;
  while (a < -SIMD_PI) a += SIMD_2_PI;
  return a;
}

void SetMotion(btGeneric6DofSpring2Constraint& c, int index, ConfigurableJointMotion motion, float lo, float hi) {
  switch (motion) {
    case ConfigurableJointMotion::Locked: c.setLimit(index, 0.0f, 0.0f); break;
    case ConfigurableJointMotion::Limited: c.setLimit(index, std::min(lo, hi), std::max(lo, hi)); break;
    case ConfigurableJointMotion::Free:
      c.setLimit(index, 1.0f, -1.0f);  // lower above upper: no limit
      break;
  }
}
}  // namespace

void PhysicsWorld::DestroyConstraint(JointState& j) {
  if (!j.constraint) return;
  world_->removeConstraint(j.constraint.get());
  // Adding or removing a constraint wakes nothing by itself.
  for (BodyState* b : {j.bodyA, j.bodyB}) {
    if (!b) continue;
    if (b->inWorld) b->body->activate(true);
    std::erase(b->joints, &j);
  }
  j.constraint.reset();
  j.bodyA = j.bodyB = nullptr;
}

void PhysicsWorld::SyncJoints() {
  std::vector<Joint*> gone;
  for (JointState* js : joints_) {
    JointState& j = *js;
    Joint& joint = *j.owner;
    if (joint.IsDestroyed()) {
      gone.push_back(&joint);
      continue;
    }
    const char* kind = joint.kind_ == Joint::Kind::Fixed ? "FixedJoint" : "ConfigurableJoint";
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    if (!own) {
      if (!j.reportedNoBody)
        Report::Error({kind, joint.sceneObject}, "", "needs a Rigidbody on the same object; the joint does nothing");
      j.reportedNoBody = true;
      DestroyConstraint(j);
      continue;
    }
    j.reportedNoBody = false;
    Rigidbody* connected = joint.connectedBody_.Get();
    if (connected && connected->IsDestroyed()) connected = nullptr;
    if (joint.connectedBodySet_ && !connected) {
      if (!j.reportedMissingBody)
        Report::Error({kind, joint.sceneObject}, "connectedBody", "is missing (destroyed); the joint lets go");
      j.reportedMissingBody = true;
      DestroyConstraint(j);
      continue;
    }
    if (connected == own) {
      if (!j.reportedMissingBody)
        Report::Error({kind, joint.sceneObject}, "connectedBody", "is the joint's own body; the joint does nothing");
      j.reportedMissingBody = true;
      DestroyConstraint(j);
      continue;
    }
    BodyState* b = own->state_.get();
    BodyState* a = connected ? connected->state_.get() : nullptr;
    // Waiting for a body that is not in the world (inactive, disabled).
    if (!b->inWorld || (a && !a->inWorld)) {
      DestroyConstraint(j);
      continue;
    }
    if (!j.needsBuild && j.constraint &&
        (connected != j.builtConnected || !(joint.anchor == j.builtAnchor) ||
         joint.enableCollision != j.builtEnableCollision)) {
      DestroyConstraint(j);
      j.needsBuild = true;
      j.hasFrames = false;  // frames from the poses of now
    }
    if (auto* cj = dynamic_cast<ConfigurableJoint*>(&joint);
        cj && j.constraint && (!(cj->axis == j.builtAxis) || !(cj->secondaryAxis == j.builtSecondaryAxis))) {
      DestroyConstraint(j);
      j.needsBuild = true;
      j.hasFrames = false;
    }
    if (!j.constraint) {
      j.bodyA = a;
      j.bodyB = b;
      BuildJoint(j);
    }
    if (j.constraint) {
      ApplyJointSettings(j);
      UpdateJointDrives(j);
    }
  }
  for (Joint* joint : gone) Unregister(*joint);
}

void PhysicsWorld::BuildJoint(JointState& j) {
  Joint& joint = *j.owner;
  Rigidbody* connected = j.bodyA ? j.bodyA->owner : nullptr;
  // Frames come from the poses when the joint is first built (or re-aimed);
  // later rebuilds (a body re-made, a centre of mass moved) reuse them.
  const bool capture = j.builtConnected != connected || !j.hasFrames;
  auto* cj = dynamic_cast<ConfigurableJoint*>(&joint);
  if (capture) {
    Transform* tb = j.bodyB->owner->transform;
    const btTransform objB = MakeTransform(tb->position(), tb->rotation());
    const btVector3 worldAnchor = ToBt(tb->TransformPoint(joint.anchor));
    const btQuaternion basis = cj ? JointBasis(cj->axis, cj->secondaryAxis) : btQuaternion::getIdentity();
    j.frameB = btTransform(basis, objB.inverse() * worldAnchor);
    const btTransform world = objB * j.frameB;
    if (connected) {
      Transform* ta = connected->transform;
      j.frameA = MakeTransform(ta->position(), ta->rotation()).inverse() * world;
    } else {
      j.frameA = world;
    }
    j.hasFrames = true;
  }
  const btTransform toComB(btQuaternion::getIdentity(), -ToBt(j.bodyB->com));
  const btTransform fb = toComB * j.frameB;
  btRigidBody* bodyA;
  btTransform fa;
  if (j.bodyA) {
    bodyA = j.bodyA->body.get();
    fa = btTransform(btQuaternion::getIdentity(), -ToBt(j.bodyA->com)) * j.frameA;
  } else {
    bodyA = &btTypedConstraint::getFixedBody();
    fa = j.frameA;
  }
  // RO_YXZ: y (the turntable's axis) turns without end, x stays within ±90°.
  j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*bodyA, *j.bodyB->body, fa, fb, cj ? RO_YXZ : RO_XYZ);
  btGeneric6DofSpring2Constraint& c = *j.constraint;
  if (!cj) {
    for (int i = 0; i < 6; ++i) c.setLimit(i, 0.0f, 0.0f);
  } else {
    // Motors default to a force of 6 on angular axes and 0 on linear ones;
    // every drive sets its own below.
    for (int i = 0; i < 6; ++i) c.enableMotor(i, false);
  }
  world_->addConstraint(&c, !joint.enableCollision);
  for (BodyState* b : {j.bodyB, j.bodyA}) {
    if (!b) continue;
    // Room for a few joints from the start (a claw's weld comes and goes).
    if (b->joints.capacity() < 8) b->joints.reserve(8);
    b->joints.push_back(&j);
  }
  j.bodyB->body->activate(true);
  if (j.bodyA) j.bodyA->body->activate(true);
  j.needsBuild = false;
  j.builtConnected = connected;
  j.builtAnchor = joint.anchor;
  j.builtEnableCollision = joint.enableCollision;
  if (cj) {
    j.builtAxis = cj->axis;
    j.builtSecondaryAxis = cj->secondaryAxis;
    j.lastTargetPosition = cj->targetPosition;
    j.lastTargetRotation = cj->targetRotation;
  }
}

void PhysicsWorld::ApplyJointSettings(JointState& j) {
  auto* cj = dynamic_cast<ConfigurableJoint*>(j.owner);
  if (!cj) return;
  btGeneric6DofSpring2Constraint& c = *j.constraint;
  const float lin = std::fabs(cj->linearLimit.limit);
  SetMotion(c, 0, cj->xMotion, -lin, lin);
  SetMotion(c, 1, cj->yMotion, -lin, lin);
  SetMotion(c, 2, cj->zMotion, -lin, lin);
  SetMotion(c, 3, cj->angularXMotion, cj->lowAngularXLimit.limit * kDegToRad, cj->highAngularXLimit.limit * kDegToRad);
  const float ay = std::fabs(cj->angularYLimit.limit) * kDegToRad;
  const float az = std::fabs(cj->angularZLimit.limit) * kDegToRad;
  SetMotion(c, 4, cj->angularYMotion, -ay, ay);
  SetMotion(c, 5, cj->angularZMotion, -az, az);
}

void PhysicsWorld::UpdateJointDrives(JointState& j) {
  auto* cj = dynamic_cast<ConfigurableJoint*>(j.owner);
  if (!cj) return;
  btGeneric6DofSpring2Constraint& c = *j.constraint;
  // A new target wakes both bodies (a constraint never does by itself).
  if (!(cj->targetPosition == j.lastTargetPosition) || !(cj->targetRotation == j.lastTargetRotation)) {
    j.lastTargetPosition = cj->targetPosition;
    j.lastTargetRotation = cj->targetRotation;
    j.bodyB->body->activate(true);
    if (j.bodyA) j.bodyA->body->activate(true);
  }
  c.calculateTransforms();
  const JointDrive* linear[3] = {&cj->xDrive, &cj->yDrive, &cj->zDrive};
  const ConfigurableJointMotion linearMotion[3] = {cj->xMotion, cj->yMotion, cj->zMotion};
  for (int i = 0; i < 3; ++i) {
    const JointDrive& d = *linear[i];
    if (linearMotion[i] == ConfigurableJointMotion::Locked || !(d.positionSpring > 0.0f)) {
      c.enableMotor(i, false);
      continue;
    }
    // The target is the connected body seen from this one: we go to −target.
    const float target = -cj->targetPosition[i];
    const float error = target - c.getRelativePivotPosition(i);
    c.enableMotor(i, true);
    c.setServo(i, true);
    c.setServoTarget(i, target);
    c.setTargetVelocity(i, DriveSpeed(d, error));
    c.setMaxMotorForce(i, std::min(kMaxForce, std::max(0.0f, d.maximumForce)));
  }
  // Our rotation relative to the start is inverse(targetRotation); the
  // servo targets are its Euler angles in the constraint's own order.
  const Quaternion want = Quaternion::Inverse(cj->targetRotation.normalized());
  btVector3 euler;
  btGeneric6DofSpring2Constraint::matrixToEulerYXZ(btMatrix3x3(ToBt(want)), euler);
  const ConfigurableJointMotion angularMotion[3] = {cj->angularXMotion, cj->angularYMotion, cj->angularZMotion};
  for (int i = 0; i < 3; ++i) {
    const bool slerp = cj->rotationDriveMode == RotationDriveMode::Slerp;
    const JointDrive& d = slerp ? cj->slerpDrive : (i == 0 ? cj->angularXDrive : cj->angularYZDrive);
    if (angularMotion[i] == ConfigurableJointMotion::Locked || !(d.positionSpring > 0.0f)) {
      c.enableMotor(3 + i, false);
      continue;
    }
    const float target = euler[i];
    const float error = WrapAngle(target - c.getAngle(i));
    c.enableMotor(3 + i, true);
    c.setServo(3 + i, true);
    c.setServoTarget(3 + i, target);
    c.setTargetVelocity(3 + i, DriveSpeed(d, error));
    c.setMaxMotorForce(3 + i, std::min(kMaxForce, std::max(0.0f, d.maximumForce)));
  }
}

}  // namespace physics_internal
