#pragma once
// A behaviour attached to a scene object. The engine calls the virtuals in
// the usual order: OnCreate, OnEnabled, OnFirstFrame (before the first frame the
// component is enabled), OnPhysicsStep per physics step, OnFrame, OnAfterFrame,
// OnGuiPass, OnDisabled, OnDestroyed; trigger and collision calls from physics;
// application pause and quit.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class SceneObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  SceneObject* sceneObject = nullptr;
  Transform* transform = nullptr;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }
  bool started() const { return started_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::string& name() const;

  // Timed routines run on this component; they stop when it is destroyed or
  // its object deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  virtual void OnCreate() {}
  virtual void OnEnabled() {}
  virtual void OnFirstFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnAfterFrame() {}
  virtual void OnGuiPass() {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnAppQuit() {}
  virtual void OnTriggerEntered(Collider* /*other*/) {}
  virtual void OnTriggerExited(Collider* /*other*/) {}
  virtual void OnContactBegin(const Collision& /*collision*/) {}

  // Which per-frame virtuals the concrete type overrides (filled in by
  // AddComponent), so the frame loop only calls what does work.
  enum Phase : uint8_t { kPhysicsStep = 1, kFrame = 2, kAfterFrame = 4, kGuiPass = 8 };
  uint8_t phases = 0;

 private:
  friend class SceneObject;
  friend class Engine;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // between OnEnabled and OnDisabled
  bool destroyed_ = false;
  bool startQueued_ = false;
};

template <class T>
uint8_t OverriddenPhases() {
  uint8_t p = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), decltype(&Component::OnPhysicsStep)>)
    p |= Component::kPhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::OnFrame), decltype(&Component::OnFrame)>) p |= Component::kFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnAfterFrame), decltype(&Component::OnAfterFrame)>)
    p |= Component::kAfterFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnGuiPass), decltype(&Component::OnGuiPass)>) p |= Component::kGuiPass;
  return p;
}
