/*
 * Slides a UI rectangle by rewriting its anchors, either at once or through a value tween that
 * interpolates from the anchors read when the move begins. The directional functions turn an
 * offset into a signed delta, MoveBy adds it to the current anchors, and MoveAnchors carries out
 * the move for them and for the absolute variant. A null rectangle and a zero time still run the
 * callback, inside the call.
 */
#include "game/ui/UIMoves.h"

#include <string>
#include <utility>

#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIRect.h"

namespace {

// What one move needs for as long as its tween lives.
struct AnchorMove {
  // Checked again on each tween step, since the rectangle may be destroyed while the tween still
  // runs.
  Ref<UIRect> rt;
  Vector2 startMin, startMax;
  Vector2 targetMin, targetMax;
};

Tween MoveAnchors(const char* operation, UIRect* rt, Vector2 targetMin, Vector2 targetMax, float _transitionTime,
                  InlineFunction<void()> callback) {
  if (!rt) {
    // The caller still goes on: a chain waiting for this move is not stranded.
    Report::Error({"ExtensionMethods." + std::string(operation)}, "", "no UIRect to move (rt)");
    if (callback) callback();
    return {};
  }
  if (_transitionTime == 0) {
    rt->SetAnchors(targetMin, targetMax);
    if (callback) callback();
    return {};
  }
  // The start anchors are captured once, so each step is computed from fixed ends and rounding
  // does not build up.
  const AnchorMove move{rt, rt->anchorMin(), rt->anchorMax(), targetMin, targetMax};
  return Tweens::Value(rt->sceneObject, 0, 1, _transitionTime)
      .setOnUpdate([move](float v) {
        if (UIRect* r = move.rt.Get())
          r->SetAnchors(move.startMin + (move.targetMin - move.startMin) * v,
                        move.startMax + (move.targetMax - move.startMax) * v);
      })
      .setOnComplete([move, callback = std::move(callback)] {
        // Sets the exact target whatever value the last update carried. The callback below runs
        // even if the rectangle is gone.
        if (UIRect* r = move.rt.Get()) r->SetAnchors(move.targetMin, move.targetMax);
        if (callback) callback();
      });
}

Tween MoveBy(const char* operation, UIRect* rt, Vector2 delta, float _transitionTime, InlineFunction<void()> callback) {
  // Null is passed on before the anchors are read, so MoveAnchors reports it and still runs the
  // callback.
  if (!rt) return MoveAnchors(operation, rt, {}, {}, _transitionTime, std::move(callback));
  return MoveAnchors(operation, rt, rt->anchorMin() + delta, rt->anchorMax() + delta, _transitionTime,
                     std::move(callback));
}

}  // namespace

namespace ExtensionMethods {

Tween newMoveLeft(UIRect* rt, float offset, float _transitionTime, InlineFunction<void()> callback) {
  return MoveBy("newMoveLeft", rt, {-offset, 0}, _transitionTime, std::move(callback));
}

Tween newMoveRight(UIRect* rt, float offset, float _transitionTime, InlineFunction<void()> callback) {
  return MoveBy("newMoveRight", rt, {offset, 0}, _transitionTime, std::move(callback));
}

Tween newMoveUp(UIRect* rt, float offset, float _transitionTime, InlineFunction<void()> callback) {
  return MoveBy("newMoveUp", rt, {0, offset}, _transitionTime, std::move(callback));
}

Tween newMoveDown(UIRect* rt, float offset, float _transitionTime, InlineFunction<void()> callback) {
  return MoveBy("newMoveDown", rt, {0, -offset}, _transitionTime, std::move(callback));
}

Tween newMoveAbsolute(UIRect* rt, Vector2 absoluteBottomLeftPos, float _transitionTime,
                      InlineFunction<void()> callback) {
  return MoveAnchors("newMoveAbsolute", rt, absoluteBottomLeftPos, absoluteBottomLeftPos + Vector2::one(),
                     _transitionTime, std::move(callback));
}

}  // namespace ExtensionMethods
