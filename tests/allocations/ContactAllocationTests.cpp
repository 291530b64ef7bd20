// Bodies starting and stopping to touch (trigger entries and exits, first
// contacts) make no heap allocation once the world has seen events like
// them, counted as the level benchmark counts them.
#include "bench/AllocationCount.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

namespace {
// Counts what it receives, without allocating.
class ContactCounter : public Component {
 public:
  void OnTriggerEntered(Collider*) override { ++enters; }
  void OnTriggerExited(Collider*) override { ++exits; }
  void OnContactBegin(const Collision& c) override {
    ++collisions;
    if (c.contactCount() > 0) ++withContacts;
  }
  int enters = 0, exits = 0, collisions = 0, withContacts = 0;
};

TEST_F(PhysicsTest, TouchingAndPartingAgainAllocatesNothing) {
  auto* zone = Object("zone", {0, 0, 0});
  zone->AddComponent<BoxCollider>([](BoxCollider& b) {
    b.SetSize({2, 2, 2});
    b.SetIsTrigger(true);
  });
  auto* zoneSide = zone->AddComponent<ContactCounter>();
  SceneObject* wall = Box("wall", {0, 0, 10}, {2, 2, 2}, 0);
  auto* wallSide = wall->AddComponent<ContactCounter>();
  SceneObject* mover = Box("mover", {10, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
  mover->GetComponent<Rigidbody>()->SetUseGravity(false);
  auto* moverSide = mover->AddComponent<ContactCounter>();
  // Into the zone, out of it, against the wall, away again.
  auto cycle = [&] {
    for (const Vector3& at : {Vector3{0, 0, 0}, Vector3{10, 0, 0}, Vector3{0, 0, 8.8f}, Vector3{10, 0, 0}}) {
      mover->transform()->SetPosition(at);
      mover->GetComponent<Rigidbody>()->SetVelocity(Vector3::zero());
      Steps(2);
    }
  };
  cycle();  // the first time grows the lists
  cycle();
  const long long made = AllocationsDuring([&] {
    for (int i = 0; i < 3; ++i) cycle();
  });
  EXPECT_EQ(made, 0);
  EXPECT_EQ(zoneSide->enters, 5);
  EXPECT_EQ(zoneSide->exits, 5);
  EXPECT_EQ(moverSide->enters, 5);
  EXPECT_EQ(wallSide->collisions, 5);
  EXPECT_EQ(moverSide->collisions, 5);
  EXPECT_EQ(moverSide->withContacts, 5);
}
}  // namespace
