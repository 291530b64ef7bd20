#pragma once
// The count of heap allocations the whole program has made (and each thread
// has), and the ways a benchmark or a test reads it. The count moves only in an executable that
// replaces operator new with AllocationCounter.h's (in one of its .cpp files).
#include <atomic>

inline std::atomic<long long> gAllocations{0};
// The same, made by the calling thread.
inline thread_local long long tAllocations = 0;
// Called for each allocation the calling thread makes while set (a
// benchmark telling where a frame's allocations come from); an allocation
// the hook makes itself is not passed to it again.
inline thread_local void (*tAllocationHook)() = nullptr;

// The heap allocations fn makes on the calling thread (a frame's, where fn
// runs a frame; what other threads do meanwhile, such as the analytics
// writer putting lines on disk, is theirs, not the frame's).
template <class Fn>
long long AllocationsDuring(Fn&& fn) {
  const long long before = tAllocations;
  fn();
  return tAllocations - before;
}

// The timed loop of a benchmark (a benchmark::State): runs step once per
// iteration and reports the heap allocations it made per iteration under the
// counter name.
template <class State, class Step>
void TimeCountingAllocations(State& state, const char* counter, Step&& step) {
  long long allocations = 0, iterations = 0;
  for (auto _ : state) {
    allocations += AllocationsDuring(step);
    ++iterations;
  }
  state.counters[counter] = iterations ? static_cast<double>(allocations) / static_cast<double>(iterations) : 0.0;
}
