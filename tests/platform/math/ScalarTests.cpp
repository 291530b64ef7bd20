/*
 * Runs tables of cases through the float helpers and through SmoothDamp, in its scalar and vector
 * forms. The damping rows are shared: the scalar test plays them directly, and the vector test
 * plays those with non-zero times along x and, with one exception, expects the same numbers.
 * Velocity is state that SmoothDamp updates in the caller's variable, so it has to be carried from
 * one step to the next.
 */
#include <functional>
#include <string>

#include "MathTestUtil.h"

namespace {

struct ScalarCase {
  const char* name;
  // A callable with no parameters lets helpers of different signatures share one table; integer
  // results are cast to float to fit.
  std::function<float()> f;
  float expected;
};

TEST(Scalar, ScalarHelpers) {
  // Angles need care when a row is changed. LerpAngle does not wrap its result, so 350 towards 10
  // ends at 370, while MoveTowardsAngle returns the target as given, 10, once it is in reach.
  // DeltaAngle gives +180 for a half turn, even when asked for -180.
  const ScalarCase cases[] = {
      {"Clamp below", [] { return Scalar::Clamp(-2.0f, -1.0f, 1.0f); }, -1.0f},
      {"Clamp01 above", [] { return Scalar::Clamp01(1.5f); }, 1.0f},
      {"Lerp clamps t > 1", [] { return Scalar::Lerp(2.0f, 4.0f, 3.0f); }, 4.0f},
      {"Lerp clamps t < 0", [] { return Scalar::Lerp(2.0f, 4.0f, -1.0f); }, 2.0f},
      {"LerpUnclamped", [] { return Scalar::LerpUnclamped(2.0f, 4.0f, 1.5f); }, 5.0f},
      {"InverseLerp", [] { return Scalar::InverseLerp(0.0f, 10.0f, 2.5f); }, 0.25f},
      {"InverseLerp clamps", [] { return Scalar::InverseLerp(0.0f, 10.0f, 20.0f); }, 1.0f},
      {"InverseLerp a == b", [] { return Scalar::InverseLerp(2.0f, 2.0f, 5.0f); }, 0.0f},
      {"MoveTowards step", [] { return Scalar::MoveTowards(0.0f, -10.0f, 3.0f); }, -3.0f},
      {"MoveTowards arrives", [] { return Scalar::MoveTowards(0.0f, 2.0f, 3.0f); }, 2.0f},
      {"Sign(0)", [] { return Scalar::Sign(0.0f); }, 1.0f},
      {"Sign(-0.5)", [] { return Scalar::Sign(-0.5f); }, -1.0f},
      {"Repeat negative", [] { return Scalar::Repeat(-1.0f, 3.0f); }, 2.0f},
      {"Repeat", [] { return Scalar::Repeat(7.0f, 3.0f); }, 1.0f},
      {"PingPong rising", [] { return Scalar::PingPong(1.0f, 3.0f); }, 1.0f},
      {"PingPong falling", [] { return Scalar::PingPong(4.0f, 3.0f); }, 2.0f},
      {"DeltaAngle across 0", [] { return Scalar::DeltaAngle(350.0f, 10.0f); }, 20.0f},
      {"DeltaAngle backwards", [] { return Scalar::DeltaAngle(10.0f, 350.0f); }, -20.0f},
      {"DeltaAngle half turn", [] { return Scalar::DeltaAngle(0.0f, -180.0f); }, 180.0f},
      {"LerpAngle across 0", [] { return Scalar::LerpAngle(350.0f, 10.0f, 0.5f); }, 360.0f},
      {"LerpAngle clamps", [] { return Scalar::LerpAngle(350.0f, 10.0f, 2.0f); }, 370.0f},
      {"MoveTowardsAngle step", [] { return Scalar::MoveTowardsAngle(350.0f, 10.0f, 5.0f); }, 355.0f},
      {"MoveTowardsAngle arrives", [] { return Scalar::MoveTowardsAngle(350.0f, 10.0f, 30.0f); }, 10.0f},
      {"Round half to even 2.5", [] { return Scalar::Round(2.5f); }, 2.0f},
      {"Round half to even 3.5", [] { return Scalar::Round(3.5f); }, 4.0f},
      {"Round half to even -2.5", [] { return Scalar::Round(-2.5f); }, -2.0f},
      {"Round 2.6", [] { return Scalar::Round(2.6f); }, 3.0f},
      {"RoundToInt 0.5", [] { return float(Scalar::RoundToInt(0.5f)); }, 0.0f},
      {"RoundToInt 1.5", [] { return float(Scalar::RoundToInt(1.5f)); }, 2.0f},
      {"FloorToInt -1.5", [] { return float(Scalar::FloorToInt(-1.5f)); }, -2.0f},
      {"CeilToInt -1.5", [] { return float(Scalar::CeilToInt(-1.5f)); }, -1.0f},
      {"Clamp int", [] { return float(Scalar::Clamp(7, 0, 5)); }, 5.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.f(), c.expected, kTol) << c.name;
}

// The tolerance grows with the values: a gap of about 1e-4 is accepted at 1000, yet 1e-5 is too
// much at 1.
TEST(Scalar, Approximately) {
  EXPECT_TRUE(Scalar::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Scalar::Approximately(1.0f, 1.00001f));
  EXPECT_TRUE(Scalar::Approximately(1000.0f, 1000.0001f));  // relative
  EXPECT_TRUE(Scalar::Approximately(0.0f, 1e-40f));         // absolute floor near zero
  EXPECT_FALSE(Scalar::Approximately(0.0f, 1e-30f));
}

// From 0 towards 10 with dt 0.02, smoothTime 1, velocity 0 unless stated.
struct DampCase {
  const char* name;
  float current, target, velocity, smoothTime, maxSpeed, dt;
  // Calls made in a row, with value and velocity fed from one into the next.
  int steps;
  float out, outVelocity;
};

// The first row by hand: omega = 2 / smoothTime = 2, x = omega * dt = 0.04, e = 0.960815 and temp
// = -20 * 0.02 = -0.4. Velocity is 0.8 * e = 0.768652 and the value is 10 - 10.4 * e = 0.007523.
const DampCase kDampCases[] = {
    {"one step", 0, 10, 0, 1, Scalar::Infinity, 0.02f, 1, 0.007523f, 0.768652f},
    {"50 steps", 0, 10, 0, 1, Scalar::Infinity, 0.02f, 50, 5.93451f, 5.42065f},
    {"smoothTime 0.3", 0, 10, 0, 0.3f, Scalar::Infinity, 0.02f, 50, 9.901544f, 0.570763f},
    {"maxSpeed 2", 0, 10, 0, 1, 2, 0.02f, 50, 1.496510f, 1.945754f},
    {"snaps instead of overshooting", 9.99f, 10, 5, 1, Scalar::Infinity, 0.02f, 1, 10, 0},
    {"at target moving away", 10, 10, 5, 1, Scalar::Infinity, 0.02f, 1, 10.096082f, 4.611913f},
    {"at target moving back", 10, 10, -5, 1, Scalar::Infinity, 0.02f, 1, 10, 0},
    {"dt 1", 0, 10, 0, 1, Scalar::Infinity, 1.0f, 1, 5.588235f, 5.882353f},
    // dt 0 must not produce NaN through the snap's velocity division.
    {"dt 0 at target", 10, 10, 0, 1, Scalar::Infinity, 0.0f, 1, 10, 0},
    // smoothTime is floored at 1e-4 (no division by zero): omega 2e4, x 400,
    // e = 6.6e-8 (computed in double: 9.9997347, 5.2919849).
    {"smoothTime 0", 0, 10, 0, 0, Scalar::Infinity, 0.02f, 1, 9.999735f, 5.291985f},
};

TEST(Scalar, SmoothDamp) {
  for (const auto& c : kDampCases) {
    float value = c.current, v = c.velocity;
    for (int i = 0; i < c.steps; ++i) value = Scalar::SmoothDamp(value, c.target, v, c.smoothTime, c.maxSpeed, c.dt);
    EXPECT_NEAR(value, c.out, kTol) << c.name;
    EXPECT_NEAR(v, c.outVelocity, c.smoothTime == 0 ? 1e-2f : kTol) << c.name;  // v ~ 1/e amplifies rounding
  }
}

TEST(Vector3, SmoothDampMatchesScalarAlongAnAxis) {
  for (const auto& c : kDampCases) {
    // The two rows with a zero time are checked in the scalar form alone.
    if (c.dt == 0.0f || c.smoothTime == 0.0f) continue;
    Vector3 value{c.current, 0, 0}, v{c.velocity, 0, 0};
    for (int i = 0; i < c.steps; ++i)
      value = Vector3::SmoothDamp(value, {c.target, 0, 0}, v, c.smoothTime, c.maxSpeed, c.dt);
    // The row is picked by its name, so renaming it in the table sends it to the scalar numbers
    // below, where it fails. The expected values mirror the "moving away" row: 10 - 0.096082 and
    // -4.611913.
    if (std::string(c.name) == "at target moving back") {
      // No direction to overshoot along when starting on the target: the vector
      // form keeps moving, unlike the scalar one.
      EXPECT_TRUE(Near(value, {9.903918f, 0, 0})) << c.name;
      EXPECT_TRUE(Near(v, {-4.611913f, 0, 0})) << c.name;
      continue;
    }
    EXPECT_TRUE(Near(value, {c.out, 0, 0})) << c.name;
    EXPECT_TRUE(Near(v, {c.outVelocity, 0, 0})) << c.name;
  }
}

TEST(Vector3, SmoothDampClampsTheChangeByLength) {
  // Diagonal: the clamp applies to the length (maxSpeed * smoothTime = 2), not per axis.
  Vector3 v;
  const Vector3 target{6, 8, 0};  // length 10, like the scalar maxSpeed case
  Vector3 value;
  for (int i = 0; i < 50; ++i) value = Vector3::SmoothDamp(value, target, v, 1, 2, 0.02f);
  // (0.6, 0.8) is the direction of the target. Clamping per axis would cut both 6 and 8 to 2 and
  // bend the path to 45 degrees.
  EXPECT_TRUE(Near(value, Vector3{0.6f, 0.8f, 0} * 1.496510f));
  EXPECT_TRUE(Near(v, Vector3{0.6f, 0.8f, 0} * 1.945754f));
}

}  // namespace
