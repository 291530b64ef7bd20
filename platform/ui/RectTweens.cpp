/*
 * Animates a UI rectangle's scale or anchored position by giving Animate a getter and setter pair
 * for the value.
 */
#include "platform/ui/RectTweens.h"

#include "platform/core/Transform.h"
#include "platform/ui/UIRect.h"

namespace {

const TweenProperty kLocalScale{
    [](const Component& c) { return c.transform->localScale(); },
    [](Component& c, const Vector3& v) { c.transform->SetLocalScale(v); },
};

// The casts are unchecked, so this pair may only be used on a UIRect; Move ensures that by its
// parameter type.
const TweenProperty kAnchoredPosition{
    [](const Component& c) { return static_cast<const UIRect&>(c).anchoredPosition3D(); },
    [](Component& c, const Vector3& v) { static_cast<UIRect&>(c).SetAnchoredPosition3D(v); },
};

}  // namespace

namespace Tweens {

Tween Scale(UIRect* rect, Vector3 to, float duration) { return Animate(rect, kLocalScale, to, duration, "Scale"); }

Tween Move(UIRect* rect, Vector3 anchoredTo, float duration) {
  return Animate(rect, kAnchoredPosition, anchoredTo, duration, "Move");
}

}  // namespace Tweens
