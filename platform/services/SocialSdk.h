#pragma once
// The social-network SDK as the game sees it: is-initialised, initialise
// with a completion callback, signal an app activation.
//
// Like a real SDK, the completion runs on one of the SDK's own threads. The
// game must not touch its objects there: post the work to the
// MainThreadDispatcher and let the next frame run it.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/services/InstalledService.h"

class ISocialSdk {
 public:
  virtual ~ISocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  // Starts the SDK; `onInitComplete` (may be empty) runs when it has
  // finished, successfully or not, on another thread.
  virtual void Init(std::function<void()> onInitComplete) = 0;
  virtual void ActivateApp() = 0;
};

// The SDK of this build: no network, an initialise that completes on a
// thread of its own after `initDelaySeconds` of real time. With
// `followGameTime` (headless runs) it completes after that much unscaled game
// time instead, on the main thread at the start of a frame, so a run with a
// fixed frame time does the same on every machine however fast it boots.
class LocalSocialSdk : public ISocialSdk {
 public:
  LocalSocialSdk() = default;
  ~LocalSocialSdk() override;  // cancels pending initialises (their callbacks never run)
  LocalSocialSdk(const LocalSocialSdk&) = delete;
  LocalSocialSdk& operator=(const LocalSocialSdk&) = delete;

  bool IsInitialized() const override { return initialized_.load(); }
  void Init(std::function<void()> onInitComplete) override;
  void ActivateApp() override { activations_.fetch_add(1); }

  int ActivationCount() const { return activations_.load(); }
  int InitCount() const { return initCalls_.load(); }
  // Blocks until every initialise started so far has run its callback (on
  // game time: runs those still waiting, now).
  void WaitForInit();
  // On game time: completes the initialises whose time has come. The
  // services call it once per frame.
  void Advance();

  // What `followGameTime` starts as (the app sets it for headless runs).
  static bool followGameTimeByDefault;

  // Settings, read when Init is called.
  double initDelaySeconds = 0.25;
  bool failInit = false;  // the initialise completes but the SDK stays uninitialised
  bool followGameTime = followGameTimeByDefault;

 private:
  std::atomic<bool> initialized_{false};
  std::atomic<int> activations_{0};
  std::atomic<int> initCalls_{0};

  std::mutex mutex_;
  std::condition_variable cancel_;
  bool stopping_ = false;
  std::vector<std::thread> pending_;
  struct Due {
    double at;  // unscaled game time
    bool fail;
    std::function<void()> done;
  };
  std::vector<Due> due_;  // game time: main thread only
};

// The SDK the game talks to; a LocalSocialSdk unless one is installed.
class SocialSdk : public InstalledService<SocialSdk, ISocialSdk> {
 public:
  static ISocialSdk& Get();
  static void Shutdown() { Uninstall(); }
  // Moves a local SDK on game time along (see LocalSocialSdk::Advance).
  static void Advance();

 private:
  friend class InstalledService<SocialSdk, ISocialSdk>;
  static void Adopt(ISocialSdk& sdk);
};
