#pragma once
// Makes a button pulse (shrink to `scale` and grow back, without end) for as
// long as the component is enabled.
#include "platform/core/Component.h"
#include "platform/tween/Easing.h"

class ButtonAnimator : public Component {
 public:
  // Uniform local scale the pulse swings to, from 1 and back.
  float scale = 0.8f;
  // Seconds of one whole pulse (shrink and grow back).
  float transitionTime = 1.6f;
  // Curve of each half of the pulse.
  Ease tweenType = Ease::Linear;

  void OnEnabled() override;
  void OnDisabled() override;
};
