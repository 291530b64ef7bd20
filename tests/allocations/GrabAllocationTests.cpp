// A grab makes no heap allocation for the item's record of what the claw did
// with it: the record is made with the item, not at its first grab. Counted
// as the level benchmark counts them.
#include <gtest/gtest.h>

#include <vector>

#include "bench/AllocationCount.h"
#include "game/crane/ItemOfInterest.h"
#include "game/objectives/ClawHandled.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {
TEST(GrabAllocationTest, AnItemsClawRecordIsMadeWithItSoItsFirstGrabAllocatesNothing) {
  Engine::Reset();
  SceneObject* item = SceneObject::Create("barrel");
  item->AddComponent<Rigidbody>();
  item->AddComponent<BoxCollider>();
  item->AddComponent<ItemOfInterest>();
  ClawHandled* record = ClawHandled::Find(item);
  ASSERT_NE(record, nullptr) << "the record is made with the item";
  EXPECT_FALSE(record->everHeld);
  EXPECT_FALSE(ClawHandled::PlacedByClaw(item));
  SceneObject* truck = SceneObject::Create("truck");
  Rigidbody* hook = SceneObject::Create("hook", truck->transform())->AddComponent<Rigidbody>();
  const std::vector<Ref<Rigidbody>> claw{Ref<Rigidbody>(hook)};
  for (int grab = 0; grab < 3; ++grab) {
    const long long made = AllocationsDuring([&] {
      ClawHandled* held = ClawHandled::Of(item);
      held->Held(truck, claw);
      held->LetGo();
    });
    EXPECT_EQ(made, 0) << "grab " << grab;
  }
  EXPECT_EQ(ClawHandled::Of(item), record) << "one record an item";
  EXPECT_TRUE(record->everHeld);
  EXPECT_TRUE(ClawHandled::PlacedByClaw(item));
  Engine::Reset();
}
}  // namespace
