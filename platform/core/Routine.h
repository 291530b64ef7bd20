#pragma once
// Timed routines: C++20 coroutines started on a component that suspend at
// waits and are resumed by the frame loop once per frame, after OnFrame.
//
//   Routine Boot() {
//     for (int i = 0; i < 6; ++i) co_await NextFrame{};
//     co_await WaitSeconds{1.f};
//     co_await LoadSomething();          // waits for another routine
//   }
//   StartRoutine(Boot());
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/core/Coroutine.h"

class Component;

struct NextFrame {};
struct WaitSeconds {
  float seconds = 0;
};
struct WaitRealSeconds {
  float seconds = 0;
};
namespace Routines {
uint64_t StoreCondition(std::function<bool()> condition);
}
// Waits until the condition holds (checked once per frame). The condition is
// kept by the scheduler and the wait holds only its number, so the wait itself
// is trivially destructible: GCC 12 may destroy the temporaries of a co_await
// expression twice. For the same reason, name a lambda that captures by value
// before the co_await instead of writing it inside the expression:
//   auto ready = [this, name] { return IsReady(name); };
//   co_await WaitUntil{ready};
class WaitUntil {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, WaitUntil>>>
  WaitUntil(F&& condition) : id_(Routines::StoreCondition(std::function<bool()>(std::forward<F>(condition)))) {}
  uint64_t id() const { return id_; }

 private:
  uint64_t id_;
};

// Names a started routine; 0 is none.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

struct RoutineWait {
  enum Kind { None, Frame, Seconds, Realtime, Until, Other } kind = None;
  double until = 0;
  int64_t yieldFrame = 0;
  uint64_t other = 0;
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  template <class Wait>
  struct Awaiter {
    promise_type* promise;
    Wait wait;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    Awaiter<NextFrame> await_transform(NextFrame w) { return {this, w}; }
    Awaiter<WaitSeconds> await_transform(WaitSeconds w) { return {this, w}; }
    Awaiter<WaitRealSeconds> await_transform(WaitRealSeconds w) { return {this, w}; }
    Awaiter<WaitUntil> await_transform(WaitUntil w) { return {this, w}; }
    Awaiter<RoutineHandle> await_transform(RoutineHandle w) { return {this, w}; }
    Awaiter<Routine> await_transform(Routine&& w) { return {this, std::move(w)}; }
    // Frames are kept for reuse by size, so starting a routine allocates
    // nothing once one of its size has ended.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// The scheduler the frame loop drives. Everything runs on the main thread.
namespace Routines {
RoutineHandle Start(Component* owner, Routine routine);
void Stop(RoutineHandle handle);
void StopAll(const Component* owner);
bool IsRunning(RoutineHandle handle);
// The routine being resumed right now, if any.
RoutineHandle Current();
// Resumes every routine whose wait is over. Called once per frame.
void Tick();
// Drops every routine without resuming it (engine reset).
void Clear();
int Count();

// Used by the awaiters: returns false when the wait is already over and
// the routine should go on without suspending.
bool Suspend(Routine::promise_type& promise, const NextFrame&);
bool Suspend(Routine::promise_type& promise, const WaitSeconds&);
bool Suspend(Routine::promise_type& promise, const WaitRealSeconds&);
bool Suspend(Routine::promise_type& promise, const WaitUntil&);
bool Suspend(Routine::promise_type& promise, const RoutineHandle&);
bool Suspend(Routine::promise_type& promise, Routine&);
}  // namespace Routines

template <class Wait>
bool Routine::Awaiter<Wait>::await_suspend(Handle) noexcept {
  return Routines::Suspend(*promise, wait);
}
