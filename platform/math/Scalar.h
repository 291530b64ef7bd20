#pragma once
// Scalar helpers with the semantics the gameplay code was written against
// (clamped Lerp, Sign(0) = 1, banker's rounding, degree-based angle helpers).
#include <cmath>
#include <limits>

namespace Scalar {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Smallest normal float; used as the "is this zero" threshold by Project & co.
inline constexpr float Epsilon = 1.17549435E-38f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

inline float Abs(float f) { return std::fabs(f); }
inline int Abs(int v) { return v < 0 ? -v : v; }
inline constexpr float Min(float a, float b) { return a < b ? a : b; }
inline constexpr float Max(float a, float b) { return a > b ? a : b; }
inline constexpr int Min(int a, int b) { return a < b ? a : b; }
inline constexpr int Max(int a, int b) { return a > b ? a : b; }

inline float Sqrt(float f) { return std::sqrt(f); }
inline float Sin(float f) { return std::sin(f); }
inline float Cos(float f) { return std::cos(f); }
inline float Tan(float f) { return std::tan(f); }
inline float Asin(float f) { return std::asin(f); }
inline float Acos(float f) { return std::acos(f); }
inline float Atan(float f) { return std::atan(f); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Pow(float f, float p) { return std::pow(f, p); }
inline float Exp(float f) { return std::exp(f); }
inline float Log(float f) { return std::log(f); }
inline float Floor(float f) { return std::floor(f); }
inline float Ceil(float f) { return std::ceil(f); }

// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4), independent of the
// current floating-point rounding mode.
inline float Round(float f) {
  float r = std::round(f);  // halves away from zero
  if (std::fabs(f - std::trunc(f)) == 0.5f) r = 2.0f * std::round(f * 0.5f);
  return r;
}
inline int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
inline int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
inline int RoundToInt(float f) { return static_cast<int>(Round(f)); }

inline constexpr float Clamp(float value, float min, float max) {
  return value < min ? min : (value > max ? max : value);
}
inline constexpr int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
inline constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// 0 when a == b (no division by zero).
inline constexpr float InverseLerp(float a, float b, float value) {
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Sign(0) is +1.
inline constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

// t wrapped into [0, length].
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

// Shortest difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

// Critically damped spring towards target. deltaTime must be > 0 for motion;
// with deltaTime == 0 the value stays put. Never overshoots the target.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);

}  // namespace Scalar
