/*
 * Creates, blends and takes apart rotations. Angles come in as degrees and are halved, because a
 * quaternion stores the sine and cosine of half the turn. LookRotation builds three axes and
 * converts them through FromBasis, or hands over to FromToRotation when up gives no usable plane.
 * The blends end in Normalize, and RotateTowards measures with Angle before it steps with
 * SlerpUnclamped. A quaternion and its negative mean the same rotation, so Angle and the blends
 * look at the sign of the dot product.
 */
#include "platform/math/Quaternion.h"

#include <cmath>

namespace {

// Rotation matrix with columns x, y, z (orthonormal, right-handed formula) to
// a unit quaternion.
Quaternion FromBasis(const Vector3& x, const Vector3& y, const Vector3& z) {
  const float m00 = x.x, m10 = x.y, m20 = x.z;
  const float m01 = y.x, m11 = y.y, m21 = y.z;
  const float m02 = z.x, m12 = z.y, m22 = z.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times a component known to be large, which keeps the division
  // accurate. A half turn about x has diagonal (1, -1, -1) and trace -1, so w is 0 and useless as
  // a divisor; the x branch gets s = 4 and q = (1, 0, 0, 0).
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;  // 4x
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;  // 4y
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;  // 4z
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

// Degrees wrapped into [0, 360).
double Wrap360(double deg) {
  // fmod keeps the sign of its input: -450 becomes -90, and the next line turns it into 270.
  deg = std::fmod(deg, 360.0);
  if (deg < 0.0) deg += 360.0;
  return deg;
}

float ToFloat360(double deg) {
  const float f = static_cast<float>(Wrap360(deg));
  return f >= 360.0f ? 0.0f : f;  // -1e-9 + 360 rounds up to 360 in float
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
  const float hx = x * Scalar::Deg2Rad * 0.5f, hy = y * Scalar::Deg2Rad * 0.5f, hz = z * Scalar::Deg2Rad * 0.5f;
  const Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
  const Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
  const Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

// Dividing the sine by the axis length normalises the axis in the same step: for axis (0, 2, 0)
// and 180°, s is 0.5 and y becomes 1.
Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
  const float m = axis.magnitude();
  if (m < 1e-6f) return identity();
  const float h = angle * Scalar::Deg2Rad * 0.5f;
  const float s = std::sin(h) / m;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = from.normalized();
  const Vector3 b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
  const float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return identity();
  // For opposite directions both the cross product and 1 + d shrink to nothing, so the half-way
  // formula below has no axis to offer. Any perpendicular axis will do; w = 0 makes it a half
  // turn.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(a, Vector3::right());
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(a, Vector3::up());
    axis.Normalize();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  // Half-way quaternion: (a × b, 1 + a·b), normalised.
  const Vector3 c = Vector3::Cross(a, b);
  // From +z to +x the cross product is +y and d is 0, so (0, 1, 0, 1) normalises to 90° about y.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 z = forward.normalized();
  if (z.sqrMagnitude() == 0.0f) return identity();
  Vector3 x = Vector3::Cross(up, z);
  // The length of x is that of up times the sine of the angle between up and z. Comparing against
  // upSq therefore tests the angle alone, at about 1e-5 radians, however long up is.
  const float upSq = up.sqrMagnitude();
  // Parallel (or zero) up: no plane to align with, fall back to the shortest turn.
  if (upSq < 1e-12f || x.sqrMagnitude() <= 1e-10f * upSq) return FromToRotation(Vector3::forward(), z);
  x = x / x.magnitude();
  // Already unit length, since z and x are perpendicular unit vectors.
  const Vector3 y = Vector3::Cross(z, x);
  return FromBasis(x, y, z);
}

// The dot product is the cosine of half the angle, hence the doubling. Min keeps rounding from
// pushing acos out of its domain. Rotations less than about 0.16° apart count as 0, which
// RotateTowards relies on to finish.
float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  const float d = Scalar::Min(std::fabs(Dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Scalar::Rad2Deg;
}

// Dividing by the squared length makes this a true inverse for non-unit quaternions too. A zero
// quaternion gives zero back, not the identity Normalize would give.
Quaternion Quaternion::Inverse(const Quaternion& q) {
  const float n = Dot(q, q);
  if (n <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  const float m = std::sqrt(Dot(q, q));
  if (m < Scalar::Epsilon) return identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const float s = Dot(a, b) < 0.0f ? -1.0f : 1.0f;  // shorter arc
  const float u = 1.0f - t;
  return Normalize({u * a.x + t * s * b.x, u * a.y + t * s * b.y, u * a.z + t * s * b.z, u * a.w + t * s * b.w});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Scalar::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  float d = Dot(a, b);
  float s = 1.0f;
  if (d < 0.0f) {  // shorter arc
    d = -d;
    s = -1.0f;
  }
  // Reached for rotations within about 3.6° of each other. Dividing by a vanishing sinTheta would
  // lose precision. The original b is passed on because LerpUnclamped does its own sign flip.
  if (d > 0.9995f) return LerpUnclamped(a, b, t);  // sin(theta) ~ 0: lerp is exact enough
  const float theta = std::acos(d);
  const float sinTheta = std::sin(theta);
  // These weights keep the turning speed constant in t. For rotations 90° apart theta is 45°, and
  // t = 0.5 gives both weights about 0.541.
  const float wa = std::sin((1.0f - t) * theta) / sinTheta;
  const float wb = std::sin(t * theta) / sinTheta * s;
  return Normalize({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Scalar::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  // Avoids dividing by zero below, and returns to itself whatever the sign of the step.
  if (angle == 0.0f) return to;
  // With 90° to go and a step of 30°, t is 1/3. The cap at 1 prevents overshoot. A full step may
  // give the negative of to, the same rotation but unequal under operator==.
  return SlerpUnclamped(from, to, Scalar::Min(1.0f, maxDegreesDelta / angle));
}

Vector3 Quaternion::eulerAngles() const {
  // Double precision: near x = ±90° the float terms cancel badly.
  double qx = x, qy = y, qz = z, qw = w;
  const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  if (n == 0.0) return Vector3::zero();
  qx /= n;
  qy /= n;
  qz /= n;
  qw /= n;
  const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
  const double m01 = 2.0 * (qx * qy - qw * qz);
  const double m02 = 2.0 * (qx * qz + qw * qy);
  const double m10 = 2.0 * (qx * qy + qw * qz);
  const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double m12 = 2.0 * (qy * qz - qw * qx);
  const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
  const double rad2deg = 180.0 / 3.14159265358979323846;
  // Never negative, so x is always read as -90° to 90° before wrapping. The angles can thus differ
  // from those put in: Euler(100, 0, 0) reads back as (80, 180, 180), the same rotation.
  const double cosX = std::sqrt(m10 * m10 + m11 * m11);  // = |cos x|
  const double ex = std::atan2(-m12, cosX);
  double ey, ez;
  if (cosX > 1e-6) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: only y - z (x = +90°) or y + z (x = -90°) is defined; put it all in y.
    ez = 0.0;
    // For x = 90°, y = 50° and z = 20° only the difference survives, and the result is (90, 30,
    // 0).
    ey = m12 < 0.0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
  }
  return {ToFloat360(ex * rad2deg), ToFloat360(ey * rad2deg), ToFloat360(ez * rad2deg)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  const Quaternion q = normalized();
  const float s = std::sqrt(Scalar::Max(0.0f, 1.0f - q.w * q.w));
  angle = 2.0f * std::acos(Scalar::Clamp(q.w, -1.0f, 1.0f)) * Scalar::Rad2Deg;
  // With almost no sine the axis cannot be recovered. This also catches w near -1, where the angle
  // computed above would be about 360° although nothing turns.
  if (s < 1e-6f) {
    angle = 0.0f;
    axis = Vector3::right();
    return;
  }
  axis = Vector3{q.x / s, q.y / s, q.z / s};
}
