/*
 * Owns the scene objects and drives them through their lives: creation, waking, first frame, the
 * per-frame phases, destruction and scene loads. Attaching a component files it in the phase lists
 * and either wakes it or parks it until the build in progress ends; waking queues its first frame,
 * and Frame then calls it phase by phase. Destroying only flags and queues, and a flush frees
 * later: at the end of a frame, or outside one once no engine call or build is running. Flags on
 * each component keep its callbacks paired and unrepeated, whichever path reaches them.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Report.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"

namespace {
// Null until the first Get. Reset clears it last, so a destructor it runs that calls Get finds the
// old engine instead of making a new one.
Engine* instance = nullptr;

template <class Fn>
void Guarded(const Component* c, Fn fn) {
  // A failing component is reported and the frame goes on, as the usual
  // engine does; the failing call's remaining steps do not run.
  try {
    fn();
  } catch (const std::exception& e) {
    Report::Error(e.what());
  } catch (...) {
    Report::Error("Unknown error in a component of '" + (c && c->sceneObject ? c->sceneObject->name : std::string()) +
                  "'");
  }
}

// Lists parents before their children. DestroyNow depends on this order: it walks the list
// backwards to free children first.
void CollectSubtree(SceneObject* go, std::vector<SceneObject*>& out) {
  out.push_back(go);
  for (Transform* child : go->transform()->children()) CollectSubtree(child->sceneObject, out);
}
}  // namespace

Engine& Engine::Get() {
  if (!instance) {
    instance = new Engine();
    // Room to queue what a frame destroys (a claw's weld, a popped item),
    // so destroying makes no allocation.
    for (auto* queue : {&instance->destroyQueue_, &instance->destroyingRoots_}) queue->reserve(64);
    instance->destroyingSubtree_.reserve(64);
    for (auto* queue : {&instance->destroyComponentQueue_, &instance->destroyingComponents_}) queue->reserve(64);
  }
  return *instance;
}

void Engine::Reset() {
  if (!instance) {
    TimeState::Get() = {};
    return;
  }
  Engine* e = instance;
  // Tear down quietly: no OnDisabled/OnDestroyed calls into half-dead scenes.
  Routines::Clear();
  for (auto& list : e->phaseLists_) list.clear();
  // Everything is flagged destroyed before anything is freed, so a MarkDestroyed made during the
  // teardown returns at once and queues nothing.
  std::vector<std::unique_ptr<SceneObject>> objects = std::move(e->objects_);
  for (auto& go : objects) {
    go->destroyed_ = true;
    for (auto& c : go->components_) c->destroyed_ = true;
  }
  // Children before parents, so parents never point at freed children.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    Transform* t = (*it)->transform();
    if (t->parent()) std::erase(t->parent()->children_, t);
    t->parent_ = nullptr;
    it->reset();
  }
  e->modules_.clear();
  e->moduleBySlot_.clear();
  SceneLoader::sceneLoaded().Clear();
  delete e;
  instance = nullptr;
  TimeState::Get() = {};
  Application::ClearQuitRequest();
}

// The transform is put in directly, not through OnComponentAttached, so it joins no phase list and
// gets no OnCreate. The object is stamped with the current scene; one made while activeScene is
// still -1 keeps that mark and is passed over by UnloadScenes.
SceneObject* Engine::CreateObject(std::string name, Transform* parent) {
  auto go = std::unique_ptr<SceneObject>(new SceneObject());
  SceneObject* raw = go.get();
  raw->name = std::move(name);
  raw->scene_ = activeScene;
  auto t = std::make_unique<Transform>();
  t->sceneObject = raw;
  t->transform = t.get();
  raw->transform_ = t.get();
  raw->components_.push_back(std::move(t));
  objects_.push_back(std::move(go));
  if (parent) {
    raw->transform_->parent_ = parent;
    parent->children_.push_back(raw->transform_);
    raw->layer = parent->sceneObject->layer;
  }
  raw->RefreshActiveInHierarchy();
  return raw;
}

// With 0.015 s in the accumulator and a step of 0.02 s this gives 0.75. The clamp also covers an
// accumulator just below zero, which the slack in Frame's step loop can leave.
float Engine::fixedStepFraction() const {
  const float step = TimeState::Get().fixedDeltaTime;
  return step > 0 ? std::clamp(static_cast<float>(accumulator_ / step), 0.0f, 1.0f) : 0.0f;
}

size_t Engine::liveObjectCount() const {
  return static_cast<size_t>(
      std::count_if(objects_.begin(), objects_.end(), [](const auto& go) { return !go->destroyed_; }));
}

// Bit i of phases puts the component in list i: 0 physics step, 1 frame, 2 after-frame, 3 GUI
// pass. A value of 5 (bits 0 and 2) joins the physics and after-frame lists. The lists hold raw
// pointers, so a flush must clear a component out of them before freeing it.
void Engine::OnComponentAttached(Component* c) {
  for (int i = 0; i < 4; ++i)
    if (c->phases & (1 << i)) phaseLists_[i].push_back(c);
  if (building_ > 0) {
    pendingAwake_.back().push_back(c);
    return;
  }
  if (c->sceneObject->activeInHierarchy()) AwakeAndEnable(c);
}

// Guarded catches what the callback throws, so the depth comes back down; a count left raised
// would hold off flushes outside a frame. With nested calls the outermost one does the flushing.
void Engine::Call(Component* c, void (Component::*fn)()) {
  ++callDepth_;
  Guarded(c, [&] { (c->*fn)(); });
  --callDepth_;
  FlushIfIdle();
}

void Engine::FlushIfIdle() {
  // Outside a frame, destruction happens as soon as no engine call or build
  // is in progress, so a component destroying itself in OnCreate is never freed
  // under the caller.
  if (!inFrame_ && !flushing_ && callDepth_ == 0 && building_ == 0 &&
      (!destroyQueue_.empty() || !destroyComponentQueue_.empty()))
    FlushDestroyed();
}

// OnCreate runs once, even for a component that is disabled on an active object; OnEnabled waits
// for enabled_. The conditions are tested again after OnCreate because it may have disabled or
// destroyed the component or hidden its object. startQueued_ keeps one that is switched off and on
// again from entering pendingStart_ twice.
void Engine::AwakeAndEnable(Component* c) {
  if (c->destroyed_ || !c->sceneObject->activeInHierarchy()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    Call(c, &Component::OnCreate);
  }
  if (c->enabled_ && !c->onEnableCalled_ && !c->destroyed_ && c->sceneObject->activeInHierarchy()) {
    c->onEnableCalled_ = true;
    Call(c, &Component::OnEnabled);
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      pendingStart_.push_back(c);
    }
  }
}

// onEnableCalled_ pairs each OnDisabled with an earlier OnEnabled. It is cleared before the call,
// so a handler that disables or hides its own component does not get a second OnDisabled.
void Engine::Disable(Component* c) {
  if (!c->onEnableCalled_) return;
  c->onEnableCalled_ = false;
  Call(c, &Component::OnDisabled);
}

// Must be matched by an EndBuild: until building_ is back to zero, newly attached components stay
// asleep and flushes outside a frame are held back.
void Engine::BeginBuild() {
  ++building_;
  pendingAwake_.emplace_back();
}

void Engine::EndBuild() {
  if (building_ == 0) return;
  // The list is taken and the build closed before anything wakes. A component that one of these
  // OnCreates attaches therefore wakes at once, or joins the enclosing build's list if there is
  // one, instead of growing the list being walked.
  std::vector<Ref<Component>> built = std::move(pendingAwake_.back());
  pendingAwake_.pop_back();
  --building_;
  // Everything the builder made wakes up now, in creation order. Nothing is
  // freed until every OnCreate has run, even if one destroys its own object.
  ++callDepth_;
  for (auto& ref : built) {
    Component* c = ref.Get();
    if (c && !c->destroyed_) AwakeAndEnable(c);
  }
  --callDepth_;
  FlushIfIdle();
}

// Works in two passes: first the flags of the whole subtree are refreshed, then the components of
// objects whose flag flipped are told, so a handler sees the hierarchy already settled. Each call
// uses the part of the shared lists above its starting size and cuts back to it: if the outer call
// holds entries 0 to 2, a nested one starts at 3 and shrinks the list to 3 again.
void Engine::OnActiveChanged(SceneObject* root) {
  const size_t walkStart = activeWalk_.size();
  CollectSubtree(root, activeWalk_);
  const size_t changesStart = activeChanges_.size();
  for (size_t i = walkStart; i < activeWalk_.size(); ++i) {
    SceneObject* go = activeWalk_[i];
    bool before = go->activeInHierarchy_;
    go->RefreshActiveInHierarchy();
    if (before != go->activeInHierarchy_) activeChanges_.push_back({go, go->activeInHierarchy_});
  }
  activeWalk_.resize(walkStart);
  const size_t changesEnd = activeChanges_.size();
  for (size_t k = changesStart; k < changesEnd; ++k) {
    const auto [go, nowActive] = activeChanges_[k];  // by index: a nested call may grow the list
    // The size is read afresh on each turn because a handler may attach components to this object.
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->destroyed_ || c == go->transform_) continue;
      if (nowActive) {
        // During a build nothing wakes here; the built components are already waiting for
        // EndBuild.
        if (building_ == 0) AwakeAndEnable(c);
      } else {
        Disable(c);
        Routines::StopAll(c);
      }
    }
  }
  activeChanges_.resize(changesStart);
}

// On an inactive object the change needs no call now, as AwakeAndEnable reads enabled_ when the
// object is shown. A component a builder switches off before it has woken gets OnCreate from
// EndBuild but no OnEnabled.
void Engine::OnEnabledChanged(Component* c) {
  if (!c->sceneObject->activeInHierarchy() || (building_ > 0 && !c->awoken_)) return;
  if (c->enabled_)
    AwakeAndEnable(c);
  else
    Disable(c);
}

void Engine::MarkDestroyed(SceneObject* go) {
  if (go->destroyed_) return;
  // Walked, not listed: marking makes no allocation (and may run inside a
  // flush, whose lists are in use).
  auto mark = [](auto& self, SceneObject* g) -> void {
    g->destroyed_ = true;
    for (auto& c : g->components_) c->destroyed_ = true;
    for (Transform* child : g->transform()->children()) self(self, child->sceneObject);
  };
  mark(mark, go);
  // Just the root is queued, since DestroyNow collects the subtree again. A child destroyed
  // earlier has its own entry ahead of this one and is detached by the time its parent's turn
  // comes.
  destroyQueue_.push_back(go);
  FlushIfIdle();
}

void Engine::MarkDestroyed(Component* c) {
  if (c->destroyed_) return;
  if (c == c->sceneObject->transform_) {
    Report::Error({"Transform", c->sceneObject}, "", "can't be destroyed; destroy the object instead");
    return;
  }
  c->destroyed_ = true;
  destroyComponentQueue_.push_back(c);
  FlushIfIdle();
}

// Frame checks the due time once a frame against t.time, which grows by the scaled deltaTime, so a
// timeScale of 0 holds the destruction off.
void Engine::DestroyAfter(SceneObject* go, float seconds) { delayed_.push_back({go, Time::preciseTime() + seconds}); }

void Engine::DestroyNow(SceneObject* root) {
  // Only a flush calls this, and flushes do not nest: the kept list is free.
  std::vector<SceneObject*>& subtree = destroyingSubtree_;
  subtree.clear();
  CollectSubtree(root, subtree);
  // Disabling, OnDestroyed and freeing are separate passes over the subtree, so an OnDestroyed
  // handler can still reach the other objects being destroyed with it.
  for (SceneObject* go : subtree) {
    for (auto& c : go->components_) {
      if (c.get() == go->transform_) continue;
      Routines::StopAll(c.get());
      Disable(c.get());
    }
  }
  for (SceneObject* go : subtree)
    for (auto& c : go->components_)
      if (c.get() != go->transform_ && c->awoken_) Call(c.get(), &Component::OnDestroyed);
  phaseListsDirty_ = true;
  // Free children first; detach each from its parent as it goes.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    SceneObject* go = *it;
    Transform* t = go->transform_;
    if (t->parent_) std::erase(t->parent_->children_, t);
    t->parent_ = nullptr;
    // Entries are nulled, not erased, which keeps the others at their indexes; RunPhase skips
    // nulls, and FlushDestroyed sweeps them out in one go at its end.
    for (auto& c : go->components_)
      for (auto& list : phaseLists_) std::replace(list.begin(), list.end(), c.get(), static_cast<Component*>(nullptr));
    auto found = std::find_if(objects_.begin(), objects_.end(), [go](const auto& o) { return o.get() == go; });
    if (found != objects_.end()) found->reset();
  }
  subtree.clear();
}

void Engine::FlushDestroyed() {
  if (flushing_) return;
  flushing_ = true;
  // Destruction may destroy more (OnDestroyed handlers); loop until quiet.
  while (!destroyComponentQueue_.empty() || !destroyQueue_.empty()) {
    // Swapped, not moved: a moved-from queue would lose its room, and the
    // next destroy (a claw's weld let go) would allocate it again.
    std::vector<Ref<Component>>& components = destroyingComponents_;
    components.swap(destroyComponentQueue_);
    // Single components go before whole objects, so one queued by itself is already out of
    // components_ when its object is destroyed.
    for (auto& ref : components) {
      Component* c = ref.Get();
      if (!c) continue;
      SceneObject* go = c->sceneObject;
      Routines::StopAll(c);
      Disable(c);
      if (c->awoken_) Call(c, &Component::OnDestroyed);
      for (auto& list : phaseLists_) std::replace(list.begin(), list.end(), c, static_cast<Component*>(nullptr));
      phaseListsDirty_ = true;
      std::erase_if(go->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    components.clear();
    std::vector<Ref<SceneObject>>& roots = destroyingRoots_;
    roots.swap(destroyQueue_);
    for (auto& ref : roots)
      if (SceneObject* go = ref.Get()) DestroyNow(go);
    roots.clear();
  }
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& p) { return !p; });
  if (phaseListsDirty_) {
    for (auto& list : phaseLists_) std::erase(list, static_cast<Component*>(nullptr));
    phaseListsDirty_ = false;
  }
  flushing_ = false;
}

// Indexed against a live size, so a component woken by another's OnFirstFrame starts in the same
// pass. Frame calls this again after physics and input, so what those woke has its OnFirstFrame
// before the OnFrame phase.
void Engine::RunPendingStarts() {
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].Get();
    if (!c || c->destroyed_ || c->started_) continue;
    // Cleared before the active check: a component that is off now leaves the queue, and
    // AwakeAndEnable can queue it again later.
    c->startQueued_ = false;
    if (!c->isActiveAndEnabled()) continue;  // starts when next enabled
    c->started_ = true;
    Call(c, &Component::OnFirstFrame);
  }
  pendingStart_.clear();
}

namespace {
// The count is fixed at the start, so components attached during the phase wait for the list's
// next run. One that has woken but not had its OnFirstFrame is skipped.
template <class Fn>
void RunPhase(std::vector<Component*>& list, Fn fn) {
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c && c->isActiveAndEnabled() && c->started()) Guarded(c, [&] { fn(c); });
  }
}
}  // namespace

// The counter outlives Reset, so a type keeps its slot for the life of the program and a new
// engine merely fills its own array again.
size_t Engine::NextModuleSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

void Engine::Frame(float unscaledDeltaTime) {
  auto& t = TimeState::Get();
  inFrame_ = true;
  float unscaled = std::clamp(unscaledDeltaTime, 0.f, t.maximumDeltaTime);
  t.unscaledDeltaTime = unscaled;
  t.deltaTime = unscaled * t.timeScale;
  t.time += t.deltaTime;
  t.unscaledTime += unscaled;
  // Takes the raw delta, so realtime keeps up through a stall that the clamp cuts short for the
  // other clocks.
  t.realtime += unscaledDeltaTime;
  ++t.frameCount;

  ForEachModule([](EngineModule& m) { m.OnFrameBegin(); });
  RunPendingStarts();

  // With a step of 0.02 s, a 0.05 s frame on an empty accumulator runs two steps and carries 0.01
  // s over to the next frame.
  accumulator_ += t.deltaTime;
  int steps = 0;
  // A hair of slack so 1/60-second frames and 0.02-second steps do not drift
  // through float round-off.
  while (accumulator_ + 1e-7 >= t.fixedDeltaTime && steps < maxFixedStepsPerFrame) {
    t.inFixed = true;
    t.fixedTime += t.fixedDeltaTime;
    RunPhase(phaseLists_[0], [](Component* c) { c->OnPhysicsStep(); });
    const float step = t.fixedDeltaTime;
    ForEachModule([step](EngineModule& m) { m.OnPhysicsStep(step); });
    t.inFixed = false;
    accumulator_ -= t.fixedDeltaTime;
    ++steps;
  }
  // After a run of the most steps allowed, a backlog of more than one step is dropped. With 5
  // steps of 0.02 s, a 0.3 s frame simulates 0.1 s and forgets the other 0.2 s.
  if (steps == maxFixedStepsPerFrame && accumulator_ > t.fixedDeltaTime) accumulator_ = 0;

  ForEachModule([](EngineModule& m) { m.OnInput(); });
  RunPendingStarts();
  RunPhase(phaseLists_[1], [](Component* c) { c->OnFrame(); });
  Routines::Tick();
  const float dt = t.deltaTime;
  ForEachModule([dt](EngineModule& m) { m.OnAfterUpdate(dt); });
  RunPhase(phaseLists_[2], [](Component* c) { c->OnAfterFrame(); });
  RunPhase(phaseLists_[3], [](Component* c) { c->OnGuiPass(); });
  ForEachModule([](EngineModule& m) { m.OnBeforeRender(); });
  ForEachModule([](EngineModule& m) { m.OnRender(); });

  // inFrame_ is still set, so MarkDestroyed only queues here and the flush below does the freeing.
  // Entries whose object went some other way are dropped by the same erase.
  for (auto& d : delayed_)
    if (d.object && t.time >= d.at) {
      MarkDestroyed(d.object.Get());
      d.object.Reset();
    }
  std::erase_if(delayed_, [](const Delayed& d) { return !d.object; });
  FlushDestroyed();
  ProcessLoads();
  // Cleared before OnFrameEnd, so a module that destroys something or requests a load there has it
  // done at once.
  inFrame_ = false;
  ForEachModule([](EngineModule& m) { m.OnFrameEnd(); });
}

void Engine::DeliverApplicationPause(bool paused) {
  // Going to the background, components speak first so the modules (the
  // preferences store, analytics) save what they wrote; coming back, the
  // modules wake first.
  if (!paused) ForEachModule([](EngineModule& m) { m.OnAppPause(false); });
  // Targets are gathered as Refs first, because a handler may create or destroy objects and change
  // the lists being walked.
  std::vector<Ref<Component>> targets;
  for (auto& go : objects_)
    if (go && !go->destroyed_ && go->activeInHierarchy_)
      for (auto& c : go->components_)
        if (c->isActiveAndEnabled()) targets.push_back(c.get());
  for (auto& r : targets)
    if (Component* c = r.Get()) Guarded(c, [&] { c->OnAppPause(paused); });
  if (paused) ForEachModule([](EngineModule& m) { m.OnAppPause(true); });
}

// Unlike a pause, this also reaches woken components that are disabled or hidden. Modules come
// last, after the components have had their say.
void Engine::DeliverApplicationQuit() {
  std::vector<Ref<Component>> targets;
  for (auto& go : objects_)
    if (go && !go->destroyed_)
      for (auto& c : go->components_)
        if (c->awoken_ && !c->destroyed_) targets.push_back(c.get());
  for (auto& r : targets)
    if (Component* c = r.Get()) Guarded(c, [&] { c->OnAppQuit(); });
  ForEachModule([](EngineModule& m) { m.OnAppQuit(); });
}

// Inside a frame the load waits for ProcessLoads. There is one slot, so the last request made in a
// frame wins.
void Engine::RequestLoad(int buildIndex) {
  if (!scenes.count(buildIndex)) {
    Report::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
    return;
  }
  if (inFrame_)
    pendingLoad_ = buildIndex;
  else
    LoadNow(buildIndex);
}

// Returns null for an unregistered scene, so callers must check. Even when asked for outside a
// frame, the load is carried out by a later Frame.
std::shared_ptr<BackgroundLoad> Engine::RequestLoadAsync(int buildIndex) {
  if (!scenes.count(buildIndex)) {
    Report::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
    return nullptr;
  }
  auto op = std::make_shared<BackgroundLoad>();
  op->buildIndex = buildIndex;
  asyncLoads_.push_back({op, 0});
  return op;
}

void Engine::ProcessLoads() {
  if (pendingLoad_ >= 0) {
    int index = pendingLoad_;
    // Emptied before loading, so a load requested while the new scene is being built is kept for
    // the next frame.
    pendingLoad_ = -1;
    LoadNow(index);
  }
  if (asyncLoads_.empty()) return;
  // One background load at a time, oldest first.
  auto& [op, frames] = asyncLoads_.front();
  ++frames;
  // With backgroundLoadFrames at 4, progress reads 0.3, 0.6 and 0.9 over three frames and the
  // scene loads on the fourth. A value of 1 loads at once and never reaches the division by zero.
  if (frames < backgroundLoadFrames) {
    op->progress = std::min(0.9f, 0.9f * frames / static_cast<float>(backgroundLoadFrames - 1));
    return;
  }
  // The builder may request another background load and grow asyncLoads_, so the operation is
  // copied out and its entry removed before LoadNow; op and frames must not be used after the
  // erase.
  auto done = op;
  asyncLoads_.erase(asyncLoads_.begin());
  LoadNow(done->buildIndex);
  done->progress = 1;
  done->isDone = true;
  done->completed.Invoke();
}

void Engine::UnloadScenes() {
  bool wasInFrame = inFrame_;
  // Without this, MarkDestroyed could flush at each root and shrink objects_ in the middle of the
  // walk.
  inFrame_ = true;  // queue only; flush once below
  for (size_t i = 0; i < objects_.size(); ++i) {
    SceneObject* go = objects_[i].get();
    if (go && !go->destroyed_ && !go->transform_->parent_ && go->scene_ != -1) MarkDestroyed(go);
  }
  FlushDestroyed();
  inFrame_ = wasInFrame;
}

void Engine::LoadNow(int buildIndex) {
  auto it = scenes.find(buildIndex);
  if (it == scenes.end()) {
    Report::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
    return;
  }
  UnloadScenes();
  // A scene starts on a whole fixed step, whatever the frames before it
  // left over: its physics steps fall on the same frames after any other.
  accumulator_ = 0;
  ForEachModule([](EngineModule& m) { m.OnScenesUnloaded(); });
  // Set before the build, because CreateObject stamps new objects with it.
  activeScene = buildIndex;
  activeSceneName = it->second.name;
  // A copy, so the running builder survives a change to its own entry in scenes.
  auto build = it->second.build;
  BeginBuild();
  try {
    build();
  } catch (const std::exception& e) {
    Report::Error(Subject::Named("Scene", activeSceneName), "", std::string("failed to build: ") + e.what());
  }
  // Runs after a reported build failure too, which closes the build and wakes what was made.
  // OnCreate and OnEnabled are thus done before the modules and sceneLoaded listeners hear of the
  // scene, while OnFirstFrame waits for the next frame.
  EndBuild();
  ForEachModule([buildIndex](EngineModule& m) { m.OnSceneLoaded(buildIndex); });
  SceneLoader::sceneLoaded().Invoke(buildIndex);
}
