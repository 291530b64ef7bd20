#pragma once
// The engine module behind Tweens::*: a dense pool of live tweens, advanced
// from the frame loop's after-update hook. Use the Tweens functions; this
// header is for the tween folder itself.
//
// The pool is a vector ordered by id (ids only grow), so an id is found by
// binary search and a steady frame allocates nothing. Tweens started while
// the pool is being advanced wait in a side list and join it afterwards;
// ended tweens are only marked dead and swept out after the pass, so no
// callback ever runs from a slot that is being moved or destroyed.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/InlineFunction.h"
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"

class Component;
class SceneObject;

enum class TweenKind : uint8_t { Value, Scale, Move, MoveLocal, MoveLocalZ, Property, Call };

struct TweenSlot {
  int id = 0;
  TweenKind kind = TweenKind::Value;
  Ease ease = Ease::Linear;
  bool alive = true;
  bool begun = false;  // the delay is over and the start value read
  bool pingPong = false;
  bool ignoreTimeScale = false;
  bool owned = false;        // has an owner whose destruction drops the tween
  bool onUpdateSet = false;  // setOnUpdate ran while the on-update was running
  float delay = 0;
  float duration = 0;
  float elapsed = 0;
  float from = 0, to = 0;
  Vector3 from3, to3;
  Ref<SceneObject> owner;
  Ref<Component> target;                    // the transform or component a scale, move or property writes
  const TweenProperty* property = nullptr;  // how a Property tween reads and writes its target
  // Kept in place: setting a tween's callbacks allocates nothing.
  InlineFunction<void(float)> onUpdate;
  TweenCallback onComplete;
};

class TweenEngine : public EngineModule {
 public:
  // The module of the running engine, created on first use.
  static TweenEngine& Get();
  // The module if it exists (queries do not create it).
  static TweenEngine* Find();

  // A new tween with a fresh id; fill it in through the returned slot before
  // anything else touches the pool.
  TweenSlot& Start(TweenKind kind, SceneObject* owner, float duration);
  // The live tween with this id, or null.
  TweenSlot* Live(int id);

  void Cancel(int id, bool callOnComplete);
  void Cancel(SceneObject* owner);
  bool IsTweening(SceneObject* owner) const;
  int Count() const { return live_; }

  void Update(float deltaTime, float unscaledDeltaTime);
  void OnAfterUpdate(float deltaTime) override;

 private:
  void Step(TweenSlot& s, float dt);
  void Begin(TweenSlot& s);
  // Writes the tween at eased progress p (exactly the end value at 1).
  void Apply(TweenSlot& s, float p);
  void Report(TweenSlot& s, float value);
  void Finish(TweenSlot& s, bool callOnComplete);
  void Sweep();

  std::vector<TweenSlot> slots_;
  std::vector<TweenSlot> pending_;
  std::vector<TweenSlot> joining_;  // pending_ while it is moved into slots_
  int live_ = 0;
  int dead_ = 0;
  bool updating_ = false;
};
