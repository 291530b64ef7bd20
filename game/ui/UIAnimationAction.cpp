/*
 * Plays one element's entrance: it is put into a start state, switched on, and tweened to its end
 * state. PlayAction runs InitializeForAction and then AnimateAction, and the resulting tween is
 * kept in entrance so that a replay can finish it first. The caller's callback is released either
 * by a separate timer (Branch) or by the end of the tween. A fade also depends on the image's
 * alpha having been read before the first play clears it.
 */
#include "game/ui/UIAnimationAction.h"

#include <string>
#include <utility>

#include "game/ui/UIMoves.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTweens.h"
#include "platform/ui/UIRect.h"

void UIAnimationAction::OnCreate() {
  if (!rt) rt = GetComponent<UIRect>();
  if (animationAction == AnimationAction::FadeIn) TakeOriginalAlpha();
  OnValidate();
}

void UIAnimationAction::OnValidate() {
  if (transitionTime < 0) transitionTime = 0;
  if (branchTime < 0) branchTime = 0;
  if (branchTime > transitionTime) branchTime = transitionTime;
}

bool UIAnimationAction::TakeOriginalAlpha() {
  // Once only: an element that starts hidden is first played before it has
  // woken, and by the time it wakes the play has already cleared its alpha.
  if (originalAlphaTaken) return true;
  Image* image = GetComponent<Image>();
  // The flag stays unset without an Image, so a later play looks again.
  if (!image) return false;
  originalAlphaVal = image->color.a;
  originalAlphaTaken = true;
  return true;
}

void UIAnimationAction::PlayAction(InlineFunction<void()> callback) {
  // A replay that cuts into the last entrance finishes it first (end state
  // written, its caller released), so the new start state is measured from
  // the element's resting place and the element cannot drift.
  if (entrance.IsRunning()) {
    // The member is cleared before the cancel because the cancel runs the old callback. If that
    // callback plays this element again, it finds no running entrance and does not cancel the same
    // tween twice.
    const Tween last = entrance;
    entrance = {};
    Tweens::Cancel(last.id(), true);
  }
  // Without a rectangle nothing can be animated, so the element is simply shown and the caller
  // released at once, even for a Branch action. A sequence waiting on this entry can then go on.
  if (!InitializeForAction()) {
    Report::Error({"UIAnimationAction", sceneObject}, "", "has no UIRect on its object (rt)");
    sceneObject->SetActive(true);
    if (callback) callback();
    return;
  }
  // The timer takes the callback and the tween gets none, so the caller is released once. With the
  // default times it goes on after 0.1 s, while the element is still moving until 0.3 s. The timer
  // is separate from entrance, so finishing the entrance early does not bring it forward.
  if (actionType == UIActionType::Branch && callback) {
    Tweens::DelayedCall(sceneObject, branchTime, std::move(callback));
    callback = nullptr;
  }
  AnimateAction(std::move(callback));
}

bool UIAnimationAction::InitializeForAction() {
  if (!rt) rt = GetComponent<UIRect>();
  UIRect* r = rt.Get();
  if (!r) return false;
  // Each start state is one step away from where the element stands, so the
  // entrance brings it back exactly there.
  switch (animationAction) {
    // A zero-time move the opposite way is applied at once: an element that enters leftwards first
    // jumps one unit to the right.
    case AnimationAction::MoveLeft: ExtensionMethods::newMoveRight(r, 1, 0); break;
    case AnimationAction::MoveRight: ExtensionMethods::newMoveLeft(r, 1, 0); break;
    case AnimationAction::MoveUp: ExtensionMethods::newMoveDown(r, 1, 0); break;
    case AnimationAction::MoveDown: ExtensionMethods::newMoveUp(r, 1, 0); break;
    case AnimationAction::ScaleUp: r->transform->SetLocalScale(Vector3::zero()); break;
    case AnimationAction::FadeIn:
      // An element without an Image is left alone here; FadeImageAlpha reports it and releases the
      // caller.
      if (TakeOriginalAlpha()) {
        Image* image = GetComponent<Image>();
        image->color.a = 0;
      }
      break;
    case AnimationAction::Rotate: break;  // the turn starts from the resting pose
  }
  return true;
}

void UIAnimationAction::AnimateAction(InlineFunction<void()> callback) {
  // Switched on only after the start state is set, so the element is not shown at its resting
  // place before it enters.
  sceneObject->SetActive(true);
  UIRect* r = rt.Get();
  Tween started;
  switch (animationAction) {
    case AnimationAction::MoveLeft:
      started = ExtensionMethods::newMoveLeft(r, 1, transitionTime, std::move(callback));
      break;
    case AnimationAction::MoveRight:
      started = ExtensionMethods::newMoveRight(r, 1, transitionTime, std::move(callback));
      break;
    case AnimationAction::MoveUp:
      started = ExtensionMethods::newMoveUp(r, 1, transitionTime, std::move(callback));
      break;
    case AnimationAction::MoveDown:
      started = ExtensionMethods::newMoveDown(r, 1, transitionTime, std::move(callback));
      break;
    // The target is scale 1, whatever scale the element had before the play.
    case AnimationAction::ScaleUp: started = ScaleRT(r, Vector3::one(), transitionTime, std::move(callback)); break;
    case AnimationAction::FadeIn:
      started = FadeImageAlpha(r, originalAlphaVal, transitionTime, std::move(callback));
      break;
    case AnimationAction::Rotate: started = Spin(transitionTime, std::move(callback)); break;
  }
  switch (animationAction) {
    case AnimationAction::MoveLeft:
    case AnimationAction::MoveRight:
    case AnimationAction::MoveUp:
    case AnimationAction::MoveDown:
      // A zero-time move has no tween and so no curve.
      if (started.id() != 0) started.setEase(easingCurve);
      break;
    default: break;
  }
  // Empty after a zero-time entrance, which has already ended, so a replay has nothing to finish.
  entrance = started;
}

Tween UIAnimationAction::FadeImageAlpha(UIRect* element, float targetAlpha, float _transitionTime,
                                        InlineFunction<void()> callback) {
  Image* image = element->GetComponent<Image>();
  if (!image) {
    Report::Error({"UIAnimationAction", sceneObject}, "", "fades in but has no Image on its object (image)");
    if (callback) callback();
    return {};
  }
  // Each step rewrites the whole colour from this copy, so a tint changed during the fade is
  // overwritten.
  const Color start = image->color;
  if (_transitionTime == 0) {
    image->color = Color{start.r, start.g, start.b, targetAlpha};
    if (callback) callback();
    return {};
  }
  // Always from alpha 0, linear, with the colour channels as they are now.
  const Ref<Image> target = image;
  return Tweens::Value(element->sceneObject, 0, targetAlpha, _transitionTime)
      .setOnUpdate([target, start](float alpha) {
        if (Image* i = target.Get()) i->color = Color{start.r, start.g, start.b, alpha};
      })
      .setOnComplete(std::move(callback));
}

Tween UIAnimationAction::ScaleRT(UIRect* element, Vector3 targetScale, float _transitionTime,
                                 InlineFunction<void()> callback) {
  if (_transitionTime == 0) {
    element->transform->SetLocalScale(targetScale);
    if (callback) callback();
    return {};
  }
  return Tweens::Scale(element, targetScale, _transitionTime).setEase(easingCurve).setOnComplete(std::move(callback));
}

Tween UIAnimationAction::Spin(float _transitionTime, InlineFunction<void()> callback) {
  if (_transitionTime == 0) {
    if (callback) callback();
    return {};
  }
  const Ref<Transform> target = transform;
  // Angles are applied to this fixed pose, not added to the current one, so steps do not
  // accumulate. Multiplying on the right turns the element about its own z axis: an angle of 90 is
  // a quarter turn from rest. With OutBack the angle passes 360 before it settles.
  const Quaternion rest = transform->localRotation();
  return Tweens::Value(sceneObject, 0, 360, _transitionTime)
      .setEase(easingCurve)
      .setOnUpdate([target, rest](float angle) {
        if (Transform* t = target.Get()) t->SetLocalRotation(rest * Quaternion::Euler(0, 0, angle));
      })
      .setOnComplete([target, rest, callback = std::move(callback)] {
        // Restores the exact pose, free of rounding from the last step, before the caller is
        // released.
        if (Transform* t = target.Get()) t->SetLocalRotation(rest);
        if (callback) callback();
      });
}
