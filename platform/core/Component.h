#pragma once
// A behaviour attached to a game object. The engine calls the virtuals in
// the usual order: Awake, OnEnable, Start (before the first frame the
// component is enabled), FixedUpdate per physics step, Update, LateUpdate,
// OnGUI, OnDisable, OnDestroy; trigger and collision calls from physics;
// application pause and quit.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject* gameObject = nullptr;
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
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

  // Which per-frame virtuals the concrete type overrides (filled in by
  // AddComponent), so the frame loop only calls what does work.
  enum Phase : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kOnGUI = 8 };
  uint8_t phases = 0;

 private:
  friend class GameObject;
  friend class Engine;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // between OnEnable and OnDisable
  bool destroyed_ = false;
  bool startQueued_ = false;
};

template <class T>
uint8_t OverriddenPhases() {
  uint8_t p = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>) p |= Component::kFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) p |= Component::kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>) p |= Component::kLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnGUI), decltype(&Component::OnGUI)>) p |= Component::kOnGUI;
  return p;
}
