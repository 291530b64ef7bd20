#include "game/flow/AppTrackingTransparencyManager.h"

#include "game/flow/Live.h"
#include "platform/core/Log.h"
#include "platform/core/Report.h"
#include "platform/services/MainThreadDispatcher.h"
#include "platform/services/SocialSdk.h"

void StartupGate::MoveToGameInit() {
  functionMustCallFromMainThread = [this] { onGameReadyToInit.Invoke(); };
}

void StartupGate::OnFrame() {
  if (!functionMustCallFromMainThread) return;
  // Cleared before it runs, so a listener that asks again is not lost.
  auto action = std::move(functionMustCallFromMainThread);
  functionMustCallFromMainThread = nullptr;
  action();
}

Ref<AppTrackingTransparencyManager> AppTrackingTransparencyManager::Instance;

void AppTrackingTransparencyManager::OnCreate() {
  if (Live(Instance) && Instance.Get() != this) {
    Object::Destroy(this);
    return;
  }
  Instance = this;
}

void AppTrackingTransparencyManager::OnFirstFrame() { MoveToGameInit(); }

Ref<AppTrackingTransparencyManagerWithFacebook> AppTrackingTransparencyManagerWithFacebook::Instance;

void AppTrackingTransparencyManagerWithFacebook::OnCreate() {
  if (Live(Instance) && Instance.Get() != this) {
    Report::Error("Duplicate instance AppTrackingTransparencyManagerWithFacebook");
    Object::Destroy(this);
    return;
  }
  Instance = this;
  FacebookInit();
}

void AppTrackingTransparencyManagerWithFacebook::FacebookInit() {
  ISocialSdk& sdk = SocialSdk::Get();
  if (sdk.IsInitialized()) {
    Report::Error("Already initialized, signal an app activation App Event");
    sdk.ActivateApp();
    return;
  }
  // The completion arrives on one of the SDK's threads: hand it to the main
  // thread, and drop it if this gate is gone by then.
  Ref<AppTrackingTransparencyManagerWithFacebook> self(this);
  sdk.Init([self] {
    MainThreadDispatcher::Post([self] {
      if (auto* gate = Live(self)) gate->InitCallback();
    });
  });
}

void AppTrackingTransparencyManagerWithFacebook::InitCallback() {
  ISocialSdk& sdk = SocialSdk::Get();
  if (!sdk.IsInitialized()) {
    Log::Line("Failed to Initialize the Facebook SDK");
    return;
  }
  sdk.ActivateApp();
  MoveToGameInit();
}
