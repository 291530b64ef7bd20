#pragma once
// Easing curves (Robert Penner's equations): map a tween's normalised time to
// its progress. Back and elastic curves leave [0, 1] on purpose; callers must
// not clamp the result.
#include <string_view>

// clang-format off
enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

// Progress at normalised time t. t is clamped to [0, 1]; Evaluate(e, 0) == 0
// and Evaluate(e, 1) == 1 exactly for every curve, so a tween ends on its
// target value.
float Evaluate(Ease ease, float t);

// Name as scenes write it: "linear", "ease-in-quad", "ease-in-out-sine",
// "ease-out-back", ...
std::string_view EaseName(Ease ease);

// Parses a curve name. Besides the names EaseName gives, it accepts any case
// and spelling without separators or the "ease" prefix ("easeInOutSine",
// "InOutSine", "ease_in_out_sine"). Returns false, leaving ease untouched,
// for an unknown name.
bool EaseFromName(std::string_view name, Ease& ease);
