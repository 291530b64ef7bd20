#pragma once
// The start-up gates: each raises its scene event onGameReadyToInit once the
// game may go on, always from its own per-frame update on the main thread
// (never from inside a callback). A scene carries one of the two variants.
//
// AppTrackingTransparencyManager raises it on its first frame.
// AppTrackingTransparencyManagerWithFacebook first starts the social SDK,
// signals an app activation and raises it in the first frame after the SDK
// reports it is initialised.
#include <functional>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

// What both variants share: the event and the pending action that carries it
// into the next per-frame update.
class StartupGate : public Component {
 public:
  SceneEvent onGameReadyToInit;

  void OnFrame() override;

 protected:
  // Makes raising onGameReadyToInit the pending action (replacing any).
  void MoveToGameInit();

 private:
  std::function<void()> functionMustCallFromMainThread;
};

class AppTrackingTransparencyManager : public StartupGate {
 public:
  void OnCreate() override;
  void OnFirstFrame() override;

 protected:
  static Ref<AppTrackingTransparencyManager> Instance;
};

class AppTrackingTransparencyManagerWithFacebook : public StartupGate {
 public:
  void OnCreate() override;

 protected:
  static Ref<AppTrackingTransparencyManagerWithFacebook> Instance;

 private:
  void FacebookInit();
  // Runs on the main thread: the SDK's completion is handed over to the
  // next frame before it gets here.
  void InitCallback();
};
