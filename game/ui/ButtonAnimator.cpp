/*
 * Runs an endless scale tween while enabled and restores full size when disabled.
 */
#include "game/ui/ButtonAnimator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

void ButtonAnimator::OnEnable() {
  // Every enabling restarts the pulse from full size.
  Tweens::Cancel(gameObject);
  transform->SetLocalScale(Vector3::one());
  // Each leg takes half of transitionTime: 1.6 s shrinks for 0.8 s and grows back for 0.8 s.
  Tweens::Scale(gameObject, Vector3(scale, scale, scale), transitionTime * 0.5f).setLoopPingPong().setEase(tweenType);
}

void ButtonAnimator::OnDisable() {
  Tweens::Cancel(gameObject);
  transform->SetLocalScale(Vector3::one());
}
