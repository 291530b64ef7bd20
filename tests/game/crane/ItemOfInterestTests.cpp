/*
 * Checks that an item goes back to the pose it had when its component was added, and at rest, once
 * it falls into a volume on the respawn layer or Respawn is called. Real bodies fall through real
 * volumes, and the state is read in the frame of the return, before gravity has built up speed
 * again. Other cases cover volumes on another layer, a weld that must survive, and an item without
 * a Rigidbody.
 */
#include "ItemTestSupport.h"
#include "game/crane/ItemOfInterest.h"
#include "platform/physics/Joint.h"

namespace {
bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) { return Vector3::Distance(a, b) <= tolerance; }

// Counts the physics steps really run, since a given number of 60 Hz frames does not hold a fixed
// number of 0.02 s steps.
class StepCounter : public Component {
 public:
  int count = 0;
  void OnPhysicsStep() override { ++count; }
};

class ItemOfInterestTest : public ItemSceneTest {
 protected:
  // A thrown, spinning crate over a respawn volume (layer 10) far below.
  SceneObject* ThrownItem(const Vector3& at, const Quaternion& rotation) {
    SceneObject* item = Box("crate", at, {0.5f, 0.5f, 0.5f}, Layers::ItemOfInterest);
    item->transform()->SetRotation(rotation);
    Rigidbody* rb = Body(item);
    rb->SetVelocity({2, 3, 0});
    rb->SetAngularVelocity({0, 4, 1});
    // Added last, because the component takes the pose at this moment as its spawn pose.
    item->AddComponent<ItemOfInterest>();
    return item;
  }
};

TEST_F(ItemOfInterestTest, FallingIntoARespawnVolumePutsItBackAtRest) {
  Volume("pit", {0, -10, 0}, {40, 2, 40}, Layers::Respawn);
  Frames(20);
  // Made mid-level: its spawn pose is the pose it was created with.
  const Vector3 spawn{1, 3, -2};
  const Quaternion spawnRot = Quaternion::Euler(15, 40, 0);
  SceneObject* item = ThrownItem(spawn, spawnRot);
  Rigidbody* rb = item->GetComponent<Rigidbody>();

  bool fell = false;
  int frames = 0;
  for (; frames < 300; ++frames) {
    Frames(1);
    // The item starts above 0, so being above 0 means a respawn only after it has been seen below
    // -5. The pit's top is at -9.
    fell = fell || item->transform()->position().y < -5;
    if (fell && item->transform()->position().y > 0) break;
  }
  ASSERT_TRUE(fell);
  ASSERT_LT(frames, 300) << "never respawned";
  EXPECT_TRUE(Near(item->transform()->position(), spawn));
  EXPECT_TRUE(item->transform()->rotation() == spawnRot);
  EXPECT_TRUE(Near(rb->velocity(), Vector3::zero()))
      << rb->velocity().x << " " << rb->velocity().y << " " << rb->velocity().z;
  EXPECT_TRUE(Near(rb->angularVelocity(), Vector3::zero()))
      << rb->angularVelocity().x << " " << rb->angularVelocity().y << " " << rb->angularVelocity().z;

  // The body itself was stopped: what follows is plain free fall from rest.
  auto* steps = item->AddComponent<StepCounter>();
  Frames(3);
  ASSERT_GE(steps->count, 1);
  const float t = 0.02f * static_cast<float>(steps->count);
  EXPECT_TRUE(Near(rb->velocity(), {0, -9.81f * t, 0}, 1e-3f)) << rb->velocity().y << " after " << steps->count;
  EXPECT_TRUE(Near(rb->angularVelocity(), Vector3::zero(), 1e-3f));
  const Vector3 p = item->transform()->position();
  EXPECT_TRUE(Near({p.x, 0, p.z}, {spawn.x, 0, spawn.z}, 1e-4f));
  // The tolerance is twice the free-fall distance, which leaves room for stepwise integration:
  // after two steps the body has dropped about 0.0118 m, and 0.0157 m is allowed.
  EXPECT_NEAR(p.y, spawn.y, 9.81f * t * t);
}

TEST_F(ItemOfInterestTest, OtherVolumesLeaveItAlone) {
  Volume("zone", {0, -10, 0}, {40, 2, 40}, Layers::Default);
  SceneObject* item = ThrownItem({0, 3, 0}, Quaternion::identity());
  Frames(180);
  // Three seconds of fall end far below the volume, so the item passed through it and was not put
  // back.
  EXPECT_LT(item->transform()->position().y, -20);
}

TEST_F(ItemOfInterestTest, ARespawnKeepsTheWeldToTheHook) {
  SceneObject* hook = Box("hook", {0, 5, 0}, {0.2f, 0.2f, 0.2f}, Layers::Default);
  // Kinematic, so the hook stays in place while the crate is welded to it and moved.
  hook->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetIsKinematic(true); });
  SceneObject* item = ThrownItem({0, 1, 0}, Quaternion::identity());
  Frames(2);
  item->transform()->SetPosition({0, 4.5f, 0});
  auto* weld =
      item->AddComponent<FixedJoint>([&](FixedJoint& j) { j.SetConnectedBody(hook->GetComponent<Rigidbody>()); });
  Frames(2);
  item->GetComponent<ItemOfInterest>()->Respawn();
  Frames(2);
  EXPECT_EQ(item->GetComponent<FixedJoint>(), weld);
  EXPECT_EQ(weld->connectedBody(), hook->GetComponent<Rigidbody>());
}

TEST_F(ItemOfInterestTest, WithoutARigidbodyItSaysSoAndStillMovesBack) {
  // Must exist before the component is added, because the message comes at that moment, before a
  // frame has run.
  LogCapture log;
  SceneObject* item = Box("loose", {0, 2, 0}, {1, 1, 1}, Layers::ItemOfInterest);
  auto* it = item->AddComponent<ItemOfInterest>();
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{"ItemOfInterest on 'loose' has no Rigidbody (rb); a respawn will not stop it"}));
  item->transform()->SetPosition({5, 5, 5});
  it->Respawn();
  EXPECT_TRUE(Near(item->transform()->position(), {0, 2, 0}));
}
}  // namespace
