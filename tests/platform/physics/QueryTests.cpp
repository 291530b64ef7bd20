/*
 * Checks how layer names become masks and what rays hit under different masks, trigger settings,
 * scales and body layouts. Rays are cast straight after the scene is built, with no step between,
 * so they also show that a query sees new and moved objects at once. Expected distances follow
 * from the box sizes: a top face is at the centre plus half the height. The test of ignored layers
 * steps the engine instead and watches what falls through.
 */
#include "PhysicsTestSupport.h"

TEST_F(PhysicsTest, LayerNamesAndMasks) {
  struct Case {
    const char* name;
    int layer;
  } cases[] = {{"Default", 0},  {"RayTransparent", 2}, {"ItemOfInterest", 8}, {"GrabbedObject", 9},
               {"Respawn", 10}, {"Ground", 11},        {"NoSuchLayer", -1},   {"", -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
    if (c.layer >= 0) {
      EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
    }
  }
  // Only the layers the game uses have names.
  for (int unnamed : {1, 3, 4, 5, 6, 7, 12, 31}) EXPECT_EQ(LayerMask::LayerToName(unnamed), "") << unnamed;
  // A number beyond the 32 layers gives an empty name.
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  // The unknown name adds no bit, though NameToLayer gives -1 for it: the mask is 256 + 2048 =
  // 2304.
  EXPECT_EQ(LayerMask::GetMask({"ItemOfInterest", "Ground", "NoSuchLayer"}), (1u << 8) | (1u << 11));
  LayerMask::SetLayerName(12, "Truck");
  EXPECT_EQ(LayerMask::NameToLayer("Truck"), 12);
  LayerMask::ResetLayerNames();
  EXPECT_EQ(LayerMask::NameToLayer("Truck"), -1);
  Physics::IgnoreLayerCollision(8, 11);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(11, 8));
  EXPECT_EQ(LayerCollision::MaskOf(8) & (1u << 11), 0u);
}

TEST_F(PhysicsTest, RaysHonourMasksAndTriggers) {
  // From above: a drop-zone trigger, then a crate on the ground.
  Volume("dropzone", {0, 5, 0}, {2, 2, 2}, Layers::Respawn);
  // The ray starts at y = 10 and meets the trigger's top at 6, the crate's at 1 and the ground's
  // at 0, hence distances of 4, 9 and 10.
  SceneObject* crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
  crate->layer = Layers::ItemOfInterest;
  SceneObject* ground = Ground();
  ground->layer = Layers::Ground;
  const uint32_t all = Physics::AllLayers;
  struct Case {
    uint32_t mask;
    TriggerQuery query;
    const char* hit;  // null: no hit
    float distance;
  } cases[] = {
      {all, TriggerQuery::UseGlobal, "dropzone", 4.0f},  // triggers are hit by default
      {all, TriggerQuery::Ignore, "crate", 9.0f},
      {LayerMask::Bit(Layers::ItemOfInterest), TriggerQuery::UseGlobal, "crate", 9.0f},
      {LayerMask::Bit(Layers::Ground), TriggerQuery::UseGlobal, "ground", 10.0f},
      {LayerMask::Bit(4), TriggerQuery::UseGlobal, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    // The direction has length 2, yet distances are expected in metres: the cast must not scale
    // them by it.
    const bool got = Physics::Raycast({0, 10, 0}, {0, -2, 0}, hit, 100.0f, c.mask, c.query);
    ASSERT_EQ(got, c.hit != nullptr) << c.mask;
    if (!got) continue;
    EXPECT_EQ(hit.collider->sceneObject->name, c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_VEC_NEAR(hit.point, Vector3(0, 10 - c.distance, 0), 1e-3f);
    EXPECT_VEC_NEAR(hit.normal, Vector3(0, 1, 0), 1e-4f);
    EXPECT_EQ(hit.rigidbody != nullptr, std::string(c.hit) == "crate");
  }
  // The global switch, the maximum distance, and a ray that starts inside.
  Physics::SetQueriesHitTriggers(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->sceneObject->name, "crate");
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 8.5f, all));
  // Starts at the crate's centre: a collider that holds the start isn't hit, so the ground 0.5 m
  // below is.
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, -1, 0}, hit, 10.0f, all));
  EXPECT_EQ(hit.collider->sceneObject->name, "ground");
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::zero(), hit));
  // Sizes scale with the object.
  SceneObject* big = Box("big", {-5, 0, 0}, {1, 1, 1}, 0);
  // Size 1 times scale 4 gives a half height of 2, so the top face rises from 0.5 to 2.
  big->transform()->SetLocalScale({1, 4, 1});
  ASSERT_TRUE(Physics::Raycast({-5, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
  // A body moved through its Rigidbody is where rays see it at once.
  crate->GetComponent<Rigidbody>()->SetPosition({5, 0.5f, 0});
  ASSERT_TRUE(Physics::Raycast({5, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->sceneObject, crate);
}

TEST_F(PhysicsTest, RaysJudgeEachPartOfACompoundByItsLayer) {
  SceneObject* truck = Object("truck", {0, 0, 0});
  truck->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetIsKinematic(true); });
  // Mass 0 gives roof and bed no body of their own, so both colliders belong to the truck: a hit
  // names the child's collider but the truck's body and transform.
  SceneObject* roof = Box("roof", {0, 2, 0}, {1, 0.2f, 1}, 0, truck);
  roof->layer = Layers::RayTransparent;
  SceneObject* bed = Box("bed", {0, 1, 0}, {1, 0.2f, 1}, 0, truck);
  bed->layer = Layers::Default;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));  // default mask skips "RayTransparent"
  EXPECT_EQ(hit.collider, bed->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.rigidbody, truck->GetComponent<Rigidbody>());
  EXPECT_EQ(hit.transform, truck->transform());
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 100.0f, Physics::AllLayers));
  EXPECT_EQ(hit.collider, roof->GetComponent<BoxCollider>());
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOther) {
  Physics::IgnoreLayerCollision(Layers::ItemOfInterest, Layers::Ground);
  SceneObject* ground = Ground();
  ground->layer = Layers::Ground;
  SceneObject* item = Box("item", {0, 1, 0}, {1, 1, 1}, 1.0f);
  item->layer = Layers::ItemOfInterest;
  // The control: same size and ground but a layer that still collides, so it rests at 0.5 while
  // the item falls about 4.9 m in 1 s.
  SceneObject* other = Box("other", {3, 1, 0}, {1, 1, 1}, 1.0f);
  Steps(50);
  EXPECT_LT(item->transform()->position().y, -2.0f);
  EXPECT_NEAR(other->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, RaysLandExactlyOnLargeFloors) {
  // A level floor one kilometre across: the hit is on its top face to well
  // under a millimetre, wherever on it the ray comes down.
  Box("floor", {0, -0.5f, 0}, {1000, 1, 1000}, 0);
  // The points reach out to 480 of the floor's 500 m half width, to catch errors that grow with
  // distance from the centre.
  for (float x : {0.f, 123.4f, -377.f, 480.f}) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 2, x * 0.5f}, Vector3::down(), hit, 10)) << x;
    EXPECT_NEAR(hit.point.y, 0.f, 1e-4f) << x;
    EXPECT_NEAR(hit.distance, 2.f, 1e-4f) << x;
    EXPECT_GT(hit.normal.y, 0.9999f) << x;
  }
}
