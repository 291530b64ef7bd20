#pragma once
// The entrance of one element of a panel: it slides in from one parent unit
// away, scales up from nothing, fades in to its scene alpha, or spins once.
#include "game/ui/IUIAnimation.h"
#include "platform/core/Component.h"
#include "platform/core/InlineFunction.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"

class UIRect;

class UIAnimationAction : public Component, public IUIAnimation {
 public:
  enum class AnimationAction {
    MoveLeft = 0,
    MoveRight = 1,
    MoveUp = 2,
    MoveDown = 3,
    ScaleUp = 4,
    FadeIn = 5,
    // One full turn about the element's own z axis (counter-clockwise on
    // screen), with easingCurve, ending exactly where it stood; an Append
    // one releases its caller when the turn is over.
    Rotate = 6,
  };

  // Curve of the move, scale and spin entrances; the fade is linear.
  Ease easingCurve = Ease::OutBack;
  float transitionTime = 0.3f;
  // Head start after which a Branch action releases its caller.
  float branchTime = 0.1f;
  UIActionType actionType = UIActionType::Branch;
  AnimationAction animationAction = AnimationAction::ScaleUp;
  Ref<UIRect> rt;
  // The image's alpha in the scene: the target of FadeIn.
  float originalAlphaVal = 1;

  UIActionType ActionType() const { return actionType; }

  void PlayAction(InlineFunction<void()> callback) override;
  // Scene-edit correction: negative times become 0, and branchTime is at
  // most transitionTime.
  void OnValidate();

  void OnCreate() override;

 private:
  bool InitializeForAction();
  void AnimateAction(InlineFunction<void()> callback);
  Tween FadeImageAlpha(UIRect* element, float targetAlpha, float _transitionTime, InlineFunction<void()> callback);
  Tween ScaleRT(UIRect* element, Vector3 targetScale, float _transitionTime, InlineFunction<void()> callback);
  Tween Spin(float _transitionTime, InlineFunction<void()> callback);
  bool TakeOriginalAlpha();

  // The entrance still running from the last play, if any.
  Tween entrance;
  bool originalAlphaTaken = false;
};
