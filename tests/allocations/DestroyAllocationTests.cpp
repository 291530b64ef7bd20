// Destroying makes no heap allocation once something was destroyed before:
// a component (a claw's weld let go) and an object with its children (a
// popped item), again and again, as the level benchmark counts them. The
// queues a flush works through keep their room from flush to flush.
#include <gtest/gtest.h>

#include "bench/AllocationCount.h"
#include "platform/core/Core.h"

namespace {
struct Weld : Component {
  int* count = nullptr;
  void OnDestroyed() override { ++*count; }
};

TEST(DestroyAllocationTest, DestroyingAgainAllocatesNothing) {
  Engine::Reset();
  SceneObject* item = SceneObject::Create("item");
  int destroyed = 0;
  for (int round = 0; round < 4; ++round) {
    // Made before counting: only the destroying is counted.
    Weld* weld = item->AddComponent<Weld>();
    weld->count = &destroyed;
    SceneObject* popped = SceneObject::Create("popped");
    SceneObject::Create("part", popped->transform())->AddComponent<Weld>()->count = &destroyed;
    Engine::Get().Frame(1.0f / 60.0f);
    const long long made = AllocationsDuring([&] {
      Object::Destroy(weld);
      Object::Destroy(popped);
      Engine::Get().Frame(1.0f / 60.0f);
    });
    if (round > 0) {
      EXPECT_EQ(made, 0) << "round " << round;
    }
    EXPECT_EQ(destroyed, 2 * (round + 1));
    EXPECT_EQ(SceneObject::Find("popped"), nullptr);
  }
  Engine::Reset();
}
}  // namespace
