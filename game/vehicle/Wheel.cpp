#include "game/vehicle/Wheel.h"

#include "platform/core/Transform.h"
#include "platform/math/Scalar.h"

void Wheel::OnCreate() {
  _transform = transform;
  leftTurnRot = Quaternion::AngleAxis(-turnAngle, Vector3::up());
  rightTurnRot = Quaternion::AngleAxis(turnAngle, Vector3::up());
}

Transform* Wheel::WheelTransform() const { return _transform ? _transform : transform; }

void Wheel::RotateWheelTo(float degrees) {
  if (!canTurn) return;
  const Vector3 up = Vector3::up();
  const Vector3 h = WheelTransform()->forward();
  const Vector3 a = Quaternion::AngleAxis(-turnAngle, up) * h;
  const Vector3 b = Quaternion::AngleAxis(degrees, up) * h;
  // From full left lock to the wanted heading; past 180° the sign flips, so
  // a bearing far enough to the right comes out as full left.
  const float e = Vector3::SignedAngle(a, b, up);
  const float steeringInput = turnAngle == 0.0f ? 0.0f : Scalar::Clamp(e / (2.0f * turnAngle), 0.0f, 1.0f);
  UpdateWheelRotation(steeringInput);
}

void Wheel::UpdateWheelRotation(float steeringInput) {
  if (!canTurn) return;
  WheelTransform()->SetLocalRotation(Quaternion::Slerp(leftTurnRot, rightTurnRot, Scalar::Clamp01(steeringInput)));
}
