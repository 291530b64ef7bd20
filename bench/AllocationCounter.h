#pragma once
// Counts heap allocations made by the whole program, so a benchmark can
// report how many a steady frame makes. Include in exactly one .cpp of a
// benchmark executable: it replaces the global operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<long long> gAllocations{0};

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// The timed loop: runs step once per iteration and reports the heap
// allocations it made per iteration under the counter name.
template <class Step>
void TimeCountingAllocations(benchmark::State& state, const char* counter, Step&& step) {
  long long allocations = 0, iterations = 0;
  for (auto _ : state) {
    const long long before = gAllocations.load();
    step();
    allocations += gAllocations.load() - before;
    ++iterations;
  }
  state.counters[counter] = iterations ? static_cast<double>(allocations) / static_cast<double>(iterations) : 0.0;
}
