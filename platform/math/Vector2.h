/*
 * Holds a pair of floats with component-wise arithmetic, all inline and mostly usable in constant
 * expressions. Methods that need a length build on the squared length and take a root only where
 * they must. Normalizing, moving and measuring angles guard against zero lengths, while the plain
 * division operators do not. Interpolation and angle code relies on the Scalar helpers for
 * clamping and sign.
 */
#pragma once
// 2D vector (UI positions, screen points, stick input).
#include <cmath>

#include "platform/math/Scalar.h"

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }
  static constexpr Vector2 up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 right() { return {1.0f, 0.0f}; }

  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Zero for vectors shorter than 1e-5 (no division by ~0).
  Vector2 normalized() const {
    float m = magnitude();
    // (3, 4) has m = 5 and becomes (0.6, 0.8).
    return m > 1e-5f ? Vector2{x / m, y / m} : zero();
  }
  void Normalize() { *this = normalized(); }
  static Vector2 Normalize(const Vector2& v) { return v.normalized(); }

  constexpr Vector2 operator-() const { return {-x, -y}; }
  // clang-format off
  constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
  // clang-format on

  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
  }
  // Values of t outside 0 to 1 extrapolate: from (0, 0) to (10, 0), t = 1.5 gives (15, 0). Lerp
  // clamps t first and stops at b.
  static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Scalar::Clamp01(t));
  }
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    float dx = target.x - current.x, dy = target.y - current.y;
    float sq = dx * dx + dy * dy;
    // Catches zero distance before the division by d below, and lands exactly on the target when
    // it is within reach. A negative step skips the reach test and moves away: from (0, 0) with
    // target (3, 4), a step of 2 gives (1.2, 1.6) and -2 gives (-1.2, -1.6).
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    float d = std::sqrt(sq);
    return {current.x + dx / d * maxDistanceDelta, current.y + dy / d * maxDistanceDelta};
  }
  static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
    float sq = v.sqrMagnitude();
    // Comparing squares saves the root for vectors already short enough. With maxLength 5, (6, 8)
    // has sq = 100 > 25 and shrinks to (3, 4). maxLength should not be negative, since squaring
    // hides its sign here.
    if (sq > maxLength * maxLength) {
      float m = std::sqrt(sq);
      return {v.x / m * maxLength, v.y / m * maxLength};
    }
    return v;
  }
  // Unsigned angle in degrees; 0 when either vector is (nearly) zero.
  static float Angle(const Vector2& from, const Vector2& to) {
    float den = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    // den is the product of both lengths, so two vectors of length 1e-8 give 1e-16 and count as
    // zero.
    if (den < 1e-15f) return 0.0f;
    // Rounding can push the ratio slightly past 1 for parallel vectors, and acos would then return
    // NaN; hence the clamp.
    return std::acos(Scalar::Clamp(Dot(from, to) / den, -1.0f, 1.0f)) * Scalar::Rad2Deg;
  }
  // Positive counter-clockwise (from x towards y); opposite vectors give +180.
  static float SignedAngle(const Vector2& from, const Vector2& to) {
    // From (1, 0) to (0, 1) the cross term is 1, giving +90; swapping the arguments makes it -1
    // and gives -90.
    return Angle(from, to) * Scalar::Sign(from.x * to.y - from.y * to.x);
  }
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
    return {Scalar::Max(a.x, b.x), Scalar::Max(a.y, b.y)};
  }
  static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
    return {Scalar::Min(a.x, b.x), Scalar::Min(a.y, b.y)};
  }
};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator*(const Vector2& a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, const Vector2& a) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator/(const Vector2& a, float s) { return {a.x / s, a.y / s}; }
// Component-wise, as for UI sizes.
constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
// A zero component in b yields infinity or NaN in that component.
constexpr Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }
// Approximate: equal when closer than 1e-5.
constexpr bool operator==(const Vector2& a, const Vector2& b) { return (a - b).sqrMagnitude() < 1e-10f; }
// Because equality is approximate it does not chain: x values 0, 8e-6 and 1.6e-5 match their
// neighbours, but the first and last differ.
constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }
