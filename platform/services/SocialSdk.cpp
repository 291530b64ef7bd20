/*
 * Completes each Init in one of two ways: on its own thread after a real-time delay, or from a
 * list that Advance checks against game time. The mutex guards the thread list and the stop flag;
 * the game-time list has no lock and belongs to the main thread.
 */
#include "platform/services/SocialSdk.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Time.h"
#include "platform/services/ServicesModule.h"

#ifdef __EMSCRIPTEN__
// A page has no threads to spare: initialises complete on the main thread, in
// the frames, after game time.
bool LocalSocialSdk::followGameTimeByDefault = true;
#else
bool LocalSocialSdk::followGameTimeByDefault = false;
#endif

LocalSocialSdk::~LocalSocialSdk() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Taken out under the lock but joined after it, because a waiting thread must get the mutex
    // back before it can leave wait_for.
    threads.swap(pending_);
  }
  cancel_.notify_all();
  for (auto& t : threads) t.join();
}

void LocalSocialSdk::Init(std::function<void()> onInitComplete) {
  initCalls_.fetch_add(1);
  const auto delay = std::chrono::duration<double>(initDelaySeconds > 0 ? initDelaySeconds : 0);
  // Copied now, so changing the setting later does not affect an initialise already under way.
  const bool fail = failInit;
  if (followGameTime) {
    due_.push_back(Due{Time::unscaledTime() + std::max(initDelaySeconds, 0.0), fail, std::move(onInitComplete)});
    return;
  }
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  pending_.emplace_back([this, delay, fail, done = std::move(onInitComplete)] {
    {
      std::unique_lock wait(mutex_);
      // True means the destructor asked to stop, so the callback is skipped; false means the delay
      // ran out.
      if (cancel_.wait_for(wait, delay, [&] { return stopping_; })) return;
    }
    // Set before the callback so that it sees the result. The lock is already released, so the
    // callback may call Init again.
    if (!fail) initialized_.store(true);
    if (done) done();
  });
}

void LocalSocialSdk::Advance() {
  const double now = Time::unscaledTime();
  // In the order they were started; a completion may start another.
  std::vector<Due> ready;
  // Due entries leave the list before any callback runs, since a callback may add to it. Started
  // at 10.0 with a 0.25 delay, an entry stays at 10.2 and completes in the first frame at 10.25 or
  // later.
  std::erase_if(due_, [&](Due& d) {
    if (d.at > now) return false;
    ready.push_back(std::move(d));
    return true;
  });
  for (Due& d : ready) {
    if (!d.fail) initialized_.store(true);
    if (d.done) d.done();
  }
}

void LocalSocialSdk::WaitForInit() {
  while (!due_.empty()) {
    std::vector<Due> ready;
    ready.swap(due_);
    for (Due& d : ready) {
      if (!d.fail) initialized_.store(true);
      if (d.done) d.done();
    }
  }
  // A callback may have started another thread before its own was joined, so this repeats until
  // the list comes back empty.
  for (;;) {
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(mutex_);
      threads.swap(pending_);
    }
    if (threads.empty()) return;
    for (auto& t : threads) t.join();
  }
}

ISocialSdk& SocialSdk::Get() {
  ServicesModule::Ensure();  // its completions are handed over once per frame
  auto& sdk = Slot();
  if (!sdk) sdk = std::make_unique<LocalSocialSdk>();
  return *sdk;
}

// Installing an SDK directly also brings in the module, so Advance is called without anyone using
// Get.
void SocialSdk::Adopt(ISocialSdk&) { ServicesModule::Ensure(); }

void SocialSdk::Advance() {
  // With no SDK installed, or one of another type, the cast gives null and nothing happens.
  if (auto* local = dynamic_cast<LocalSocialSdk*>(Installed())) local->Advance();
}
