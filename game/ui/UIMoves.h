#pragma once
// Anchored moves of a UI rectangle: both anchors shift together, so the
// rectangle keeps its size while it slides by fractions of its parent (1 is
// one full parent width or height). Anchored position and size offsets are
// never touched.
//
// Each move animates a 0-to-1 value tween on the rectangle's object and
// returns it, without an easing curve (the caller picks one). The value is
// not clamped, so overshooting curves carry the rectangle past its target and
// back. A time of exactly 0 applies the target and runs the callback inside
// the call and returns no tween (id 0).
//
// Other helpers of the game live in the same namespace, each next to its users.
#include "platform/core/InlineFunction.h"
#include "platform/math/Vector2.h"
#include "platform/tween/Tween.h"

class UIRect;

namespace ExtensionMethods {
Tween newMoveLeft(UIRect* rt, float offset, float _transitionTime, InlineFunction<void()> callback = {});
Tween newMoveRight(UIRect* rt, float offset, float _transitionTime, InlineFunction<void()> callback = {});
Tween newMoveUp(UIRect* rt, float offset, float _transitionTime, InlineFunction<void()> callback = {});
Tween newMoveDown(UIRect* rt, float offset, float _transitionTime, InlineFunction<void()> callback = {});
// Anchors become [absoluteBottomLeftPos, absoluteBottomLeftPos + (1, 1)]:
// the parent's size with its lower-left corner at the point.
Tween newMoveAbsolute(UIRect* rt, Vector2 absoluteBottomLeftPos, float _transitionTime,
                      InlineFunction<void()> callback = {});
}  // namespace ExtensionMethods
