/*
 * Builds jointed bodies in small scenes, runs them for a set number of 0.02 s steps and compares
 * where they end up with worked-out poses. Drive targets are set after at least one step at the
 * starting pose, because the expected moves are counted from there. Steady holding is judged by
 * sampling a late stretch of the run, once the first swing has died away. Joints that lack a body
 * to hold must log an error and let go.
 */
#include <algorithm>
#include <cstdio>

#include "PhysicsTestSupport.h"

namespace {
using Motion = ConfigurableJointMotion;

// The defaults make a stiff drive whose force cap is far above the loads here, so it behaves like
// a position servo; the claw lowers the cap to 20 to get a limited squeeze.
JointDrive Servo(float spring = 1e4f, float damper = 100.0f, float force = 1e6f) {
  JointDrive d;
  d.positionSpring = spring;
  d.positionDamper = damper;
  d.maximumForce = force;
  return d;
}

// Call this before opening a motion: it overwrites all six, so a later call would lock an axis the
// test had freed.
void LockAll(ConfigurableJoint& j) {
  j.xMotion = j.yMotion = j.zMotion = Motion::Locked;
  j.angularXMotion = j.angularYMotion = j.angularZMotion = Motion::Locked;
}

}  // namespace

TEST_F(PhysicsTest, DrivesReachTheirTargets) {
  // The body goes to inverse(targetRotation) and −targetPosition, in the
  // joint's frame (x = axis, y = secondary axis, z = x × y).
  // clang-format off
  struct Case {
    const char* what;
    Vector3 axis, secondary;
    // Copied by index to the joint's six motions below, so the order matters: in the yaw case
    // index 4 is Free, which opens the joint's y rotation.
    Motion free[6];  // x, y, z, angular x, y, z
    Vector3 targetPosition;
    Quaternion targetRotation;
    // For the slide, the joint's x axis is world z, so a target of +0.5 on x moves the body -0.5
    // along z.
    Vector3 move;        // world displacement expected
    Quaternion turn;     // world rotation expected
  } cases[] = {
      {"yaw", {1, 0, 0}, {0, 1, 0}, {Motion::Locked, Motion::Locked, Motion::Locked, Motion::Locked, Motion::Free, Motion::Locked},
       {}, Quaternion::Euler(0, 30, 0), {}, Quaternion::Euler(0, -30, 0)},
      {"pitch", {1, 0, 0}, {0, 1, 0}, {Motion::Locked, Motion::Locked, Motion::Locked, Motion::Limited, Motion::Locked, Motion::Locked},
       {}, Quaternion::Euler(-40, 0, 0), {}, Quaternion::Euler(40, 0, 0)},
      {"slide along z", {0, 0, 1}, {0, 1, 0}, {Motion::Free, Motion::Locked, Motion::Locked, Motion::Locked, Motion::Locked, Motion::Locked},
       {0.5f, 0, 0}, Quaternion::identity(), {0, 0, -0.5f}, Quaternion::identity()},
      {"drop along y", {1, 0, 0}, {0, 1, 0}, {Motion::Locked, Motion::Limited, Motion::Locked, Motion::Locked, Motion::Locked, Motion::Locked},
       {0, 1.2f, 0}, Quaternion::identity(), {0, -1.2f, 0}, Quaternion::identity()},
  };
  // clang-format on
  for (const Case& c : cases) {
    SceneObject* arm = Box(c.what, {0, 3, 0}, {0.4f, 0.4f, 2.0f}, 5.0f);
    auto* j = arm->AddComponent<ConfigurableJoint>();
    j->axis = c.axis;
    j->secondaryAxis = c.secondary;
    j->xMotion = c.free[0];
    j->yMotion = c.free[1];
    j->zMotion = c.free[2];
    j->angularXMotion = c.free[3];
    j->angularYMotion = c.free[4];
    j->angularZMotion = c.free[5];
    j->linearLimit.limit = 2.0f;
    j->lowAngularXLimit.limit = -60;
    j->highAngularXLimit.limit = 60;
    j->xDrive = j->yDrive = j->zDrive = Servo();
    j->angularXDrive = j->angularYZDrive = Servo();
    Steps(1);
    j->targetPosition = c.targetPosition;
    j->targetRotation = c.targetRotation;
    Steps(150);
    EXPECT_VEC_NEAR(arm->transform()->position(), Vector3(0, 3, 0) + c.move, 0.01f);
    EXPECT_LT(Quaternion::Angle(arm->transform()->rotation(), c.turn), 0.2f) << c.what;
    Object::Destroy(arm);
    Steps(1);
  }
}

TEST_F(PhysicsTest, AFixedJointCarriesAnItemAndLetsGo) {
  SceneObject* hook = Box("hook", {0, 5, 0}, {0.3f, 0.3f, 0.3f}, -1.0f);
  SceneObject* item = Box("item", {0.2f, 4.4f, 0}, {0.6f, 0.6f, 0.6f}, 50.0f);
  // Gravity stays off until the weld exists; otherwise the item would start to drop in the step
  // before it and spoil the starting offset.
  item->GetComponent<Rigidbody>()->SetUseGravity(false);
  Steps(1);
  auto* weld = item->AddComponent<FixedJoint>();
  weld->SetConnectedBody(hook->GetComponent<Rigidbody>());
  item->GetComponent<Rigidbody>()->SetUseGravity(true);
  const Vector3 offset = item->transform()->position() - hook->transform()->position();
  float worst = 0;
  for (int i = 0; i < 100; ++i) {
    hook->transform()->SetPosition(hook->transform()->position() + Vector3{0.01f, 0.02f, 0});
    hook->transform()->Rotate({0, 0.5f, 0});
    Steps(1);
    // A rigid weld swings the offset round with the hook: after the first step it has turned 0.5
    // degrees, after the last 50.
    const Vector3 expected = hook->transform()->position() + Quaternion::Euler(0, 0.5f * (i + 1), 0) * offset;
    worst = std::max(worst, Vector3::Distance(item->transform()->position(), expected));
  }
  EXPECT_LT(worst, 0.02f);  // no snap, no sag beyond a couple of centimetres under 50 kg
  const float heldAt = item->transform()->position().y;
  Object::Destroy(weld);
  Steps(40);
  // Released while rising at 1 m/s: up 0.8 m, down 3.1 m in 0.8 s.
  EXPECT_LT(item->transform()->position().y, heldAt - 2.0f);
}

TEST_F(PhysicsTest, BadJointsAreReportedOnceAndHoldNothing) {
  LogCapture log;
  SceneObject* anchor = Box("anchor", {0, 5, 0}, {0.3f, 0.3f, 0.3f}, -1.0f);
  SceneObject* item = Box("item", {0, 4, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
  item->AddComponent<FixedJoint>()->SetConnectedBody(anchor->GetComponent<Rigidbody>());
  // This object has no Rigidbody, so its joint has nothing to hold and should be the first error
  // logged.
  SceneObject* loose = Object("loose", {5, 5, 0});
  loose->AddComponent<ConfigurableJoint>();
  Steps(5);
  EXPECT_NEAR(item->transform()->position().y, 4.0f, 0.01f);  // held
  Object::Destroy(anchor);
  Steps(30);
  const auto errors = log.Errors();
  // Two errors after 35 steps show that a broken joint logs once and not once a step.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("ConfigurableJoint on 'loose'"), std::string::npos);
  EXPECT_NE(errors[1].find("FixedJoint on 'item'"), std::string::npos);
  EXPECT_NE(errors[1].find("connectedBody"), std::string::npos);
  const Vector3 p = item->transform()->position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  // Free fall for 30 steps, 0.6 s, is about 1.8 m, so the item should be near 2.2.
  EXPECT_LT(p.y, 3.0f);  // it let go
}

TEST_F(PhysicsTest, NegativeColliderSizesAreReportedAndUsedAsPositive) {
  LogCapture log;
  Ground();
  SceneObject* box = Box("crate", {0, 2, 0}, {-1, 1, 1}, 1.0f);
  Steps(100);
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_NE(log.Errors()[0].find("BoxCollider on 'crate'"), std::string::npos);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);  // rests like a unit cube
}

// Turntable → boom → telescopic reach → hook → welded item, each driven by
// servos, all linked bodies kept apart: after 8 s every member sits on its
// target and nothing shakes.
TEST_F(PhysicsTest, ACraneChainIsSteady) {
  // Twice the fixture's 10 passes, because an error in one joint of the chain has to work its way
  // through the others; TearDown sets it back.
  Physics::SetDefaultSolverIterations(20);
  Ground();
  SceneObject* turret = Box("turret", {0, 1, 0}, {2, 1, 2}, 500.0f);
  SceneObject* boom = Box("boom", {0, 1.7f, 2}, {0.4f, 0.4f, 4}, 200.0f);
  SceneObject* tele = Box("tele", {0, 1.7f, 3}, {0.3f, 0.3f, 3}, 80.0f);
  SceneObject* hook = Box("hook", {0, 0.9f, 4.4f}, {0.3f, 0.3f, 0.3f}, 20.0f);
  SceneObject* item = Box("item", {0, 0.45f, 4.4f}, {0.5f, 0.5f, 0.5f}, 50.0f);
  // A sleeping body would look steady without being held, so sleep is turned off before the shake
  // is measured.
  for (SceneObject* go : {turret, boom, tele, hook, item}) go->GetComponent<Rigidbody>()->SetSleepThreshold(0);

  auto* slew = turret->AddComponent<ConfigurableJoint>();
  LockAll(*slew);
  slew->angularYMotion = Motion::Free;
  slew->angularYZDrive = Servo();

  auto* pitch = boom->AddComponent<ConfigurableJoint>();
  LockAll(*pitch);
  pitch->SetConnectedBody(turret->GetComponent<Rigidbody>());
  // The boom is 4 m long and centred at z = 2, so this puts the hinge at its rear end, z = 0, over
  // the middle of the turret.
  pitch->anchor = {0, 0, -2};
  pitch->angularXMotion = Motion::Limited;
  pitch->lowAngularXLimit.limit = -10;
  pitch->highAngularXLimit.limit = 80;
  pitch->angularXDrive = Servo();

  auto* reach = tele->AddComponent<ConfigurableJoint>();
  LockAll(*reach);
  reach->SetConnectedBody(boom->GetComponent<Rigidbody>());
  reach->axis = {0, 0, 1};
  reach->xMotion = Motion::Limited;
  reach->linearLimit.limit = 3;
  reach->xDrive = Servo();

  auto* hang = hook->AddComponent<ConfigurableJoint>();
  LockAll(*hang);
  hang->SetConnectedBody(tele->GetComponent<Rigidbody>());
  hang->yMotion = Motion::Limited;
  hang->linearLimit.limit = 3;
  hang->yDrive = Servo();

  item->AddComponent<FixedJoint>()->SetConnectedBody(hook->GetComponent<Rigidbody>());
  Steps(1);
  const Quaternion turret0 = turret->transform()->rotation();
  // The body turns to the inverse of the target, so inverting the wanted 60 degrees here makes the
  // turret end at +60. The boom's target becomes +30 the same way, inside its limits of -10 to 80.
  slew->targetRotation = Quaternion::Inverse(Quaternion::Euler(0, 60, 0));
  pitch->targetRotation = Quaternion::Inverse(Quaternion::Euler(-30, 0, 0));  // nose up
  reach->targetPosition = {-1.5f, 0, 0};
  Vector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
  for (int i = 0; i < 400; ++i) {
    Steps(1);
    // Samples the last 50 of 400 steps, the final second, when the drives should have settled; the
    // diagonal of the box around the samples is the shake.
    if (i >= 350) {
      low = Vector3::Min(low, item->transform()->position());
      high = Vector3::Max(high, item->transform()->position());
    }
  }
  const float slewDeg = Quaternion::Angle(turret0, turret->transform()->rotation());
  // Angle has no sign, so a boom pitched 30 degrees down would pass too; the height check at the
  // end tells the two apart.
  const float pitchDeg = Quaternion::Angle(turret->transform()->rotation(), boom->transform()->rotation());
  const Vector3 along = boom->transform()->InverseTransformPoint(tele->transform()->position());
  std::printf("crane: slew %.3f pitch %.3f reach %.4f shake %.6f\n", slewDeg, pitchDeg, along.z - 1.0f,
              Vector3::Distance(low, high));
  EXPECT_NEAR(slewDeg, 60.0f, 0.5f);
  EXPECT_NEAR(pitchDeg, 30.0f, 1.0f);
  EXPECT_NEAR(along.z, 1.0f + 1.5f, 0.03f);  // started 1 m along the boom
  EXPECT_LT(Vector3::Distance(low, high), 0.005f) << "item shakes";
  EXPECT_LT(Vector3::Distance(item->transform()->position(), hook->transform()->position()), 0.5f);
  // The boom rose: its tip is above where it started.
  EXPECT_GT(tele->transform()->position().y, 2.5f);
}

// Physical grab: three driven fingers close on a ball by contact alone and
// the hook lifts it; the ball rides up inside the claw without shaking or
// jumping out.
TEST_F(PhysicsTest, ClawFingersHoldABallByContact) {
  Physics::SetDefaultSolverIterations(20);
  SceneObject* hook = Box("hook", {0, 3, 0}, {0.4f, 0.4f, 0.4f}, -1.0f);
  Box("pedestal", {0, 1.45f, 0}, {0.3f, 1.0f, 0.3f}, 0);
  SceneObject* ball = Ball("ball", {0, 2.2f, 0}, 0.25f, 0.5f);
  std::vector<ConfigurableJoint*> fingers;
  for (int i = 0; i < 3; ++i) {
    const float deg = 120.0f * i;
    const Vector3 out = Quaternion::Euler(0, deg, 0) * Vector3::forward();
    // The inner face stands 0.30 from the axis and the ball's radius is 0.25, so an open finger
    // clears it by 5 cm.
    SceneObject* f = Box("finger" + std::to_string(i), Vector3{0, 2.4f, 0} + out * 0.35f, {0.1f, 0.8f, 0.1f}, 1.0f);
    // Turning the finger with its place on the circle makes its local x run along the circle, so
    // one targetRotation closes all three.
    f->transform()->SetRotation(Quaternion::Euler(0, deg, 0));
    f->GetComponent<Rigidbody>()->SetSleepThreshold(0);
    auto* j = f->AddComponent<ConfigurableJoint>();
    LockAll(*j);
    j->SetConnectedBody(hook->GetComponent<Rigidbody>());
    j->anchor = {0, 0.4f, 0};
    j->angularXMotion = Motion::Limited;
    j->lowAngularXLimit.limit = -45;
    j->highAngularXLimit.limit = 45;
    j->angularXDrive = Servo(1e4f, 100.0f, 20.0f);
    fingers.push_back(j);
  }
  ball->GetComponent<Rigidbody>()->SetSleepThreshold(0);
  Steps(25);
  // The ball's centre is 0.6 m below the hinge, where 15 degrees would mean a swing of 0.16 m; the
  // ball stops the finger after about 0.05, so the drive keeps pressing.
  for (auto* j : fingers) j->targetRotation = Quaternion::Euler(-15, 0, 0);  // close: the tips swing in
  Steps(50);
  const float start = ball->transform()->position().y;
  auto below = [&] { return hook->transform()->position().y - ball->transform()->position().y; };
  const float gripped = below();
  for (int i = 0; i < 50; ++i) {
    hook->transform()->SetPosition(hook->transform()->position() + Vector3{0, 0.02f, 0});
    Steps(1);
  }
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 50; ++i) {
    Steps(1);
    if (i >= 25) {
      low = std::min(low, below());
      high = std::max(high, below());
    }
  }
  const Vector3 p = ball->transform()->position();
  std::printf(
      "claw: ball %.4f below the hook when gripped, %.4f after the lift; rose %.4f; off axis %.4f; shake %.6f\n",
      gripped, below(), p.y - start, std::hypot(p.x, p.z), high - low);
  EXPECT_GT(p.y - start, 0.9f);  // lifted with the hook (squeezed up against it, a cradle grip)
  // The hook's half height is 0.2 and the ball began 0.8 below its centre, so it must sit under
  // the hook and no lower than it started.
  EXPECT_GT(below(), 0.2f);      // still inside the claw
  EXPECT_LT(below(), 0.8f);
  EXPECT_LT(std::hypot(p.x, p.z), 0.05f);
  EXPECT_LT(high - low, 0.002f);  // no shaking while held
}
