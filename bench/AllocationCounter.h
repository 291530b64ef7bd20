#pragma once
// Counts heap allocations made by the whole program, so a benchmark can
// report how many a steady frame makes and a test can check that a path
// makes none. Include in exactly one .cpp of an executable: it replaces the
// global operator new. (Bullet allocates through malloc, which is not
// counted; it keeps its contact memory in pools.) The other files of the
// executable read the count through AllocationCount.h.
#include <cstdlib>
#include <new>

#include "AllocationCount.h"

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline void CountAllocation() {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  ++tAllocations;
  if (void (*hook)() = tAllocationHook) {
    tAllocationHook = nullptr;
    hook();
    tAllocationHook = hook;
  }
}

void* operator new(std::size_t size) {
  CountAllocation();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The no-throw forms too (std::stable_sort's buffer): a sanitizer's own
// operator new must not be paired with these free()s.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  CountAllocation();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
