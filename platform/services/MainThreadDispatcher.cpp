/*
 * Keeps posted callbacks in one mutex-guarded list, which Drain swaps out whole and runs on the
 * caller's thread.
 */
#include "platform/services/MainThreadDispatcher.h"

#include <mutex>
#include <vector>

namespace {
struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> actions;
};
Queue& TheQueue() {
  // Built on first use, so posting works even during static initialisation.
  static Queue q;
  return q;
}
}  // namespace

void MainThreadDispatcher::Post(std::function<void()> action) {
  // Calling an empty std::function throws, which would cut a Drain short.
  if (!action) return;
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.actions.push_back(std::move(action));
}

int MainThreadDispatcher::Drain() {
  std::vector<std::function<void()>> batch;
  {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    batch.swap(q.actions);
  }
  // Run outside the lock so an action may post again.
  for (auto& action : batch) action();
  return static_cast<int>(batch.size());
}

size_t MainThreadDispatcher::PendingCount() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return q.actions.size();
}

void MainThreadDispatcher::Clear() {
  // Destroying a callback destroys its captures, and one that posts from its destructor would
  // deadlock on the held mutex.
  std::vector<std::function<void()>> dropped;  // destroyed after the lock is released
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  dropped.swap(q.actions);
}
