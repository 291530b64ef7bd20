#pragma once
// The UI manager's fade to black: its full-screen image
// (UIManager.blackFadeImage) fades in before a level load and out once the
// level is in. A part of the UI manager, on its object.
#include "platform/core/Component.h"
#include "platform/core/InlineFunction.h"
#include "platform/core/Object.h"

class UIManager;

class ScreenFade : public Component {
 public:
  // The manager whose image this fades; set when the manager adds the part.
  Ref<UIManager> manager;

  // The image's alpha, keeping its colour; shown unless 0.
  void SetFadeImageOpacity(float val);
  // Fades the image in (0 -> 1) or out (1 -> 0), linear, always from that
  // start whatever the alpha is now; a time of 0 applies the end at once.
  // callback may be empty.
  void ShowFadePanel(float transitionTime, InlineFunction<void()> callback);
  void HideFadePanel(float transitionTime, InlineFunction<void()> callback);
};
