// An item's first weld to the claw's hook takes its place in the bodies'
// joint lists without a heap allocation: each body has room for a few joints
// from the moment it enters the world. Counted as the level benchmark counts
// them (the weld component itself is made before counting).
#include "bench/AllocationCount.h"
#include "platform/physics/Joint.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

namespace {
TEST_F(PhysicsTest, AnItemsFirstWeldJoinsTheWorldWithoutAnAllocation) {
  SceneObject* hook = Box("hook", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
  Rigidbody* hookBody = hook->GetComponent<Rigidbody>();
  hookBody->SetIsKinematic(true);
  SceneObject* first = Box("first", {0, 4, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
  SceneObject* second = Box("second", {0, 4, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
  Steps(2);
  // A weld made and let go before: the world's own lists have their room.
  FixedJoint* weld = first->AddComponent<FixedJoint>();
  weld->SetConnectedBody(hookBody);
  Steps(2);
  Object::Destroy(weld);
  Steps(2);
  first->SetActive(false);  // out of the way
  Steps(2);
  const float y = second->transform()->position().y;
  FixedJoint* next = second->AddComponent<FixedJoint>();  // made before counting
  next->SetConnectedBody(hookBody);
  const long long made = AllocationsDuring([&] { Steps(2); });
  EXPECT_EQ(made, 0);
  Steps(60);
  EXPECT_NEAR(second->transform()->position().y, y, 0.05f) << "held by the weld, not falling";
}
}  // namespace
