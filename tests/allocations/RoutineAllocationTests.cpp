// Starting routines, awaiting frames, seconds, a condition and a child
// routine make no heap allocation once routines like them have run (their
// frames and the scheduler's entries are kept for reuse), counted as the
// level benchmark counts them.
#include <gtest/gtest.h>

#include "bench/AllocationCount.h"
#include "platform/core/Core.h"

namespace {
struct Stepper : Component {
  int ended = 0;
  int ticks = 0;
  Routine Child() {
    co_await NextFrame{};
    co_await WaitSeconds{0.05f};
  }
  Routine Parent() {
    co_await NextFrame{};
    auto ready = [this] { return ticks % 2 == 0; };
    co_await WaitUntil{ready};
    co_await Child();
    ++ended;
  }
};

TEST(RoutineAllocationTest, RoutinesLikeOnesThatRanBeforeAllocateNothing) {
  Engine::Reset();
  auto* stepper = SceneObject::Create("stepper")->AddComponent<Stepper>();
  auto round = [&] {
    for (int k = 0; k < 3; ++k) stepper->StartRoutine(stepper->Parent());
    for (int i = 0; i < 12; ++i) {
      ++stepper->ticks;
      Engine::Get().Frame(1.0f / 60.0f);
    }
  };
  round();  // the first time grows the lists and makes the frames
  round();
  const long long made = AllocationsDuring([&] {
    for (int i = 0; i < 3; ++i) round();
  });
  EXPECT_EQ(made, 0);
  EXPECT_EQ(stepper->ended, 15);
  Engine::Reset();
}
}  // namespace
