#pragma once
// The frame loop and the owner of every scene object.
//
// One frame: pending OnFirstFrames; fixed steps from an accumulator (OnPhysicsStep,
// then each module's physics step); input; pending OnFirstFrames; OnFrame; routines;
// the after-update modules (tweens); OnAfterFrame; OnGuiPass; render; destruction
// of everything destroyed this frame; scene loads.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineModule.h"
#include "platform/core/SceneObject.h"

class BackgroundLoad;

class Engine {
 public:
  static Engine& Get();
  // Destroys every object, routine, module and registered scene: a fresh
  // engine, for tests and the app's shutdown.
  static void Reset();

  void Frame(float unscaledDeltaTime);
  bool inFrame() const { return inFrame_; }
  // Largest number of fixed steps one frame may run; a longer stall slows
  // the game down instead of spiralling.
  int maxFixedStepsPerFrame = 5;
  // How far this frame lies between the last fixed step and the next, 0..1
  // (the time left in the step accumulator over the step length).
  float fixedStepFraction() const;

  void DeliverApplicationPause(bool paused);
  void DeliverApplicationQuit();

  // The engine's module of type T, made on first use / null when none yet.
  // Each type has a slot of its own, so either is an array read.
  template <class T>
  T& Module() {
    if (T* found = FindModule<T>()) return *found;
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    const size_t slot = ModuleSlot<T>();
    if (moduleBySlot_.size() <= slot) moduleBySlot_.resize(slot + 1, nullptr);
    moduleBySlot_[slot] = &ref;
    modules_.push_back(std::move(owned));
    return ref;
  }
  template <class T>
  T* FindModule() {
    const size_t slot = ModuleSlot<T>();
    return slot < moduleBySlot_.size() ? static_cast<T*>(moduleBySlot_[slot]) : nullptr;
  }

  // Object bookkeeping (used by SceneObject, Component, SceneLoader).
  SceneObject* CreateObject(std::string name, Transform* parent);
  void OnComponentAttached(Component* c);
  void OnActiveChanged(SceneObject* root);
  void OnEnabledChanged(Component* c);
  void MarkDestroyed(SceneObject* go);
  void MarkDestroyed(Component* c);
  void DestroyAfter(SceneObject* go, float seconds);
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  size_t liveObjectCount() const;

  // While a scene or template is being built, OnCreate and OnEnabled wait until
  // the builder returns, so the builder's settings are in place first.
  void BeginBuild();
  void EndBuild();

  // Scenes (see SceneLoader for the public face).
  struct SceneInfo {
    std::string name;
    std::function<void()> build;
  };
  std::unordered_map<int, SceneInfo> scenes;
  int activeScene = -1;
  std::string activeSceneName;
  void RequestLoad(int buildIndex);
  std::shared_ptr<BackgroundLoad> RequestLoadAsync(int buildIndex);
  void LoadNow(int buildIndex);
  int backgroundLoadFrames = 4;

  std::unordered_map<std::string, std::function<SceneObject*(Transform*)>> templates;

 private:
  Engine() = default;
  void RunPendingStarts();
  void Call(Component* c, void (Component::*fn)());
  void AwakeAndEnable(Component* c);
  void Disable(Component* c);
  void FlushDestroyed();
  void FlushIfIdle();
  void DestroyNow(SceneObject* root);
  void UnloadScenes();
  void ProcessLoads();
  template <class Fn>
  void ForEachModule(Fn fn) {
    for (size_t i = 0; i < modules_.size(); ++i) fn(*modules_[i]);
  }

  std::vector<std::unique_ptr<SceneObject>> objects_;
  // A slot number for each module type, handed out as types are first asked for.
  static size_t NextModuleSlot();
  template <class T>
  static size_t ModuleSlot() {
    static const size_t slot = NextModuleSlot();
    return slot;
  }
  std::vector<std::unique_ptr<EngineModule>> modules_;  // in the order made
  std::vector<EngineModule*> moduleBySlot_;
  std::vector<Component*> phaseLists_[4];
  std::vector<Ref<Component>> pendingStart_;
  // One list per build in progress (a template built from an OnCreate is a
  // build inside a build, and wakes up before its Spawn returns).
  std::vector<std::vector<Ref<Component>>> pendingAwake_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  // What a flush is destroying, swapped with the queues: each keeps its room.
  std::vector<Ref<SceneObject>> destroyingRoots_;
  std::vector<Ref<Component>> destroyingComponents_;
  std::vector<SceneObject*> destroyingSubtree_;  // DestroyNow's (a flush runs one at a time)
  struct Delayed {
    Ref<SceneObject> object;
    double at;
  };
  std::vector<Delayed> delayed_;
  bool phaseListsDirty_ = false;
  int building_ = 0;
  bool inFrame_ = false;
  bool flushing_ = false;
  int callDepth_ = 0;
  double accumulator_ = 0;
  int pendingLoad_ = -1;
  std::vector<std::pair<std::shared_ptr<BackgroundLoad>, int>> asyncLoads_;
  // OnActiveChanged's lists, kept between calls and used as stacks (an
  // OnEnabled may show or hide another object, nesting the call).
  std::vector<SceneObject*> activeWalk_;
  std::vector<std::pair<SceneObject*, bool>> activeChanges_;
  friend class SceneObject;
};
