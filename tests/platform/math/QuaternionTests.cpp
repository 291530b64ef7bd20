/*
 * Pins down the quaternion functions with worked numbers, then with the vectors they turn, and
 * last with angles taken back out. The sign of a quaternion matters in the table and for ==, while
 * Angle treats q and -q as one rotation. A zero axis, a zero look direction and a zero quaternion
 * are expected to give the identity.
 */
#include "MathTestUtil.h"

namespace {

TEST(Quaternion, CheckValues) {
  // Short arc rows: a turn of 270 about y has w = cos 135° = -0.7071, a negative dot with the
  // identity, so interpolation goes the other way. Halfway is then -45 degrees, with y = -sin
  // 22.5° = -0.3827.
  struct Case {
    // Slerp at 0.25 of a 90 degree turn is 22.5 degrees, so y = sin 11.25° = 0.1951. Lerp blends
    // the components and normalises: (0.1768, 0.9268) over 0.9435 gives y = 0.1874, so the two
    // must not be swapped.
    Quaternion got, expected;
    const char* name;
  } cases[] = {
      {Quaternion::Euler(90, 0, 0), {.707107f, 0, 0, .707107f}, "Euler x"},
      {Quaternion::Euler(0, 90, 0), {0, .707107f, 0, .707107f}, "Euler y"},
      {Quaternion::Euler(30, 45, 60), {.391904f, .200562f, .360423f, .822363f}, "Euler(30,45,60)"},
      {Quaternion::Euler({-30, 120, 10}), {-.056010f, .844612f, .265384f, .461590f}, "Euler(-30,120,10)"},
      {Quaternion::AngleAxis(120, {1, 1, 1}), {.5f, .5f, .5f, .5f}, "AngleAxis normalises"},
      {Quaternion::AngleAxis(90, {0, 2, 0}), {0, .707107f, 0, .707107f}, "AngleAxis long axis"},
      {Quaternion::AngleAxis(90, {}), Quaternion::identity(), "AngleAxis zero axis"},
      {Quaternion::Slerp({}, Quaternion::Euler(0, 90, 0), .25f), {0, .195090f, 0, .980785f}, "Slerp"},
      {Quaternion::Lerp({}, Quaternion::Euler(0, 90, 0), .25f), {0, .187366f, 0, .982290f}, "Lerp"},
      {Quaternion::SlerpUnclamped({}, Quaternion::Euler(0, 90, 0), 1.5f), {0, .923880f, 0, .382683f}, "SlerpUnclamped"},
      {Quaternion::Slerp({}, Quaternion::Euler(0, 90, 0), 1.5f), {0, .707107f, 0, .707107f}, "Slerp clamps"},
      {Quaternion::Slerp({}, Quaternion::Euler(0, 90, 0), -1), {}, "Slerp clamps below"},
      {Quaternion::Lerp({}, Quaternion::Euler(0, 90, 0), 7), {0, .707107f, 0, .707107f}, "Lerp clamps"},
      {Quaternion::Slerp({}, Quaternion::Euler(0, 270, 0), .5f), {0, -.382683f, 0, .923880f}, "Slerp short arc"},
      // nlerp of (0,0,0,1) and -(0,.707107,0,-.707107): (0,-.353553,0,.853553) normalised.
      {Quaternion::Lerp({}, Quaternion::Euler(0, 270, 0), .5f), {0, -.382683f, 0, .923880f}, "Lerp short arc"},
      {Quaternion::LookRotation({1, 0, 1}), {0, .382683f, 0, .923880f}, "LookRotation diagonal"},
      {Quaternion::LookRotation({0, 1, 0}), {-.707107f, 0, 0, .707107f}, "LookRotation up"},
      {Quaternion::LookRotation({0, -1, 0}), {.707107f, 0, 0, .707107f}, "LookRotation down"},
      {Quaternion::LookRotation({0, 0, -1}), {0, 1, 0, 0}, "LookRotation back"},
      {Quaternion::LookRotation({0, 0, 1}, {1, 1, 0}), {0, 0, -.382683f, .923880f}, "LookRotation tilted up"},
      {Quaternion::LookRotation({0, 0, 5}), {}, "LookRotation unnormalised"},
      {Quaternion::LookRotation({}), {}, "LookRotation zero"},
      {Quaternion::LookRotation({0, 0, -1}, {}), {0, 1, 0, 0}, "LookRotation zero up"},
      {Quaternion::LookRotation({0, 0, -1}, {0, 0, 3}), {0, 1, 0, 0}, "LookRotation up parallel"},
      {Quaternion::FromToRotation({0, 0, 1}, {0, 0, -1}), {0, 1, 0, 0}, "FromTo opposite"},
      {Quaternion::FromToRotation({1, 0, 0}, {0, 2, 0}), {0, 0, .707107f, .707107f}, "FromTo"},
      {Quaternion::FromToRotation({}, {0, 1, 0}), {}, "FromTo zero"},
      {Quaternion::RotateTowards({}, Quaternion::Euler(0, 90, 0), 30), Quaternion::Euler(0, 30, 0), "RotateTowards"},
      {Quaternion::RotateTowards({}, Quaternion::Euler(0, 90, 0), 200), Quaternion::Euler(0, 90, 0),
       "RotateTowards arrives"},
      {Quaternion::Inverse(Quaternion::Euler(30, 45, 60)) * Quaternion::Euler(30, 45, 60), {}, "Inverse"},
      {Quaternion::Normalize({0, 0, 0, 0}), {}, "Normalize zero"},
      {Quaternion{0, 2, 0, 2}.normalized(), {0, .707107f, 0, .707107f}, "normalized"},
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(c.got, c.expected)) << c.name;
}

TEST(Quaternion, Rotation) {
  EXPECT_TRUE(Near(Quaternion::Euler(30, 45, 60) * Vector3::forward(), {.612372f, -.5f, .612372f}));
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right()));  // clockwise from above
  // A 120 degree turn about (1, 1, 1) moves x to y, y to z and z to x.
  EXPECT_TRUE(Near(Quaternion::AngleAxis(120, {1, 1, 1}) * Vector3::right(), Vector3::up()));
  // Euler order: z first, then x, then y about fixed axes.
  const Vector3 v{0.3f, -0.7f, 0.2f};
  EXPECT_TRUE(Near(Quaternion::Euler(30, 45, 60) * v,
                   Quaternion::Euler(0, 45, 0) * (Quaternion::Euler(30, 0, 0) * (Quaternion::Euler(0, 0, 60) * v))));
  // Opposite directions, and the up-parallel look rotation, still reach the target.
  EXPECT_TRUE(Near(Quaternion::FromToRotation({1, 0, 0}, {-1, 0, 0}) * Vector3::right(), Vector3::left()));
  // With opposite directions the cross product is zero, so it cannot supply the axis; some
  // perpendicular has to be chosen, and the test accepts whichever as long as the vector arrives.
  EXPECT_TRUE(Near(Quaternion::FromToRotation({0, 1, 1}, {0, -1, -1}) * Vector3{0, 1, 1}, {0, -1, -1}));
  // Forward and up are parallel here, so no right axis follows from them.
  EXPECT_TRUE(Near(Quaternion::LookRotation({0, 3, 0}, {0, 1, 0}) * Vector3::forward(), Vector3::up()));
  const Quaternion look = Quaternion::LookRotation({1, 2, 3}, {0, 1, 0});
  EXPECT_TRUE(Near(look * Vector3::forward(), Vector3(1, 2, 3).normalized()));
  EXPECT_NEAR(Vector3::Dot(look * Vector3::right(), Vector3::up()), 0, kTol);  // no roll
}

TEST(Quaternion, AngleAndEquality) {
  const Quaternion q = Quaternion::Euler(30, 45, 60);
  const Quaternion minusQ{-q.x, -q.y, -q.z, -q.w};
  EXPECT_NEAR(Quaternion::Angle({}, Quaternion::Euler(0, 90, 0)), 90, kTol);
  EXPECT_NEAR(Quaternion::Angle({}, Quaternion::Euler(0, 270, 0)), 90, kTol);
  EXPECT_NEAR(Quaternion::Angle(q, minusQ), 0, kTol);
  EXPECT_NEAR(Quaternion::Angle(q, q), 0, kTol);
  EXPECT_TRUE(q == q);
  EXPECT_TRUE(q != minusQ);  // same rotation, but the dot is -1
  // One degree apart, the dot is cos 0.5° = 0.99996, so the tolerance of == has to be tighter than
  // about 3.8e-5.
  EXPECT_FALSE(Quaternion::Euler(0, 0, 0) == Quaternion::Euler(0, 1, 0));
}

// An orientation has several Euler triples. An x of 100 comes back as 80 with y and z turned by
// 180, the same rotation with x kept within 90 degrees of level.
TEST(Quaternion, EulerAngles) {
  struct Case {
    Vector3 in, expected;
  } cases[] = {
      {{100, 0, 0}, {80, 180, 180}},
      {{-30, 120, 10}, {330, 120, 10}},
      {{30, 45, 60}, {30, 45, 60}},
      {{0, -90, 0}, {0, 270, 0}},
      {{0, 0, 0}, {0, 0, 0}},
      {{89.9f, 20, 10}, {89.9f, 20, 10}},
      // Gimbal lock: z folds into y (y - z at +90, y + z at -90).
      {{90, 30, 20}, {90, 10, 0}},
      {{-90, 30, 20}, {270, 50, 0}},
  };
  for (const auto& c : cases) {
    const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
    // Wider than kTol because at x = 89.9 the terms that carry y and z shrink to cos 89.9° =
    // 0.0017, which magnifies rounding.
    EXPECT_TRUE(Near(e, c.expected, 2e-3f)) << c.in.x << " " << c.in.y << " " << c.in.z;
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(e), Quaternion::Euler(c.in)), 0, 1e-2f);
    // 360 itself is excluded: adding 360 to a tiny negative float rounds to exactly 360, which has
    // to become 0.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(e[i] >= 0 && e[i] < 360);
  }
}

}  // namespace
