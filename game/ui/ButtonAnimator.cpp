/*
 * Runs an endless scale tween on the button while the component is enabled.
 */
#include "game/ui/ButtonAnimator.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

void ButtonAnimator::OnEnabled() {
  // Every enabling restarts the pulse from full size.
  Tweens::Cancel(sceneObject);
  transform->SetLocalScale(Vector3::one());
  Tweens::Scale(sceneObject, Vector3(scale, scale, scale), transitionTime * 0.5f).setLoopPingPong().setEase(tweenType);
}

void ButtonAnimator::OnDisabled() {
  // Cancelled before the reset, or the running tween would overwrite the full size again.
  Tweens::Cancel(sceneObject);
  transform->SetLocalScale(Vector3::one());
}
