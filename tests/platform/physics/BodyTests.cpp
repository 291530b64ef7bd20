/*
 * Exercises rigid bodies through the fixture: a test builds objects, sets velocities, forces or
 * modes, advances the simulation with Steps and reads the pose or velocity back. The expected
 * numbers rest on a step of 0.02 seconds, so 50 steps make one second. A box given mass 0 here
 * serves as fixed scenery, and one given -1 is moved by the test through its transform. Cases that
 * share a loop destroy their body and take a step before the next is built.
 */
#include <cstring>

#include "PhysicsTestSupport.h"

TEST_F(PhysicsTest, FreeFallMatchesTheStepFormulaAndTheAnalyticCurve) {
  SceneObject* ball = Ball("ball", {0, 100, 0}, 0.5f, 1.0f);
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetAngularDrag(0);
  const int n = 50;  // one second
  Steps(n);
  const float g = 9.81f, dt = 0.02f, t = n * dt;
  // Semi-implicit Euler: v_n = −g·n·dt, y_n = y0 − g·dt²·n(n+1)/2.
  EXPECT_NEAR(rb->velocity().y, -g * t, 1e-4f);
  // In 50 steps the sum drops 9.81 * 0.0004 * 1275 = 5.0031, against 4.905 on the curve. The gap,
  // 0.0981, equals the bound used below, so the extra 1e-3 is needed for rounding.
  EXPECT_NEAR(ball->transform()->position().y, 100.0f - g * dt * dt * n * (n + 1) / 2.0f, 1e-3f);
  // Within half a step's worth of the continuous curve.
  EXPECT_NEAR(ball->transform()->position().y, 100.0f - 0.5f * g * t * t, 0.5f * g * dt * t + 1e-3f);
}

TEST_F(PhysicsTest, ForceAtAPointSpinsTheBodyByMode) {
  // Mass 2, unit cube (I = 1/3), push (0,0,10) at r = (1,0,0) for one step.
  struct Case {
    // r × F is (0, -10, 0). Force gives v = 10 / 2 * 0.02 = 0.1 and w = -10 * 3 * 0.02 = -0.6;
    // Impulse drops the time, for 5 and -30; VelocityChange drops mass and inertia too.
    ForceMode mode;
    Vector3 v, w;
  } cases[] = {
      {ForceMode::Force, {0, 0, 0.1f}, {0, -0.6f, 0}},
      // Neither part is scaled: Δv = a·dt, Δω = (r × a)·dt.
      {ForceMode::Acceleration, {0, 0, 0.2f}, {0, -0.2f, 0}},
      {ForceMode::Impulse, {0, 0, 5.0f}, {0, -30.0f, 0}},
      {ForceMode::VelocityChange, {0, 0, 10.0f}, {0, -10.0f, 0}},
  };
  Physics::SetGravity(Vector3::zero());
  for (const Case& c : cases) {
    SceneObject* box = Box("box", {0, 0, 0}, {1, 1, 1}, 2.0f);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetAngularDrag(0);
    Steps(1);
    rb->SetVelocity(Vector3::zero());
    rb->SetAngularVelocity(Vector3::zero());
    rb->AddForceAtPosition({0, 0, 10}, box->transform()->position() + Vector3{1, 0, 0}, c.mode);
    Steps(1);
    EXPECT_VEC_NEAR(rb->velocity(), c.v, 1e-4f);
    EXPECT_VEC_NEAR(rb->angularVelocity(), c.w, 1e-3f);
    Object::Destroy(box);
    Steps(1);
  }
}

TEST_F(PhysicsTest, PointVelocityAndCentreOfMass) {
  Physics::SetGravity(Vector3::zero());
  SceneObject* box = Box("box", {3, 1, 0}, {1, 1, 1}, 1.0f);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->SetAngularDrag(0);
  rb->SetCenterOfMass({0, -0.5f, 0});
  Steps(1);
  EXPECT_VEC_NEAR(rb->worldCenterOfMass(), Vector3(3, 0.5f, 0), 1e-5f);
  rb->SetVelocity({0, 0, 2});
  rb->SetAngularVelocity({0, 1, 0});
  // w × r is (0, 1, 0) × (1, 0, 0) = (0, 0, -1), added to the body's 2 along z.
  EXPECT_VEC_NEAR(rb->GetPointVelocity(rb->worldCenterOfMass() + Vector3{1, 0, 0}), Vector3(0, 0, 1), 1e-5f);
  // Spinning about the centre of mass: that point stays, the origin circles it.
  rb->SetVelocity(Vector3::zero());
  rb->SetAngularVelocity({0, 0, 3.14159265f});
  // One second at pi radians per second is half a turn, taking the origin from 0.5 above the
  // centre of mass to 0.5 below, y = 0.
  Steps(50);
  EXPECT_VEC_NEAR(rb->worldCenterOfMass(), Vector3(3, 0.5f, 0), 1e-4f);
  EXPECT_VEC_NEAR(box->transform()->position(), Vector3(3, 0.0f, 0), 1e-3f);
}

TEST_F(PhysicsTest, KinematicSwitchHoldsFollowsAndLetsGo) {
  Ground();
  SceneObject* box = Box("box", {0, 5, 0}, {1, 1, 1}, 1.0f);
  auto* rb = box->GetComponent<Rigidbody>();
  Steps(10);
  const float y = box->transform()->position().y;
  ASSERT_LT(y, 5.0f);
  rb->SetIsKinematic(true);
  Steps(10);
  EXPECT_FLOAT_EQ(box->transform()->position().y, y);  // held where it was
  EXPECT_VEC_NEAR(rb->velocity(), Vector3::zero(), 1e-6f);
  // Moving the transform carries the body, with the velocity of the move.
  box->transform()->SetPosition({0.1f, y, 0});
  Steps(1);
  // 0.1 in one step of 0.02 seconds is 5 per second; with no further move the next step must
  // report 0.
  EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-3f);
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-6f);
  // Back to dynamic: no jump, it falls from where it is.
  rb->SetIsKinematic(false);
  Steps(1);
  EXPECT_NEAR(box->transform()->position().x, 0.1f, 1e-5f);
  EXPECT_LT(box->transform()->position().y, y);
  // A first step from rest falls 9.81 * 0.0004 = 0.004. Had the speed from before the switch
  // survived, about 1.96, the drop would be near 0.04 and fail.
  EXPECT_GT(box->transform()->position().y, y - 0.01f);
}

TEST_F(PhysicsTest, KinematicPusherWakesASleeper) {
  Ground();
  SceneObject* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
  auto* rb = box->GetComponent<Rigidbody>();
  Steps(200);
  ASSERT_TRUE(rb->IsSleeping());
  SceneObject* pusher = Box("pusher", {-3, 0.5f, 0}, {1, 1, 1}, -1.0f);
  // The pusher touches the box at x = -1, after 40 of the 60 steps, and has 1 unit of travel left
  // to push it.
  for (int i = 0; i < 60; ++i) {
    pusher->transform()->SetPosition(pusher->transform()->position() + Vector3{0.05f, 0, 0});
    Steps(1);
  }
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_GT(box->transform()->position().x, 0.3f);
}

TEST_F(PhysicsTest, ARigidbodyAddedAtRunTimeTakesOverItsColliders) {
  Ground();
  SceneObject* gate = Object("gate", {0, 3, 0});
  Box("leaf", {0, 3, 0}, {2, 2, 0.2f}, 0, gate);
  Steps(5);
  EXPECT_FLOAT_EQ(gate->transform()->position().y, 3.0f);
  gate->AddComponent<Rigidbody>();
  Steps(20);
  EXPECT_LT(gate->transform()->position().y, 2.5f);
}

TEST_F(PhysicsTest, ContinuousDetectionStopsAFastSmallBall) {
  Physics::SetGravity(Vector3::zero());
  Box("wall", {0, 0, 5}, {4, 4, 0.1f}, 0);
  struct Case {
    CollisionDetectionMode mode;
    bool passes;
  } cases[] = {{CollisionDetectionMode::Discrete, true}, {CollisionDetectionMode::Continuous, false}};
  for (const Case& c : cases) {
    SceneObject* ball = Ball("ball", {0, 0, 0}, 0.1f, 1.0f);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetCollisionDetectionMode(c.mode);
    // 60 per second is 1.2 per step: the ball goes from z = 4.8 to 6.0, clear of the wall (4.95 to
    // 5.05) at both ends, so only a sweep between them can notice it.
    rb->SetVelocity({0, 0, 60});
    Steps(10);
    EXPECT_EQ(ball->transform()->position().z > 5.0f, c.passes) << static_cast<int>(c.mode);
    Object::Destroy(ball);
    Steps(1);
  }
}

namespace {
// Bit pattern of every body pose in the scene.
std::vector<uint32_t> PoseBits() {
  std::vector<uint32_t> bits;
  for (auto& go : Engine::Get().objects()) {
    if (!go || !go->GetComponent<Rigidbody>()) continue;
    const Vector3 p = go->transform()->position();
    const Quaternion q = go->transform()->rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
      uint32_t u;
      // Copies the bits, so that even the last digit of a float counts and nothing is hidden by a
      // tolerance.
      std::memcpy(&u, &f, sizeof u);
      bits.push_back(u);
    }
  }
  return bits;
}
}  // namespace

TEST_F(PhysicsTest, TwoIdenticalRunsGiveIdenticalPoses) {
  auto run = [] {
    Engine::Reset();
    Ground();
    for (int i = 0; i < 30; ++i)
      Box("cube" + std::to_string(i), {(i % 5) * 0.7f - 1.4f, 1.0f + i * 0.6f, (i / 5) * 0.3f}, {0.5f, 0.5f, 0.5f},
          1.0f);
    SceneObject* hook = Box("hook", {0, 4, 3}, {0.3f, 0.3f, 0.3f}, -1.0f);
    SceneObject* item = Box("item", {0, 3.5f, 3}, {0.4f, 0.4f, 0.4f}, 2.0f);
    item->AddComponent<FixedJoint>()->SetConnectedBody(hook->GetComponent<Rigidbody>());
    for (int i = 0; i < 150; ++i) {
      hook->transform()->SetPosition(hook->transform()->position() + Vector3{0.01f, 0, 0});
      Steps(1);
    }
    return PoseBits();
  };
  const auto first = run();
  const auto second = run();
  ASSERT_EQ(first.size(), second.size());
  EXPECT_TRUE(first == second);
}

TEST_F(PhysicsTest, BadBodySettingsAreRefusedWithOneErrorLine) {
  LogCapture log;
  SceneObject* box = Box("crate", {0, 2, 0}, {1, 1, 1}, 1.0f);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->SetMass(0.0f);
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_NE(log.Errors()[0].find("'crate'"), std::string::npos);
  EXPECT_NE(log.Errors()[0].find("mass"), std::string::npos);
  EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
  Steps(20);
  const Vector3 p = box->transform()->position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_LT(p.y, 2.0f);
  // Still one: the refused value is reported by the call and not again during the steps.
  EXPECT_EQ(log.CountErrors(), 1);
}
