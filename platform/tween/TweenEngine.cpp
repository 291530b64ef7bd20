#include "platform/tween/TweenEngine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace {

// Outside the module so ids stay unique across engine resets.
int gNextId = 1;

std::string Describe(int id, const Ref<SceneObject>& owner) {
  std::string text = "Tween " + std::to_string(id);
  if (SceneObject* go = owner.Get()) text += " on '" + go->name + "'";
  return text;
}

// A throwing callback is reported and the other tweens go on, as a failing
// component is in the frame loop.
template <class Fn>
void Guarded(int id, const Ref<SceneObject>& owner, const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Report::Error(Subject(Describe(id, owner)), what, std::string("failed: ") + e.what());
  } catch (...) {
    Report::Error(Subject(Describe(id, owner)), what, "failed");
  }
}

TweenSlot* FindLive(std::vector<TweenSlot>& list, int id) {
  auto it = std::lower_bound(list.begin(), list.end(), id, [](const TweenSlot& s, int v) { return s.id < v; });
  return (it != list.end() && it->id == id && it->alive) ? &*it : nullptr;
}

bool HasTarget(TweenKind kind) { return kind != TweenKind::Value && kind != TweenKind::Call; }

}  // namespace

TweenEngine& TweenEngine::Get() { return Engine::Get().Module<TweenEngine>(); }

TweenEngine* TweenEngine::Find() { return Engine::Get().FindModule<TweenEngine>(); }

TweenSlot& TweenEngine::Start(TweenKind kind, SceneObject* owner, float duration) {
  // Tweens started during a pass join after it, so they begin advancing at
  // the next update and never move the slots a callback is running from.
  std::vector<TweenSlot>& list = updating_ ? pending_ : slots_;
  TweenSlot& s = list.emplace_back();
  s.id = gNextId++;
  s.kind = kind;
  s.owned = owner != nullptr;
  s.owner = owner;
  s.duration = duration > 0 ? duration : 0;  // negative and NaN durations end at once
  ++live_;
  return s;
}

TweenSlot* TweenEngine::Live(int id) {
  if (id <= 0) return nullptr;
  if (TweenSlot* s = FindLive(slots_, id)) return s;
  return FindLive(pending_, id);
}

void TweenEngine::Cancel(int id, bool callOnComplete) {
  if (TweenSlot* s = Live(id)) Finish(*s, callOnComplete);
}

void TweenEngine::Cancel(SceneObject* owner) {
  if (!owner) return;
  for (auto* list : {&slots_, &pending_})
    for (TweenSlot& s : *list)
      if (s.alive && s.owned && s.owner.Get() == owner) Finish(s, false);
}

bool TweenEngine::IsTweening(SceneObject* owner) const {
  if (!owner) return false;
  for (auto* list : {&slots_, &pending_})
    for (const TweenSlot& s : *list)
      if (s.alive && s.owned && s.owner.Get() == owner) return true;
  return false;
}

void TweenEngine::OnAfterUpdate(float deltaTime) { Update(deltaTime, Time::unscaledDeltaTime()); }

void TweenEngine::Update(float deltaTime, float unscaledDeltaTime) {
  if (updating_) {
    Report::Error({"Tweens::Update"}, "", "called from inside a tween callback; ignored");
    return;
  }
  const float dt = deltaTime > 0 ? deltaTime : 0;
  const float unscaled = unscaledDeltaTime > 0 ? unscaledDeltaTime : 0;
  updating_ = true;
  // Index loop over the count at entry: new tweens go to pending_, so
  // slots_ neither grows nor moves during the pass.
  const size_t count = slots_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenSlot& s = slots_[i];
    if (s.alive) Step(s, s.ignoreTimeScale ? unscaled : dt);
  }
  Sweep();
  updating_ = false;
}

void TweenEngine::Step(TweenSlot& s, float dt) {
  if (s.owned) {
    SceneObject* go = s.owner.Get();
    if (!go || go->IsDestroyed()) return Finish(s, false);
  }
  if (HasTarget(s.kind)) {
    Component* target = s.target.Get();
    if (!target || target->IsDestroyed()) return Finish(s, false);
  }
  if (!s.begun) {
    s.delay -= dt;
    if (s.delay > 0) return;
    dt = -s.delay;  // what is left of this frame after the delay
    s.delay = 0;
    s.begun = true;
    Begin(s);
  }
  if (s.kind == TweenKind::Call) return Finish(s, true);

  s.elapsed += dt;
  if (s.pingPong) {
    // A zero-length loop has nowhere to go: it holds the end value.
    if (s.duration <= 0) return Apply(s, 1);
    const float period = 2 * s.duration;
    if (s.elapsed >= period) s.elapsed = std::fmod(s.elapsed, period);  // keeps float precision in endless loops
    const float u = s.elapsed <= s.duration ? s.elapsed / s.duration : (period - s.elapsed) / s.duration;
    return Apply(s, Evaluate(s.ease, u));
  }
  if (s.elapsed >= s.duration) {
    Apply(s, 1);
    if (s.alive) Finish(s, true);  // the on-update may have cancelled it
    return;
  }
  Apply(s, Evaluate(s.ease, s.elapsed / s.duration));
}

void TweenEngine::Begin(TweenSlot& s) {
  Component* target = s.target.Get();
  switch (s.kind) {
    case TweenKind::Scale: s.from3 = target->transform->localScale(); break;
    case TweenKind::Move: s.from3 = target->transform->position(); break;
    case TweenKind::MoveLocal: s.from3 = target->transform->localPosition(); break;
    case TweenKind::MoveLocalZ: s.from = target->transform->localPosition().z; break;
    case TweenKind::Property: s.from3 = s.property->read(*target); break;
    case TweenKind::Value:
    case TweenKind::Call: break;
  }
}

void TweenEngine::Apply(TweenSlot& s, float p) {
  // p == 1 writes the end value itself: a + (b - a) * 1 is not always b.
  if (s.kind == TweenKind::Value) return Report(s, p == 1 ? s.to : s.from + (s.to - s.from) * p);
  const Vector3 vector = p == 1 ? s.to3 : Vector3::LerpUnclamped(s.from3, s.to3, p);
  Component* target = s.target.Get();
  switch (s.kind) {
    case TweenKind::Scale: target->transform->SetLocalScale(vector); break;
    case TweenKind::Move: target->transform->SetPosition(vector); break;
    case TweenKind::MoveLocal: target->transform->SetLocalPosition(vector); break;
    case TweenKind::MoveLocalZ: {
      Vector3 local = target->transform->localPosition();
      local.z = p == 1 ? s.to : s.from + (s.to - s.from) * p;
      target->transform->SetLocalPosition(local);
      break;
    }
    case TweenKind::Property: s.property->write(*target, vector); break;
    case TweenKind::Value:
    case TweenKind::Call: return;
  }
  Report(s, p);
}

void TweenEngine::Report(TweenSlot& s, float value) {
  if (!s.onUpdate) return;
  // Called from a local so the callback may replace itself (setOnUpdate)
  // while it runs; moving a std::function does not allocate.
  InlineFunction<void(float)> fn = std::move(s.onUpdate);
  s.onUpdate = nullptr;
  s.onUpdateSet = false;
  Guarded(s.id, s.owner, "on-update", [&] { fn(value); });
  if (!s.onUpdateSet) s.onUpdate = std::move(fn);
}

void TweenEngine::Finish(TweenSlot& s, bool callOnComplete) {
  if (!s.alive) return;
  s.alive = false;
  --live_;
  // The slot itself is swept after the next pass; its on-update may be the
  // very callback running now, so it is not destroyed here.
  if (!callOnComplete || !s.onComplete) return;
  TweenCallback fn = std::move(s.onComplete);
  s.onComplete = nullptr;
  const int id = s.id;
  const Ref<SceneObject> owner = s.owner;
  // From here on s may be gone: the on-complete may start tweens.
  Guarded(id, owner, "on-complete", fn);
}

void TweenEngine::Sweep() {
  // Runs with updating_ still set: should a callback's captures start a
  // tween as they are destroyed, it goes to pending_, away from the vector
  // being erased.
  if (live_ != static_cast<int>(slots_.size() + pending_.size()))
    std::erase_if(slots_, [](const TweenSlot& s) { return !s.alive; });
  while (!pending_.empty()) {
    joining_.swap(pending_);
    for (TweenSlot& s : joining_)
      if (s.alive) slots_.push_back(std::move(s));
    joining_.clear();
  }
}
