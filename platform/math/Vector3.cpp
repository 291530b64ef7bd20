/*
 * Implements the longer 3D vector operations: checked indexing, limited movement, angles,
 * projection and spring smoothing. They work on squared lengths first, so degenerate input is
 * handled before a root or division. Smoothing keeps its state in the caller's velocity, which
 * must persist between steps.
 */
#include "platform/math/Vector3.h"

#include <stdexcept>
#include <string>

float& Vector3::operator[](int i) {
  switch (i) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
  }
  throw std::out_of_range("Vector3 index " + std::to_string(i) + " (expected 0, 1 or 2)");
}

// Borrows the non-const overload for its range check; the component is only read and returned by
// value.
float Vector3::operator[](int i) const { return const_cast<Vector3&>(*this)[i]; }

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  const Vector3 to = target - current;
  const float sq = to.sqrMagnitude();
  // The zero test must come before the division below, which would otherwise give NaN.
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + to / std::sqrt(sq) * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  const float sq = v.sqrMagnitude();
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  const float den = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (den < 1e-15f) return 0.0f;
  return std::acos(Scalar::Clamp(Dot(from, to) / den, -1.0f, 1.0f)) * Scalar::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  return Angle(from, to) * Scalar::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  const float sq = Dot(onNormal, onNormal);
  if (sq < Scalar::Epsilon) return zero();
  // Dividing by the squared length means onNormal need not have unit length.
  return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  const float sq = Dot(planeNormal, planeNormal);
  if (sq < Scalar::Epsilon) return v;
  // For v = (1, 2, 0) and normal (0, 2, 0), sq and the dot product are both 4, so (0, 2, 0) is
  // removed and (1, 0, 0) remains.
  return v - planeNormal * (Dot(v, planeNormal) / sq);
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& originalTarget, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  smoothTime = Scalar::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - originalTarget;
  const float maxChange = maxSpeed * smoothTime;
  const float sq = change.sqrMagnitude();
  // Limits the length as a whole rather than each component, which keeps the direction towards the
  // target.
  if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
  const Vector3 target = current - change;
  const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * e;
  Vector3 out = target + (change + temp) * e;
  // Positive once out lies beyond the target: from x = 0 to target 1, out = 1.1 gives about 0.1
  // and snaps back to 1.
  if (Dot(originalTarget - current, out - originalTarget) > 0.0f) {
    out = originalTarget;
    currentVelocity = zero();  // (out - originalTarget) / deltaTime, without 0/0
  }
  return out;
}
