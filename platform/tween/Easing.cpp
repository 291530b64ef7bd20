/*
 * Turns normalised time into eased progress and converts curves to and from their text names.
 * Evaluate settles NaN and both ends itself, so Curve only sees times strictly between 0 and 1 and
 * its formulas need not be exact at the ends. Names sit in one table read both ways: EaseName
 * searches by enumerator, EaseFromName by the reduced spelling Canonical makes of both sides. No
 * state is kept between calls.
 */
#include "platform/tween/Easing.h"

#include <cctype>
#include <cmath>
#include <string>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;                   // ~10% overshoot
constexpr float kBackInOut = kBack * 1.525f;        // same overshoot for the two halves
// The period follows from how Curve scales t: with 10t a cycle takes 3 / 10 = 0.3 of the tween.
// The in-out form uses 20t, so 4.5 / 20 = 0.225 of the tween, or 0.45 of one half.
constexpr float kElastic = 2.0f * kPi / 3.0f;       // period 0.3
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;  // period 0.45

// Four parabolas of equal steepness, each moved to its own bounce. Because n equals d * d,
// neighbouring arcs meet at 1: the first ends at 7.5625 / 7.5625, the second starts 0.5 / d from
// its centre at 0.25 + 0.75. Changing n, d or one offset alone opens a jump.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// In-out curves run the in form on the first half and its mirror image on the second: InOutQuad
// gives 0.125 at t = 0.25 and 0.875 at t = 0.75.
float Curve(Ease e, float t) {
  using std::pow;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - pow(1.0f - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1.0f - pow(1.0f - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8.0f * pow(t, 4.0f) : 1.0f - pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
    case Ease::InQuint: return pow(t, 5.0f);
    case Ease::OutQuint: return 1.0f - pow(1.0f - t, 5.0f);
    case Ease::InOutQuint: return t < 0.5f ? 16.0f * pow(t, 5.0f) : 1.0f - pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    // At t = 0 this would give 2^-10, about 0.001, instead of 0; Evaluate's fixed end values hide
    // that step.
    case Ease::InExpo: return pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    // Needs t within -1 to 1: beyond that the root's argument is negative and the result NaN.
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                      : (std::sqrt(1.0f - pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
    case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: return 1.0f + (kBack + 1.0f) * pow(t - 1.0f, 3.0f) + kBack * pow(t - 1.0f, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f
                 ? (pow(2.0f * t, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) / 2.0f
                 : (pow(2.0f * t - 2.0f, 2.0f) * ((kBackInOut + 1.0f) * (t * 2.0f - 2.0f) + kBackInOut) + 2.0f) / 2.0f;
    case Ease::InElastic: return -pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElastic);
    case Ease::OutElastic: return pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElastic) + 1.0f;
    case Ease::InOutElastic:
      return t < 0.5f ? -(pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut)) / 2.0f
                      : (pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut)) / 2.0f + 1.0f;
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  return t;  // unreachable for valid enumerators
}

// A new curve needs a row in kNames as well as a case in Curve; without the row EaseName falls
// back to "linear" and EaseFromName cannot find it.
struct Entry {
  Ease ease;
  std::string_view name;
};

// clang-format off
constexpr Entry kNames[] = {
    {Ease::Linear, "linear"},
    {Ease::InQuad, "ease-in-quad"},         {Ease::OutQuad, "ease-out-quad"},
    {Ease::InOutQuad, "ease-in-out-quad"},  {Ease::InCubic, "ease-in-cubic"},
    {Ease::OutCubic, "ease-out-cubic"},     {Ease::InOutCubic, "ease-in-out-cubic"},
    {Ease::InQuart, "ease-in-quart"},       {Ease::OutQuart, "ease-out-quart"},
    {Ease::InOutQuart, "ease-in-out-quart"}, {Ease::InQuint, "ease-in-quint"},
    {Ease::OutQuint, "ease-out-quint"},     {Ease::InOutQuint, "ease-in-out-quint"},
    {Ease::InSine, "ease-in-sine"},         {Ease::OutSine, "ease-out-sine"},
    {Ease::InOutSine, "ease-in-out-sine"},  {Ease::InExpo, "ease-in-expo"},
    {Ease::OutExpo, "ease-out-expo"},       {Ease::InOutExpo, "ease-in-out-expo"},
    {Ease::InCirc, "ease-in-circ"},         {Ease::OutCirc, "ease-out-circ"},
    {Ease::InOutCirc, "ease-in-out-circ"},  {Ease::InBack, "ease-in-back"},
    {Ease::OutBack, "ease-out-back"},       {Ease::InOutBack, "ease-in-out-back"},
    {Ease::InElastic, "ease-in-elastic"},   {Ease::OutElastic, "ease-out-elastic"},
    {Ease::InOutElastic, "ease-in-out-elastic"}, {Ease::InBounce, "ease-in-bounce"},
    {Ease::OutBounce, "ease-out-bounce"},   {Ease::InOutBounce, "ease-in-out-bounce"},
};
// clang-format on

// Lower case without separators and without a leading "ease":
// "ease-in-out-sine", "easeInOutSine" and "InOutSine" all give "inoutsine".
std::string Canonical(std::string_view name) {
  std::string s;
  for (char c : name) {
    if (c == '-' || c == '_' || c == ' ' || c == '.') continue;
    // The cast matters for bytes above 127: where char is signed they are negative, which tolower
    // does not accept.
    s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // A bare "ease" keeps its four letters, so it matches no curve rather than shrinking to an empty
  // key.
  if (s.rfind("ease", 0) == 0 && s.size() > 4) s.erase(0, 4);
  return s;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  if (std::isnan(t)) return t;  // a broken clock upstream stays visible
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return Curve(ease, t);
}

std::string_view EaseName(Ease ease) {
  for (const Entry& e : kNames)
    if (e.ease == ease) return e.name;
  return "linear";  // unreachable for valid enumerators
}

bool EaseFromName(std::string_view name, Ease& ease) {
  const std::string key = Canonical(name);
  if (key.empty()) return false;
  for (const Entry& e : kNames) {
    // Reducing the table's name too lets "Ease_Out.Quad" and "ease-out-quad" meet at "outquad".
    // The match must be whole, and ease is written only here.
    if (Canonical(e.name) == key) {
      ease = e.ease;
      return true;
    }
  }
  return false;
}
