#pragma once
// Tweens of a UI rectangle, on the tween engine (see platform/tween/Tween.h):
// they belong to the rectangle's object and end when it is destroyed; a null
// rectangle logs one error and starts no tween.
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"

class UIRect;

namespace Tweens {
// Local scale of a UI rectangle.
Tween Scale(UIRect* rect, Vector3 to, float duration);
// Anchored position (3D) of a UI rectangle.
Tween Move(UIRect* rect, Vector3 anchoredTo, float duration);
}  // namespace Tweens
