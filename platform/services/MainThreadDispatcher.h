#pragma once
// Hand-over to the main thread. Work that arrives on another thread (an
// SDK's completion, say) is posted here and runs in the next Drain(), which
// the engine calls once per frame on the main thread.
#include <cstddef>
#include <functional>

class MainThreadDispatcher {
 public:
  // Any thread. An empty action is ignored.
  static void Post(std::function<void()> action);
  // Main thread: runs, in order, every action posted before this call.
  // Actions posted while draining wait for the next Drain. Returns how many ran.
  static int Drain();
  static size_t PendingCount();
  // Drops everything pending (tests, shutdown).
  static void Clear();
};
