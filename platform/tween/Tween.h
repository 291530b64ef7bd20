#pragma once
// The tween engine: values, scales and moves animated over time, and delayed
// calls, advanced once per frame (after OnFrame and the routines) in game time.
//
//   Tweens::Value(go, 0, 1, 0.5f).setEase(Ease::OutBack).setOnUpdate([](float v) { ... });
//
// Every start returns a Tween: a small handle holding the tween's id. Ids
// start at 1, are unique for the whole run and never reused, so a stale id
// never reaches a newer tween; id 0 names no tween (a default Tween). The
// setters look the live tween up by id and do nothing once it has ended, so
// they may be chained straight after the start.
//
// Semantics:
// - A tween does not move before the next tween update; its start value
//   (current scale or position) is read when it begins, after its delay.
// - A duration of 0 reaches the end value and runs the on-complete at the
//   next update (after its delay), so setters chained after the start apply.
// - Easing is applied to normalised time; overshooting curves (back,
//   elastic) are not clamped. A completing tween writes exactly its end value.
// - Ping-pong loops without end: from -> to -> from -> ..., each half over the
//   duration (the way back retraces the curve); its on-complete never runs.
// - A tween whose owner object has been destroyed is dropped without calling
//   back. Starting, cancelling and completing tweens from inside an on-update
//   or on-complete is safe: tweens started there begin advancing at the next
//   update, and a cancelled tween never calls back again.
// - Tweens keep running while their object is inactive. A ping-pong of
//   duration 0 holds its end value. Main thread only.
#include <functional>
#include <string_view>

#include "platform/core/InlineFunction.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Easing.h"

class Component;
class SceneObject;

// A tween's on-complete (and a delayed call): room for a callable that holds
// a caller's own InlineFunction<void()> and a few values beside it (a UI
// move's target and what to do after it), so neither goes to the heap.
using TweenCallback = InlineFunction<void(), 192>;

class Tween {
 public:
  Tween() = default;
  explicit Tween(int id) : id_(id) {}

  int id() const { return id_; }
  // Waiting out its delay or animating; false once completed or cancelled.
  bool IsRunning() const;

  Tween setEase(Ease ease) const;
  // A curve by its scene name ("ease-in-out-sine", "easeOutBack", ...). An
  // unknown name logs one error and leaves the curve as it was (linear unless
  // set before).
  Tween setEase(std::string_view name) const;
  // Seconds before the tween begins; only before it has begun.
  Tween setDelay(float seconds) const;
  Tween setLoopPingPong() const;
  // Value tweens pass the value; scale and move tweens the eased progress
  // (0 to 1, beyond for overshooting curves). Delayed calls never update.
  Tween setOnUpdate(InlineFunction<void(float)> onUpdate) const;
  Tween setOnComplete(TweenCallback onComplete) const;
  // Advance in real time, unaffected by Time::timeScale.
  Tween setIgnoreTimeScale(bool ignore = true) const;

  bool operator==(const Tween&) const = default;

 private:
  int id_ = 0;
};

// How a tween reads and writes a vector of a component the tween folder does
// not know (see Tweens::Animate).
struct TweenProperty {
  Vector3 (*read)(const Component& target);
  void (*write)(Component& target, const Vector3& value);
};

namespace Tweens {
// A float from `from` to `to`, reported through the on-update. A null owner
// makes a free-standing tween that only ends by itself or by id.
Tween Value(SceneObject* owner, float from, float to, float duration);
// Local scale of the object.
Tween Scale(SceneObject* owner, Vector3 to, float duration);
// World position of the object.
Tween Move(SceneObject* owner, Vector3 worldTo, float duration);
Tween MoveLocal(SceneObject* owner, Vector3 localTo, float duration);
// Only the local z coordinate; x and y stay free for others to change.
Tween MoveLocalZ(SceneObject* owner, float localZ, float duration);
// A vector of a component that this folder does not know (a UI rectangle's
// anchored position, say), read when the tween begins and written at each
// update through the property's two functions. The tween belongs to the
// component's object and ends when either is destroyed. `call` names the
// starting function in the error line a null target gives.
Tween Animate(Component* target, const TweenProperty& property, Vector3 to, float duration, const char* call);
// Runs fn after `delay` seconds (at the next update for 0). With an owner,
// it is dropped if the owner is destroyed first; the owner may be null.
Tween DelayedCall(SceneObject* owner, float delay, TweenCallback fn);

// Ends a tween. With callOnComplete its on-complete runs at once (when it
// has one and has not ended yet). Unknown or ended ids do nothing.
void Cancel(int id, bool callOnComplete = false);
// Ends every tween of the object, without on-completes.
void Cancel(SceneObject* owner);
// Whether the object has a tween that is waiting or animating.
bool IsTweening(SceneObject* owner);
bool IsTweening(int id);
// Tweens waiting or animating.
int Count();

// Advances every tween by one frame; the frame loop calls it after OnFrame.
// Tests may call it directly.
void Update(float deltaTime);
void Update(float deltaTime, float unscaledDeltaTime);
}  // namespace Tweens
