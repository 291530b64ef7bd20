/*
 * Checks the easing curves against a table of reference values, then their behaviour at and beyond
 * the ends of the range, then the lookup between curves and names. The end and name tests walk the
 * enum by casting integers below kCurveCount, while the value test walks the table, and a
 * compile-time check ties the two sizes together. Evaluate and EaseFromName are called directly
 * with no engine or fixture, so the tests share only constants and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/tween/Easing.h"

namespace {

// Relies on InOutBounce being the last enumerator and on the values running from 0 without gaps. A
// curve added after it would be left out of the loops below.
constexpr int kCurveCount = static_cast<int>(Ease::InOutBounce) + 1;

// Values at t = 0.1, 0.25, 0.5, 0.75, 0.9, computed in double from Robert
// Penner's original (t, b, c, d) equations with b = 0, c = 1, d = 1 (back
// s = 1.70158, in-out s * 1.525; elastic period 0.3, in-out 0.45).
struct CurveCase {
  // Each row names its curve, so rows are matched by this field and not by their position in the
  // table.
  Ease ease;
  float values[5];
};

const CurveCase kCurves[] = {
    {Ease::Linear, {0.1000000f, 0.2500000f, 0.5000000f, 0.7500000f, 0.9000000f}},
    {Ease::InQuad, {0.0100000f, 0.0625000f, 0.2500000f, 0.5625000f, 0.8100000f}},
    {Ease::OutQuad, {0.1900000f, 0.4375000f, 0.7500000f, 0.9375000f, 0.9900000f}},
    {Ease::InOutQuad, {0.0200000f, 0.1250000f, 0.5000000f, 0.8750000f, 0.9800000f}},
    {Ease::InCubic, {0.0010000f, 0.0156250f, 0.1250000f, 0.4218750f, 0.7290000f}},
    {Ease::OutCubic, {0.2710000f, 0.5781250f, 0.8750000f, 0.9843750f, 0.9990000f}},
    {Ease::InOutCubic, {0.0040000f, 0.0625000f, 0.5000000f, 0.9375000f, 0.9960000f}},
    {Ease::InQuart, {0.0001000f, 0.0039062f, 0.0625000f, 0.3164062f, 0.6561000f}},
    {Ease::OutQuart, {0.3439000f, 0.6835938f, 0.9375000f, 0.9960938f, 0.9999000f}},
    {Ease::InOutQuart, {0.0008000f, 0.0312500f, 0.5000000f, 0.9687500f, 0.9992000f}},
    {Ease::InQuint, {0.0000100f, 0.0009766f, 0.0312500f, 0.2373047f, 0.5904900f}},
    {Ease::OutQuint, {0.4095100f, 0.7626953f, 0.9687500f, 0.9990234f, 0.9999900f}},
    {Ease::InOutQuint, {0.0001600f, 0.0156250f, 0.5000000f, 0.9843750f, 0.9998400f}},
    {Ease::InSine, {0.0123117f, 0.0761205f, 0.2928932f, 0.6173166f, 0.8435655f}},
    {Ease::OutSine, {0.1564345f, 0.3826834f, 0.7071068f, 0.9238795f, 0.9876883f}},
    {Ease::InOutSine, {0.0244717f, 0.1464466f, 0.5000000f, 0.8535534f, 0.9755283f}},
    {Ease::InExpo, {0.0019531f, 0.0055243f, 0.0312500f, 0.1767767f, 0.5000000f}},
    {Ease::OutExpo, {0.5000000f, 0.8232233f, 0.9687500f, 0.9944757f, 0.9980469f}},
    {Ease::InOutExpo, {0.0019531f, 0.0156250f, 0.5000000f, 0.9843750f, 0.9980469f}},
    {Ease::InCirc, {0.0050126f, 0.0317542f, 0.1339746f, 0.3385622f, 0.5641101f}},
    {Ease::OutCirc, {0.4358899f, 0.6614378f, 0.8660254f, 0.9682458f, 0.9949874f}},
    {Ease::InOutCirc, {0.0101021f, 0.0669873f, 0.5000000f, 0.9330127f, 0.9898979f}},
    {Ease::InBack, {-0.0143142f, -0.0641366f, -0.0876975f, 0.1825903f, 0.5911720f}},
    {Ease::OutBack, {0.4088280f, 0.8174097f, 1.0876975f, 1.0641366f, 1.0143142f}},
    {Ease::InOutBack, {-0.0375186f, -0.0996818f, 0.5000000f, 1.0996818f, 1.0375186f}},
    {Ease::InElastic, {0.0019531f, -0.0055243f, -0.0156250f, 0.0883883f, -0.2500000f}},
    {Ease::OutElastic, {1.2500000f, 0.9116117f, 1.0156250f, 1.0055243f, 0.9980469f}},
    {Ease::InOutElastic, {0.0003392f, 0.0119694f, 0.5000000f, 0.9880306f, 0.9996608f}},
    {Ease::InBounce, {0.0118750f, 0.0273438f, 0.2343750f, 0.5273438f, 0.9243750f}},
    {Ease::OutBounce, {0.0756250f, 0.4726562f, 0.7656250f, 0.9726562f, 0.9881250f}},
    {Ease::InOutBounce, {0.0300000f, 0.1171875f, 0.5000000f, 0.8828125f, 0.9700000f}},
};

TEST(Easing, MatchesPennerEquations) {
  // Compares sizes only: a curve listed twice in place of another would still compile.
  static_assert(sizeof(kCurves) / sizeof(kCurves[0]) == kCurveCount, "one row per curve");
  // Same order as the values in each row, since the loop pairs them by index.
  const float ts[] = {0.1f, 0.25f, 0.5f, 0.75f, 0.9f};
  for (const auto& c : kCurves)
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(Evaluate(c.ease, ts[i]), c.values[i], 1e-5f) << EaseName(c.ease) << " at " << ts[i];
}

TEST(Easing, EndsAreExactAndOutsideIsClamped) {
  // The ends are compared with EXPECT_EQ, without tolerance, so a formula that only comes close to
  // 0 or 1 is not enough. InExpo, for instance, is 2^-10 at t = 0 when taken straight from its
  // equation.
  for (int i = 0; i < kCurveCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
    // Time outside 0..1 gives the end value, even for back and elastic curves, whose results may
    // leave 0..1 in between.
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f) << EaseName(e);
    // Near the ends the curves are continuous (no jump to the exact values).
    EXPECT_NEAR(Evaluate(e, 1e-4f), 0.0f, 2e-2f) << EaseName(e);
    // The bound has to allow for the circular curves, which are vertical at one end: InCirc at 1 -
    // 1e-4 is about 1 - sqrt(2e-4) = 0.986, which is 0.014 short of 1.
    EXPECT_NEAR(Evaluate(e, 1.0f - 1e-4f), 1.0f, 2e-2f) << EaseName(e);
  }
  // NaN is neither below 0 nor above 1, so it must come out as NaN and not as one of the clamped
  // ends.
  EXPECT_TRUE(std::isnan(Evaluate(Ease::Linear, NAN)));
}

TEST(Easing, Names) {
  for (int i = 0; i < kCurveCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    // Starts from a curve other than the expected one, so a lookup that returns true without
    // writing its result fails the next check.
    Ease parsed = e == Ease::Linear ? Ease::InQuad : Ease::Linear;
    EXPECT_TRUE(EaseFromName(EaseName(e), parsed)) << EaseName(e);
    EXPECT_EQ(parsed, e) << EaseName(e);
  }
  EXPECT_EQ(EaseName(Ease::Linear), "linear");
  EXPECT_EQ(EaseName(Ease::InOutSine), "ease-in-out-sine");
  EXPECT_EQ(EaseName(Ease::OutBack), "ease-out-back");
  EXPECT_EQ(EaseName(Ease::InOutBack), "ease-in-out-back");

  // Spellings that must parse besides the canonical one: other letter case, no separators,
  // underscores or spaces, and the "ease" prefix left out.
  struct Alias {
    const char* name;
    Ease ease;
  } aliases[] = {{"Linear", Ease::Linear},
                 {"easeInOutSine", Ease::InOutSine},
                 {"InOutSine", Ease::InOutSine},
                 {"EASE_OUT_BACK", Ease::OutBack},
                 {"ease in quad", Ease::InQuad}};
  for (const auto& a : aliases) {
    // OutBounce is the answer to none of the aliases, so a result left unwritten shows up.
    Ease parsed = Ease::OutBounce;
    EXPECT_TRUE(EaseFromName(a.name, parsed)) << a.name;
    EXPECT_EQ(parsed, a.ease) << a.name;
  }

  // Near misses: the prefix alone, a direction without a curve, a word that merely begins with
  // "quad", and a valid name with something after it.
  for (const char* bad : {"", "ease", "ease-in", "ease-sideways", "quadratic", "ease-in-out-sine-x"}) {
    // A failed lookup must leave the caller's value alone, which lets a caller keep its current
    // curve.
    Ease untouched = Ease::OutElastic;
    EXPECT_FALSE(EaseFromName(bad, untouched)) << bad;
    EXPECT_EQ(untouched, Ease::OutElastic) << bad;
  }
}

}  // namespace
