/*
 * Tweens the alpha of the manager's full-screen image between 0 and 1 and runs the caller's
 * callback at the end. Both fades write each step through SetFadeImageOpacity, which also switches
 * the image's object on or off. A time of 0 does all of this, callback included, before the call
 * returns.
 */
#include "game/ui/ScreenFade.h"

#include <utility>

#include "game/ui/UIManager.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

void ScreenFade::SetFadeImageOpacity(float val) {
  Image* image = manager->Require(manager->blackFadeImage, "blackFadeImage");
  if (!image) return;
  image->color.a = val;
  image->sceneObject->SetActive(val != 0);
}

void ScreenFade::ShowFadePanel(float transitionTime, InlineFunction<void()> callback) {
  Image* image = manager->Require(manager->blackFadeImage, "blackFadeImage");
  if (image) image->sceneObject->SetActive(true);
  if (transitionTime == 0) {
    SetFadeImageOpacity(1);
    if (callback) callback();
    return;
  }
  // Always from 0, whatever the alpha is now.
  Tween t = Tweens::Value(sceneObject, 0, 1, transitionTime).setOnUpdate([this](float v) { SetFadeImageOpacity(v); });
  if (callback) t.setOnComplete(std::move(callback));
}

void ScreenFade::HideFadePanel(float transitionTime, InlineFunction<void()> callback) {
  if (transitionTime == 0) {
    SetFadeImageOpacity(0);
    if (callback) callback();
    return;
  }
  Tweens::Value(sceneObject, 1, 0, transitionTime)
      .setOnUpdate([this](float v) { SetFadeImageOpacity(v); })
      .setOnComplete([this, callback = std::move(callback)] {
        // Only an exact 0 switches the image's object off, so it is written here, before the
        // callback runs.
        SetFadeImageOpacity(0);
        if (callback) callback();
      });
}
