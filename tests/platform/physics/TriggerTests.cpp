#include "PhysicsTestSupport.h"

namespace {
// A body with no gravity that the test moves by hand (teleports).
SceneObject* Mover(const std::string& name, const Vector3& at, int layer = Layers::ItemOfInterest) {
  SceneObject* go = SceneObject::Create(name);
  go->transform()->SetPosition(at);
  go->layer = layer;
  go->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.5f, 0.5f, 0.5f}); });
  go->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetUseGravity(false); });
  return go;
}
void MoveTo(SceneObject* go, const Vector3& at) { go->transform()->SetPosition(at); }
}  // namespace

TEST_F(PhysicsTest, TwoEnterOneLeaves) {
  ContactRecorder* zone = Volume("zone", {0, 0, 0}, {4, 4, 4});
  SceneObject* a = Mover("a", {10, 0, 0});
  SceneObject* b = Mover("b", {-10, 0, 0});
  auto* aSide = a->AddComponent<ContactRecorder>();
  Steps(1);
  MoveTo(a, {0.5f, 0, 0});
  Steps(1);
  MoveTo(b, {-0.5f, 0, 0});
  Steps(2);
  MoveTo(a, {10, 0, 0});
  Steps(2);
  EXPECT_EQ(zone->log, (std::vector<std::string>{"Enter:a", "Enter:b", "Exit:a"}));
  // The other side hears about it too.
  EXPECT_EQ(aSide->log, (std::vector<std::string>{"Enter:zone", "Exit:zone"}));
}

TEST_F(PhysicsTest, ALayerChangeInsideIsJudgedWhenItLeaves) {
  ContactRecorder* zone = Volume("zone", {0, 0, 0}, {4, 4, 4});
  SceneObject* item = Mover("item", {10, 0, 0}, Layers::ItemOfInterest);
  Steps(1);
  MoveTo(item, {0, 0, 0});
  Steps(1);
  item->layer = Layers::GrabbedObject;
  Steps(3);
  EXPECT_EQ(zone->log, (std::vector<std::string>{"Enter:item"}));  // the change itself reports nothing
  MoveTo(item, {10, 0, 0});
  Steps(1);
  EXPECT_EQ(zone->log, (std::vector<std::string>{"Enter:item", "Exit:item"}));
  EXPECT_EQ(zone->exitLayers, (std::vector<int>{Layers::GrabbedObject}));
}

TEST_F(PhysicsTest, ALayerTheMatrixSeparatesLeavesAtOnce) {
  // With the volume's layer and the new layer set not to collide, the pair
  // ends when the layer changes, and the exit carries the new layer.
  LayerCollision::Ignore(Layers::Respawn, Layers::GrabbedObject);
  ContactRecorder* zone = Volume("zone", {0, 0, 0}, {4, 4, 4}, Layers::Respawn);
  SceneObject* item = Mover("item", {0, 0, 0}, Layers::ItemOfInterest);
  Steps(2);
  item->layer = Layers::GrabbedObject;
  Steps(1);
  EXPECT_EQ(zone->log, (std::vector<std::string>{"Enter:item", "Exit:item"}));
  EXPECT_EQ(zone->exitLayers, (std::vector<int>{Layers::GrabbedObject}));
}

TEST_F(PhysicsTest, AnItemOfTwoCollidersReportsOncePerCollider) {
  ContactRecorder* zone = Volume("zone", {0, 0, 0}, {4, 4, 4});
  SceneObject* item = SceneObject::Create("item");
  item->transform()->SetPosition({10, 0, 0});
  item->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetUseGravity(false); });
  auto* itemSide = item->AddComponent<ContactRecorder>();
  Box("partA", {10, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, item);
  Box("partB", {10.6f, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, item);
  Steps(1);
  MoveTo(item, {0, 0, 0});
  Steps(1);
  EXPECT_EQ(zone->log, (std::vector<std::string>{"Enter:partA", "Enter:partB"}));
  // The body's object hears about each of its colliders.
  EXPECT_EQ(itemSide->log, (std::vector<std::string>{"Enter:zone", "Enter:zone"}));
  // Half out: only the collider that crossed reports.
  MoveTo(item, {-2.4f, 0, 0});
  Steps(1);
  EXPECT_EQ(zone->log, (std::vector<std::string>{"Enter:partA", "Enter:partB", "Exit:partA"}));
}

TEST_F(PhysicsTest, AColliderDisabledOrDestroyedInsideIsForgottenSilently) {
  ContactRecorder* zone = Volume("zone", {0, 0, 0}, {4, 4, 4});
  SceneObject* a = Mover("a", {0, 0, 0});
  SceneObject* b = Mover("b", {1, 0, 0});
  Steps(2);
  ASSERT_EQ(zone->log, (std::vector<std::string>{"Enter:a", "Enter:b"}));
  a->GetComponent<BoxCollider>()->SetEnabled(false);
  Object::Destroy(b);
  Steps(3);
  EXPECT_EQ(zone->log.size(), 2u);  // no exits
  a->GetComponent<BoxCollider>()->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(zone->log, (std::vector<std::string>{"Enter:a", "Enter:b", "Enter:a"}));  // a fresh entry
}

TEST_F(PhysicsTest, ASleeperInsideAVolumeStaysInside) {
  Ground();
  ContactRecorder* zone = Volume("zone", {0, 1, 0}, {4, 2, 4});
  SceneObject* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
  Steps(300);
  ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
  EXPECT_EQ(zone->log, (std::vector<std::string>{"Enter:box"}));
}

TEST_F(PhysicsTest, StaticCollidersDoNotTriggerVolumes) {
  ContactRecorder* zone = Volume("zone", {0, 0, 0}, {4, 4, 4});
  Box("wall", {0, 0, 0}, {1, 1, 1}, 0);
  Steps(3);
  EXPECT_TRUE(zone->log.empty());
}

TEST_F(PhysicsTest, FirstContactIsReportedOnceToBothSides) {
  SceneObject* ground = Ground();
  auto* groundSide = ground->AddComponent<ContactRecorder>();
  SceneObject* box = Box("box", {0, 2, 0}, {1, 1, 1}, 3.0f);
  auto* boxSide = box->AddComponent<ContactRecorder>();
  Steps(100);
  ASSERT_EQ(boxSide->log, (std::vector<std::string>{"Collision:ground"}));
  ASSERT_EQ(groundSide->log, (std::vector<std::string>{"Collision:box"}));
  const Collision& c = boxSide->collisions[0];
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.sceneObject, ground);
  ASSERT_GT(c.contactCount(), 0);
  EXPECT_VEC_NEAR(c.GetContact(0).normal, Vector3(0, 1, 0), 1e-3f);  // towards the box
  // Seen from the falling box the ground comes up at the speed of the fall
  // (1.5 m: about 5.4 m/s), not at what the solver left of it.
  EXPECT_NEAR(c.relativeVelocity.y, std::sqrt(2.0f * 9.81f * 1.5f), 0.5f);
  EXPECT_NEAR(groundSide->collisions[0].relativeVelocity.y, -c.relativeVelocity.y, 1e-4f);
  const Collision& g = groundSide->collisions[0];
  EXPECT_EQ(g.rigidbody, box->GetComponent<Rigidbody>());
  EXPECT_VEC_NEAR(g.GetContact(0).normal, Vector3(0, -1, 0), 1e-3f);
}

TEST_F(PhysicsTest, AHandlerMayDestroyWhatItTouches) {
  // Respawn-style reactions run after the step, outside Bullet.
  struct Eater : Component {
    void OnTriggerEntered(Collider* other) override { Object::Destroy(other->sceneObject); }
  };
  ContactRecorder* zone = Volume("zone", {0, 0, 0}, {4, 4, 4});
  zone->sceneObject->AddComponent<Eater>();
  Mover("a", {0, 0, 0});
  Mover("b", {1, 0, 0});
  Steps(3);
  EXPECT_EQ(zone->log, (std::vector<std::string>{"Enter:a", "Enter:b"}));
  EXPECT_EQ(SceneObject::Find("a"), nullptr);
}

TEST_F(PhysicsTest, ATriggerOnAMovingBodyFindsTheGroundButNotItsOwnBody) {
  // The hook's detectors: trigger children of a body, lowered onto the ground.
  SceneObject* ground = Ground();
  ground->layer = Layers::Ground;
  SceneObject* hook = Box("hook", {0, 3, 0}, {0.4f, 0.4f, 0.4f}, -1.0f);
  SceneObject* sensor = Object("sensor", {0, 2.6f, 0}, hook);
  sensor->AddComponent<SphereCollider>([](SphereCollider& s) {
    s.SetRadius(0.3f);
    s.SetIsTrigger(true);
  });
  auto* detector = sensor->AddComponent<ContactRecorder>();
  auto* hookSide = hook->AddComponent<ContactRecorder>();
  for (int i = 0; i < 30 && detector->log.empty(); ++i) {
    hook->transform()->SetPosition(hook->transform()->position() - Vector3{0, 0.1f, 0});
    Steps(1);
  }
  EXPECT_EQ(detector->log, (std::vector<std::string>{"Enter:ground"}));
  // The trigger's body hears it too (its object is another one).
  EXPECT_EQ(hookSide->log, (std::vector<std::string>{"Enter:ground"}));
  EXPECT_NEAR(sensor->transform()->position().y, 0.3f, 0.1f);
}
