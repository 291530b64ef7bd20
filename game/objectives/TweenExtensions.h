#pragma once
// Rotation tween of the game's ExtensionMethods (other members live in their
// own folders' headers).
#include "platform/math/Quaternion.h"
#include "platform/tween/Tween.h"

class SceneObject;

namespace ExtensionMethods {
// Turns g's local rotation from what it is now (read once, here) to
// targetRot over transitionTime seconds: a 0-to-1 value tween on g whose
// value drives an unclamped spherical interpolation, so an overshooting
// curve over-rotates past the target and swings back. No easing is set;
// the caller sets it on the returned tween. A null g gives an error line
// and no tween (id 0).
Tween QuaternionTweenLocal(SceneObject* g, Quaternion targetRot, float transitionTime);
}  // namespace ExtensionMethods
