#pragma once
// A subsystem the frame loop drives (physics, input, tweens, rendering,
// audio, storage). Modules are created on first use through
// Engine::Get().Module<T>() and live until the engine is reset.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void OnFrameBegin() {}
  // Once per fixed step, after every OnPhysicsStep: step and dispatch.
  virtual void OnPhysicsStep(float /*step*/) {}
  // Input and pointer events, before OnFrame.
  virtual void OnInput() {}
  // After OnFrame and the routines, before OnAfterFrame (the tween engine).
  virtual void OnAfterUpdate(float /*deltaTime*/) {}
  // After OnAfterFrame and OnGuiPass, just before OnRender: poses for drawing.
  virtual void OnBeforeRender() {}
  virtual void OnRender() {}
  // After end-of-frame destruction and scene loads.
  virtual void OnFrameEnd() {}
  // A load has replaced the scenes (only objects kept across loads are
  // left) and the new one is about to be built: state that belongs to a
  // scene starts afresh here.
  virtual void OnScenesUnloaded() {}
  virtual void OnSceneLoaded(int /*buildIndex*/) {}
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnAppQuit() {}
};
