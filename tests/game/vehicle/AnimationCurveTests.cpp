/*
 * Checks that a curve gives the right value at, between and outside its keys, and that adding keys
 * keeps them in time order. The first test runs a table of curve, time and expected value; the
 * second reads the key list directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/vehicle/AnimationCurve.h"

TEST(AnimationCurve, EvaluatesBetweenAndBeyondItsKeys) {
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve empty;
  const AnimationCurve line = AnimationCurve::Linear(0, 1, 1, 0.5f);
  // Flat at both ends: time 0.5 is a quarter of the way, so the value is 3 x 0.25² - 2 x 0.25³ =
  // 0.15625.
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 1);
  const AnimationCurve flat = AnimationCurve::Constant(0, 1, 0.7f);
  // Keys given out of order; a step segment from 1 to 2.
  const AnimationCurve steps{{2, 3, 0, 0}, {0, 0, 1, 1}, {1, 1, 1, inf}};
  // clang-format off
  struct Case {
    const AnimationCurve* curve;
    float t, value;
  } cases[] = {
      {&empty, 0.5f, 0},    {&line, 0, 1},      {&line, 0.5f, 0.75f}, {&line, 1, 0.5f},
      {&line, -3, 1},       {&line, 7, 0.5f},   {&ease, 1, 0.5f},     {&ease, 0.5f, 0.15625f},
      {&flat, 0.3f, 0.7f},  {&steps, 0.5f, 0.5f}, {&steps, 1.5f, 1},  {&steps, 2, 3},
      {&line, std::numeric_limits<float>::quiet_NaN(), 1},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.value, 1e-5f) << c.t;
  EXPECT_EQ(steps.length(), 3);
  EXPECT_EQ(steps.keys().front().time, 0);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndReplacesAKeyAtTheSameTime) {
  AnimationCurve c;
  c.AddKey({1, 5});
  c.AddKey({0, 2});
  // Shares its time with {1, 5}, so the count stays 2.
  c.AddKey({1, 4});
  ASSERT_EQ(c.length(), 2);
  EXPECT_EQ(c.keys()[0].value, 2);
  EXPECT_EQ(c.keys()[1].value, 4);
}
