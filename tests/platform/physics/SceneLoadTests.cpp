// A scene load gives the new scene a physics world of its own: the same
// scene plays step for step the same after any other as from a fresh start
// (Bullet's broadphase, pair cache and solver begin again; a layer matrix
// change that alters no body's filter leaves the bodies where Bullet has
// them), and world-wide settings a
// scene chose last for that scene only.
#include "PhysicsTestSupport.h"

namespace {
std::vector<float> Poses() {
  std::vector<float> out;
  for (const auto& go : Engine::Get().objects()) {
    if (!go || go->IsDestroyed()) continue;
    for (Rigidbody* rb : go->GetComponents<Rigidbody>()) {
      const Vector3 p = rb->position();
      const Quaternion q = rb->rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
  }
  return out;
}

class PhysicsScenes : public PhysicsTest {
 protected:
  // Boxes dropped onto each other and onto the ground, touching in several
  // pairs at once: the order Bullet solves them in shows in the result. Like
  // a truck's template, it changes the layer matrix the first time only, and
  // a query puts everything into the world before the first step.
  static void Pile() {
    if (!Physics::GetIgnoreLayerCollision(30, 31)) Physics::IgnoreLayerCollision(30, 31);
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, 0);
    for (int i = 0; i < 6; ++i) {
      const float f = static_cast<float>(i);
      const Vector3 at{0.3f * static_cast<float>(i % 3) - 0.3f, 0.6f + 0.9f * f, 0.2f * static_cast<float>(i % 2)};
      Box("Box" + std::to_string(i), at, {1, 0.8f, 1}, 1 + 0.5f * f);
    }
    Physics::Raycast({0, 20, 0}, Vector3::down());
  }
  // Another scene, with settings of its own.
  static void Busy() {
    Physics::SetGravity({0, -3, 0});
    Physics::SetDefaultSolverIterations(40);
    Physics::SetBounceThreshold(0.1f);
    Box("Floor", {0, -0.5f, 0}, {30, 1, 30}, 0);
    for (int i = 0; i < 20; ++i) {
      const float f = static_cast<float>(i);
      Ball("Ball" + std::to_string(i), {0.1f * f, 1 + 0.7f * f, 0}, 0.3f, 1);
    }
  }
  static void Register() {
    SceneLoader::RegisterScene(0, "Pile", Pile);
    SceneLoader::RegisterScene(1, "Busy", Busy);
  }
};
}  // namespace

TEST_F(PhysicsScenes, ASceneAfterAnotherPlaysAsFromAFreshStart) {
  Register();
  SceneLoader::LoadScene(0);
  Steps(150);
  const std::vector<float> fresh = Poses();
  ASSERT_EQ(fresh.size(), 6u * 7u);

  Engine::Reset();
  Register();
  SceneLoader::LoadScene(1);
  Steps(120);
  SceneLoader::LoadScene(0);
  EXPECT_FLOAT_EQ(Physics::gravity().y, -9.81f);
  EXPECT_EQ(Physics::defaultSolverIterations(), 10);
  EXPECT_FLOAT_EQ(Physics::bounceThreshold(), 2.0f);
  Steps(150);
  EXPECT_EQ(Poses(), fresh);
}

// Objects kept across the load stay in the new world as they were: a body
// keeps falling at its speed, and lands on the next scene's ground.
TEST_F(PhysicsScenes, AKeptBodyGoesOnInTheNextScenesWorld) {
  SceneLoader::RegisterScene(0, "A", [] {
    SceneObject* ball = Ball("Kept", {0, 10, 0}, 0.5f, 1);
    Object::KeepAcrossLoads(ball);
  });
  SceneLoader::RegisterScene(1, "B", [] { Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, 0); });
  SceneLoader::LoadScene(0);
  Steps(30);
  Rigidbody* kept = SceneObject::Find("Kept")->GetComponent<Rigidbody>();
  const float speed = kept->velocity().y;
  ASSERT_LT(speed, -5.0f);
  SceneLoader::LoadScene(1);
  Steps(1);
  EXPECT_NEAR(kept->velocity().y, speed - 9.81f * 0.02f, 0.05f);
  Steps(200);
  EXPECT_NEAR(kept->position().y, 0.5f, 0.05f);
}
