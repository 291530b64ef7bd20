/*
 * Slides a panel in or out and keeps its open flag, active state and attached sequence in step
 * with the move. TogglePanel settles a running move, records the new state and starts the next
 * one, whose completion reaches OnShown or OnHidden; these pass on or run the stored callback. A
 * callback may call TogglePanel again, so the shared move and toggleCallback are cleared before it
 * is invoked.
 */
#include "game/ui/UIPanel.h"

#include <string>
#include <utility>

#include "game/ui/UIAnimationSeqeunce.h"
#include "game/ui/UIMoves.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIRect.h"

Vector2 UIPanel::DirectionVector(Direction direction) {
  switch (direction) {
    case Direction::Up: return Vector2::up();
    case Direction::Down: return Vector2::down();
    case Direction::Left: return Vector2::left();
    case Direction::Right: return Vector2::right();
  }
  return Vector2::zero();
}

void UIPanel::OnCreate() { TakeRect(); }

bool UIPanel::TakeRect() {
  if (!rt) rt = GetComponent<UIRect>();
  return static_cast<bool>(rt);
}

void UIPanel::TogglePanel(bool show, InlineFunction<void()> callback) {
  TogglePanel(transitionTime, show, std::move(callback));
}

void UIPanel::ShowPanel() { TogglePanel(transitionTime, true); }

void UIPanel::HidePanel() { TogglePanel(transitionTime, false); }

void UIPanel::TogglePanel(float _transitionTime, bool show, InlineFunction<void()> callback) {
  if (isOpen == show) {
    if (callback) callback();
    return;
  }
  EndRunningMove();
  // The ended move's callback may itself have toggled the panel.
  if (isOpen == show) {
    if (callback) callback();
    return;
  }
  // State is written before the move starts because a zero-time move reaches OnShown or OnHidden
  // inside the call, and those take toggleCallback.
  isOpen = show;
  toggleCallback = std::move(callback);
  moveShows = show;
  Tween started;
  if (show) {
    sceneObject->SetActive(true);
    Opening.Invoke();
    started = Movement(showMovementDirection, _transitionTime, [self = Ref<UIPanel>(this)] {
      if (UIPanel* p = self.Get()) p->OnShown();
    });
  } else {
    // From wherever the anchors are.
    started = MovementSubFunc(hideDirection, _transitionTime, [self = Ref<UIPanel>(this)] {
      if (UIPanel* p = self.Get()) p->OnHidden();
    });
  }
  // A zero-time move has already finished (and its steps may have started
  // another toggle), so only a running tween is tracked.
  if (started.IsRunning()) move = started;
}

void UIPanel::EndRunningMove() {
  // Works on a copy with move already cleared, so a toggle made from the callback does not find
  // the old move and end it again.
  const Tween running = move;
  move = {};
  if (!running.IsRunning()) return;
  if (moveShows) {
    Tweens::Cancel(running.id(), false);
    // A show cancelled this way does not reach OnShown, so its callback is taken and released
    // here.
    InlineFunction<void()> callback = std::move(toggleCallback);
    toggleCallback = nullptr;
    if (callback) callback();
  } else {
    Tweens::Cancel(running.id(), true);  // runs OnHidden
  }
}

void UIPanel::OnShown() {
  move = {};
  InlineFunction<void()> callback = std::move(toggleCallback);
  toggleCallback = nullptr;
  if (UIAnimationSeqeunce* sequence = animationSeqeunce.Get()) {
    sequence->PlayAction(std::move(callback));
  } else if (callback) {
    callback();
  }
}

void UIPanel::OnHidden() {
  move = {};
  InlineFunction<void()> callback = std::move(toggleCallback);
  toggleCallback = nullptr;
  if (UIAnimationSeqeunce* sequence = animationSeqeunce.Get()) sequence->ResetObjects();
  sceneObject->SetActive(false);
  if (callback) callback();
}

Tween UIPanel::Movement(MovementDirection direction, float time, InlineFunction<void()> callback) {
  // Always from the same place, so a panel left off-centre by a cut-short
  // hide comes back right.
  if (TakeRect()) ExtensionMethods::newMoveAbsolute(rt.Get(), DirectionVector(direction.origin), 0);
  // With the default directions the anchors start at (0, 1)-(1, 2), and moving down by 1 ends at
  // (0, 0)-(1, 1), filling the parent. The two directions must be opposite for that to hold.
  return MovementSubFunc(direction.moveToDir, time, std::move(callback));
}

// Moves one parent unit from the current anchors: a show stopped with its lower edge at 0.4 and
// then hidden upwards ends at 1.4, still fully outside.
Tween UIPanel::MovementSubFunc(Direction direction, float time, InlineFunction<void()> callback) {
  if (!TakeRect()) {
    Report::Error({"UIPanel", sceneObject}, "", "has no UIRect on its object (rt); it cannot move");
    if (callback) callback();
    return {};
  }
  UIRect* r = rt.Get();
  Tween started;
  switch (direction) {
    case Direction::Up: started = ExtensionMethods::newMoveUp(r, 1, time, std::move(callback)); break;
    case Direction::Down: started = ExtensionMethods::newMoveDown(r, 1, time, std::move(callback)); break;
    case Direction::Left: started = ExtensionMethods::newMoveLeft(r, 1, time, std::move(callback)); break;
    case Direction::Right: started = ExtensionMethods::newMoveRight(r, 1, time, std::move(callback)); break;
  }
  // A zero-time move has returned an empty tween, so there is nothing to ease.
  if (time != 0) started.setEase(easingCurve);
  return started;
}
