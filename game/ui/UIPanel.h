#pragma once
// A panel the size of its parent that slides in from one side of the screen
// and out to another, by anchored moves of one parent unit. It keeps an
// open/closed flag, raises Opening when a show starts, plays its attached
// sequence once it has arrived and hides the sequence's elements once it
// has left.
//
// A toggle that reverses a move still running ends that move first: an
// unfinished hide completes at once (sequence reset, object deactivated,
// its caller released); an unfinished show stops where it is and releases
// its caller without playing the sequence. Left to overlap, the finishing
// hide would deactivate a panel that had been shown again.
#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/InlineFunction.h"
#include "platform/math/Vector2.h"
#include "platform/tween/Tween.h"

class UIRect;
class UIAnimationSeqeunce;

class UIPanel : public Component {
 public:
  // In anchor space, x to the right and y upwards.
  enum class Direction { Up = 0, Down = 1, Left = 2, Right = 3 };
  static Vector2 DirectionVector(Direction direction);

  struct MovementDirection {
    // The side the panel enters from, and the direction it moves in. The
    // default enters from above, so a panel whose scene leaves it unset still
    // ends on screen.
    Direction origin = Direction::Up;
    Direction moveToDir = Direction::Down;
  };

  // Played after each show, reset after each hide; may be empty.
  Ref<UIAnimationSeqeunce> animationSeqeunce;
  MovementDirection showMovementDirection;
  Direction hideDirection = Direction::Up;
  float transitionTime = 0.3f;
  Ease easingCurve = Ease::InOutBack;
  // Whether the panel counts as shown; flips when a toggle starts.
  bool isOpen = true;
  Ref<UIRect> rt;
  // Raised when a show starts.
  Callback<> Opening;

  float TransitionTime() const { return transitionTime; }

  // Shows or hides over the panel's own transitionTime.
  void TogglePanel(bool show, InlineFunction<void()> callback = {});
  // callback (may be empty) runs once, when the toggle is over: at once when
  // the panel already is as asked, else after the move (and, for a show,
  // when the attached sequence releases it).
  void TogglePanel(float _transitionTime, bool show, InlineFunction<void()> callback = {});
  void ShowPanel();
  void HidePanel();

  void OnCreate() override;

 private:
  Tween Movement(MovementDirection direction, float time, InlineFunction<void()> callback);
  Tween MovementSubFunc(Direction direction, float time, InlineFunction<void()> callback);
  void OnShown();
  void OnHidden();
  void EndRunningMove();
  bool TakeRect();

  // The timed move of the toggle in progress, and its caller's callback.
  Tween move;
  bool moveShows = false;
  InlineFunction<void()> toggleCallback;
};
