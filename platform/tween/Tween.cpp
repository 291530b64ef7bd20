/*
 * Public face of the tween engine: start functions create a slot in TweenEngine and fill in what
 * the engine's Start does not know, then hand back a Tween holding only the slot's id. Each setter
 * looks the slot up again by that id and returns the same handle, so chaining works even after the
 * tween has ended. Queries and cancels go through Find and treat a missing engine as having no
 * tweens.
 */
#include "platform/tween/Tween.h"

#include <string>

#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenEngine.h"

namespace {

// Use the pointer at once and do not keep it: slots live in vectors, and starting or sweeping
// tweens can move them.
TweenSlot* LiveSlot(int id) {
  TweenEngine* engine = TweenEngine::Find();
  return engine ? engine->Live(id) : nullptr;
}

// A scale or move needs something to write; without it the call is a
// mistake of the caller, reported once, and no tween starts.
Tween StartOn(TweenKind kind, SceneObject* owner, Component* target, const char* call, float duration,
              const Vector3& to) {
  if (!target) {
    Report::Error(std::string("Tweens::") + call + ": no object given (null); no tween started");
    // The empty handle has id 0, which is never live, so setters chained after a failed start do
    // nothing.
    return {};
  }
  TweenSlot& s = TweenEngine::Get().Start(kind, owner, duration);
  s.target = target;
  s.to3 = to;
  return Tween(s.id);
}

}  // namespace

bool Tween::IsRunning() const { return LiveSlot(id_) != nullptr; }

// On a running tween the next update applies the new curve to the same elapsed time, so the value
// can jump: halfway, linear to InQuad goes from 0.5 to 0.25.
Tween Tween::setEase(Ease ease) const {
  if (TweenSlot* s = LiveSlot(id_)) s->ease = ease;
  return *this;
}

Tween Tween::setEase(std::string_view name) const {
  TweenSlot* s = LiveSlot(id_);
  if (!s) return *this;
  if (!EaseFromName(name, s->ease)) {
    std::string where = "Tween " + std::to_string(id_);
    if (SceneObject* go = s->owner.Get()) where += " on '" + go->name + "'";
    Report::Error(where + ": unknown easing curve '" + std::string(name) + "'; keeping " +
                  std::string(EaseName(s->ease)));
  }
  return *this;
}

Tween Tween::setDelay(float seconds) const {
  // Replaces what is left of the wait rather than adding to it. Negative and NaN values fail the
  // comparison and become 0.
  if (TweenSlot* s = LiveSlot(id_); s && !s->begun) s->delay = seconds > 0 ? seconds : 0;
  return *this;
}

Tween Tween::setLoopPingPong() const {
  if (TweenSlot* s = LiveSlot(id_)) s->pingPong = true;
  return *this;
}

Tween Tween::setOnUpdate(InlineFunction<void(float)> onUpdate) const {
  if (TweenSlot* s = LiveSlot(id_)) {
    s->onUpdate = std::move(onUpdate);
    // The engine takes the callback out of the slot while it runs and puts it back afterwards
    // unless this flag is set, so a replacement made from inside the callback survives.
    s->onUpdateSet = true;
  }
  return *this;
}

Tween Tween::setOnComplete(TweenCallback onComplete) const {
  // For a delayed call this slot field is the function itself, so setting it replaces the call.
  if (TweenSlot* s = LiveSlot(id_)) s->onComplete = std::move(onComplete);
  return *this;
}

Tween Tween::setIgnoreTimeScale(bool ignore) const {
  if (TweenSlot* s = LiveSlot(id_)) s->ignoreTimeScale = ignore;
  return *this;
}

namespace Tweens {

Tween Value(SceneObject* owner, float from, float to, float duration) {
  TweenSlot& s = TweenEngine::Get().Start(TweenKind::Value, owner, duration);
  s.from = from;
  s.to = to;
  return Tween(s.id);
}

Tween Scale(SceneObject* owner, Vector3 to, float duration) {
  return StartOn(TweenKind::Scale, owner, owner ? owner->transform() : nullptr, "Scale", duration, to);
}

Tween Move(SceneObject* owner, Vector3 worldTo, float duration) {
  return StartOn(TweenKind::Move, owner, owner ? owner->transform() : nullptr, "Move", duration, worldTo);
}

Tween MoveLocal(SceneObject* owner, Vector3 localTo, float duration) {
  return StartOn(TweenKind::MoveLocal, owner, owner ? owner->transform() : nullptr, "MoveLocal", duration, localTo);
}

Tween MoveLocalZ(SceneObject* owner, float localZ, float duration) {
  Tween tween = StartOn(TweenKind::MoveLocalZ, owner, owner ? owner->transform() : nullptr, "MoveLocalZ", duration, {});
  // This kind animates the scalar from and to, not to3, hence the empty vector passed above.
  if (TweenSlot* s = LiveSlot(tween.id())) s->to = localZ;
  return tween;
}

Tween Animate(Component* target, const TweenProperty& property, Vector3 to, float duration, const char* call) {
  Tween tween = StartOn(TweenKind::Property, target ? target->sceneObject : nullptr, target, call, duration, to);
  // Only the address is stored, and the engine reads and writes through it at later updates, so
  // the property must outlive the tween.
  if (TweenSlot* s = LiveSlot(tween.id())) s->property = &property;
  return tween;
}

Tween DelayedCall(SceneObject* owner, float delay, TweenCallback fn) {
  TweenSlot& s = TweenEngine::Get().Start(TweenKind::Call, owner, 0);
  s.delay = delay > 0 ? delay : 0;
  s.onComplete = std::move(fn);
  return Tween(s.id);
}

void Cancel(int id, bool callOnComplete) {
  if (TweenEngine* engine = TweenEngine::Find()) engine->Cancel(id, callOnComplete);
}

void Cancel(SceneObject* owner) {
  if (TweenEngine* engine = TweenEngine::Find()) engine->Cancel(owner);
}

bool IsTweening(SceneObject* owner) {
  TweenEngine* engine = TweenEngine::Find();
  return engine && engine->IsTweening(owner);
}

bool IsTweening(int id) { return LiveSlot(id) != nullptr; }

int Count() {
  TweenEngine* engine = TweenEngine::Find();
  return engine ? engine->Count() : 0;
}

// Both clocks get the same step, so setIgnoreTimeScale makes no difference here.
void Update(float deltaTime) { Update(deltaTime, deltaTime); }

void Update(float deltaTime, float unscaledDeltaTime) { TweenEngine::Get().Update(deltaTime, unscaledDeltaTime); }

}  // namespace Tweens
