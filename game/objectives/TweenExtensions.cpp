/*
 * Turns an object by letting a value tween blend between two fixed local rotations.
 */
#include "game/objectives/TweenExtensions.h"

#include "platform/core/Object.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace ExtensionMethods {
Tween QuaternionTweenLocal(SceneObject* g, Quaternion targetRot, float transitionTime) {
  if (!g) {
    Report::Error({"ExtensionMethods.QuaternionTweenLocal"}, "", "no object to turn (g)");
    return Tween{};
  }
  const Quaternion start = g->transform()->localRotation();
  // The callback outlives this call, so it holds a Ref and copies of both rotations; once the
  // object is gone, an update does nothing.
  return Tweens::Value(g, 0, 1, transitionTime).setOnUpdate([g = Ref<SceneObject>(g), start, targetRot](float t) {
    if (SceneObject* o = g.Get()) o->transform()->SetLocalRotation(Quaternion::SlerpUnclamped(start, targetRot, t));
  });
}
}  // namespace ExtensionMethods
