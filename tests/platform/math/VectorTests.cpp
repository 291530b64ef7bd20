/*
 * Checks the arithmetic, comparison, interpolation and angle functions of Vector3 and Vector2, and
 * the blending of Color. Much of it is about the edges: zero or tiny vectors give defined results
 * instead of NaN, interpolation clamps t unless the name says otherwise, and a bad index throws.
 * The == of these vectors is itself approximate, so checks written with it allow a small
 * difference.
 */
#include <stdexcept>

#include "MathTestUtil.h"

namespace {

TEST(Vector3, Basics) {
  // Fixes the order of the axes: x cross y gives z, and swapping the arguments would give back
  // instead of forward.
  EXPECT_TRUE(Near(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward()));
  // 1 * 4 - 2 * 5 + 3 * 6 = 12.
  EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
  EXPECT_FLOAT_EQ(Vector3(3, 4, 12).magnitude(), 13.0f);
  EXPECT_TRUE(Near(Vector3(3, 4, 0).normalized(), {0.6f, 0.8f, 0}));
  EXPECT_TRUE(Near(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero()));  // below 1e-5: zero, no NaN
  Vector3 v{0, 0, -2};
  // Changes v in place, whereas normalized() above leaves its vector as it was and returns the
  // result.
  v.Normalize();
  EXPECT_TRUE(Near(v, Vector3::back()));
  EXPECT_TRUE(Near(Vector3::Scale({1, 2, 3}, {2, 3, 4}), {2, 6, 12}));
  EXPECT_TRUE(Near(Vector3::Max({1, 5, -3}, {2, 3, -4}), {2, 5, -3}));
  EXPECT_TRUE(Near(Vector3::Min({1, 5, -3}, {2, 3, -4}), {1, 3, -4}));
  // Traced: (-2, -4, -6) / 4 is (-0.5, -1, -1.5), and adding one gives (0.5, 0, -0.5).
  EXPECT_TRUE(Near(-Vector3(1, 2, 3) * 2.0f / 4.0f + Vector3::one(), {0.5f, 0, -0.5f}));
}

TEST(Vector3, ApproximateEquality) {
  // A difference of 1e-6 still counts as equal and 1e-4 does not. EXPECT_EQ on vectors goes
  // through the same operator, so it is not an exact check either.
  EXPECT_TRUE(Vector3(1, 0, 0) == Vector3(1 + 1e-6f, 0, 0));
  EXPECT_FALSE(Vector3(1, 0, 0) == Vector3(1 + 1e-4f, 0, 0));
  EXPECT_TRUE(Vector3(1, 0, 0) != Vector3(1, 1e-4f, 0));
}

TEST(Vector3, Indexing) {
  Vector3 v{1, 2, 3};
  // The non-const index returns a reference, so this writes z; the sum is then 1 + 2 + 5 = 8.
  v[2] = 5;
  EXPECT_EQ(v[0] + v[1] + v[2], 8.0f);
  EXPECT_THROW(v[3], std::out_of_range);
  // The cast selects the const overload, which needs its own range check.
  EXPECT_THROW(static_cast<const Vector3&>(v)[-1], std::out_of_range);
}

TEST(Vector3, Vector2Conversions) {
  // The conversion from Vector2 is implicit and sets z to 0.
  const Vector3 v = Vector2{1, 2};
  EXPECT_TRUE(Near(v, {1, 2, 0}));
  EXPECT_TRUE(Vector3(4, 5, 6).xy() == Vector2(4, 5));
}

TEST(Vector3, InterpolationAndSteps) {
  const Vector3 a{1, 0, 0}, b{3, 4, 0};
  struct Case {
    Vector3 got, expected;
    const char* name;
  } cases[] = {
      {Vector3::Lerp(a, b, 0.5f), {2, 2, 0}, "Lerp"},
      {Vector3::Lerp(a, b, -1), a, "Lerp t < 0"},
      {Vector3::Lerp(a, b, 2), b, "Lerp t > 1"},
      {Vector3::LerpUnclamped(a, b, 2), {5, 8, 0}, "LerpUnclamped"},
      {Vector3::MoveTowards({}, {3, 4, 0}, 2), {1.2f, 1.6f, 0}, "MoveTowards"},
      {Vector3::MoveTowards({}, {3, 4, 0}, 10), {3, 4, 0}, "MoveTowards arrives"},
      {Vector3::MoveTowards({}, {3, 4, 0}, -1), {-0.6f, -0.8f, 0}, "MoveTowards negative moves away"},
      {Vector3::MoveTowards(b, b, 1), b, "MoveTowards already there"},
      {Vector3::ClampMagnitude({3, 4, 0}, 2), {1.2f, 1.6f, 0}, "ClampMagnitude"},
      {Vector3::ClampMagnitude({3, 4, 0}, 10), {3, 4, 0}, "ClampMagnitude short"},
      {Vector3::Project({1, 2, 3}, {0, 2, 0}), {0, 2, 0}, "Project"},
      {Vector3::Project({1, 2, 3}, {}), {}, "Project on zero"},
      {Vector3::ProjectOnPlane({1, 2, 3}, {0, 2, 0}), {1, 0, 3}, "ProjectOnPlane"},
      {Vector3::ProjectOnPlane({1, 2, 3}, {}), {1, 2, 3}, "ProjectOnPlane zero normal"},
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(c.got, c.expected)) << c.name;
  EXPECT_FLOAT_EQ(Vector3::Distance(a, b), std::sqrt(20.0f));
}

TEST(Vector3, Angles) {
  const Vector3 up = Vector3::up(), fwd = Vector3::forward(), right = Vector3::right();
  struct Case {
    float got, expected;
    const char* name;
  } cases[] = {
      {Vector3::Angle(right, {1, 1, 0}), 45, "Angle"},
      {Vector3::Angle(right, -right), 180, "Angle opposite"},
      {Vector3::Angle({}, right), 0, "Angle with zero"},
      {Vector3::Angle({1e-8f, 0, 0}, {0, 1e-8f, 0}), 0, "Angle of tiny vectors"},
      {Vector3::SignedAngle(fwd, right, up), 90, "SignedAngle fwd to right about up"},
      {Vector3::SignedAngle(right, fwd, up), -90, "SignedAngle right to fwd about up"},
      {Vector3::SignedAngle(right, -right, up), 180, "SignedAngle opposite"},
      {Vector3::SignedAngle(fwd, {1, 1, 1}, up), 54.7356f, "SignedAngle not projected"},
      {Vector3::SignedAngle(fwd, right, {}), 90, "SignedAngle zero axis"},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.expected, kTol) << c.name;
}

TEST(Vector2, Basics) {
  const Vector2 a{1, 0}, b{3, 4};
  EXPECT_FLOAT_EQ(b.magnitude(), 5.0f);
  EXPECT_TRUE(b.normalized() == Vector2(0.6f, 0.8f));
  EXPECT_TRUE(Vector2(1e-6f, 0).normalized() == Vector2::zero());
  EXPECT_TRUE(Vector2::Lerp(a, b, 2) == b);
  // t = -1 steps back from a by b - a = (2, 4): (1 - 2, 0 - 4) = (-1, -4).
  EXPECT_TRUE(Vector2::LerpUnclamped(a, b, -1) == Vector2(-1, -4));
  EXPECT_TRUE(Vector2::MoveTowards({}, b, 2) == Vector2(1.2f, 1.6f));
  EXPECT_TRUE(Vector2::ClampMagnitude(b, 1) == Vector2(0.6f, 0.8f));
  EXPECT_TRUE(Vector2::Scale(a + b, {2, 3}) == Vector2(8, 12));
  // Max and Min work per component; b is larger in both, so they return exactly b and a.
  EXPECT_TRUE(Vector2::Max(a, b) == b && Vector2::Min(a, b) == a);
  EXPECT_TRUE(Vector2(1, 0) == Vector2(1 + 1e-6f, 0));
  EXPECT_TRUE(Vector2(1, 0) != Vector2(1 + 1e-4f, 0));
  EXPECT_NEAR(Vector2::Angle(Vector2::right(), {1, 1}), 45, kTol);
  EXPECT_NEAR(Vector2::Angle({}, Vector2::up()), 0, kTol);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90, kTol);  // counter-clockwise
  // Swapping the arguments flips the sign, but opposite vectors, as in the next check, give +180.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90, kTol);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::left()), 180, kTol);
}

TEST(Color, Basics) {
  // Both ends are opaque, so alpha stays 1 through the blend.
  EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 0.5f) == Color::gray());
  EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 2) == Color::white());
  // Alpha is blended like the other channels: halfway from 0 to 1 is 0.5.
  EXPECT_TRUE((Color::Lerp(Color::clear(), Color::red(), 0.5f) == Color{0.5f, 0, 0, 0.5f}));
  EXPECT_TRUE((Color::white() * Color{0.5f, 0.25f, 1, 0.5f} == Color{0.5f, 0.25f, 1, 0.5f}));
  EXPECT_TRUE((Color::red() * 0.5f == Color{0.5f, 0, 0, 0.5f}));  // alpha too
  EXPECT_TRUE(Color::red() != Color::yellow());
  // A default colour is opaque, so leaving alpha out does not make it invisible.
  EXPECT_EQ(Color{}.a, 1.0f);
}

}  // namespace
