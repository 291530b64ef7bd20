#pragma once
// Rotation quaternion (x, y, z, w). Angles are in degrees. Products compose
// right to left: (a * b) * v rotates v by b first, then by a. A positive
// rotation about +y turns +z towards +x (clockwise seen from above).
#include "platform/math/Vector3.h"

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // Rotation by z about the z axis, then x about x, then y about y (fixed
  // axes): qy * qx * qz.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
  // The axis is normalised; a zero axis gives identity.
  static Quaternion AngleAxis(float angle, const Vector3& axis);
  // Rotation whose +z is forward and whose +y lies in the plane of forward and
  // up. A zero forward gives identity; an up parallel to forward (or zero)
  // gives FromToRotation(forward(), forward) instead.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  // Shortest rotation taking direction from onto direction to. Opposite
  // directions turn 180° about an axis perpendicular to from (from × x, or
  // from × y when from is along x). Zero input gives identity.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees between two rotations; 0 for (nearly) equal ones, q and -q included.
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Inverse(const Quaternion& q);
  // Unit length; identity for a zero quaternion.
  static Quaternion Normalize(const Quaternion& q);
  Quaternion normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }

  // All four take the shorter arc. Slerp and Lerp clamp t to [0, 1]; Lerp is
  // normalised.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Turns from towards to by at most maxDegreesDelta (negative moves away).
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

  // Euler angles (x, y, z) with each component in [0, 360), such that
  // Euler(eulerAngles()) is this rotation. At x = ±90° (gimbal lock) z is 0.
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& euler) { *this = Euler(euler); }
  // Angle in degrees and unit axis; identity gives angle 0 and axis +x.
  void ToAngleAxis(float& angle, Vector3& axis) const;
};

constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// Rotates v (q assumed unit length).
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
  // v' = v + 2w(u × v) + 2u × (u × v), u = (x, y, z)
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}
// Equal when dot > 1 - 1e-6; q and -q (the same rotation) compare unequal.
constexpr bool operator==(const Quaternion& a, const Quaternion& b) { return Quaternion::Dot(a, b) > 1.0f - 1e-6f; }
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }
