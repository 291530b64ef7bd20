/*
 * Checks four drivers that turn a control value into a joint target or a model scale. Three of
 * them add value × changeSpeed × delta time to a normalised value and place the result between two
 * end poses; the fourth turns the joint's target directly, without limit. The drivers are plain
 * objects that act only when called, so a Caller component calls them from inside frames or
 * physics steps, where delta time has the matching length. Each test starts from a reset engine
 * with its own joints.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/crane/ControllableJoint.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {
// Calls its hooks from OnFrame or OnPhysicsStep, as the controls do.
class Caller : public Component {
 public:
  // Both hooks are empty outside PerFrame and PerStep. Calling an empty std::function throws,
  // which is why the overrides test them first.
  std::function<void()> perFrame;
  std::function<void()> perStep;
  void OnFrame() override {
    if (perFrame) perFrame();
  }
  void OnPhysicsStep() override {
    if (perStep) perStep();
  }
};

bool Near(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

class ControllableJointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Physics::SetGravity({0, -9.81f, 0});
    // Created after the reset, so that it belongs to the fresh scene.
    caller = SceneObject::Create("Caller")->AddComponent<Caller>();
  }
  void TearDown() override { Engine::Reset(); }

  // A floating body with a configurable joint to the world.
  ConfigurableJoint* MakeJoint(const char* name) {
    SceneObject* go = SceneObject::Create(name);
    go->AddComponent<BoxCollider>();
    go->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetUseGravity(false); });
    return go->AddComponent<ConfigurableJoint>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(1.f / 60.f);
  }
  // Sends the value every frame for `seconds`; returns the time covered.
  float PerFrame(std::function<void()> call, float seconds) {
    float covered = 0;
    // Adds up the delta time seen by each call, so a test can compare a result with the time the
    // driver really received instead of the nominal seconds.
    caller->perFrame = [&] {
      call();
      covered += Time::deltaTime();
    };
    // The added 0.5 rounds to the nearest frame. Without it, a product that lands just under 18
    // for 0.3 s would be cut to 17 frames.
    Frames(static_cast<int>(seconds * 60.f + 0.5f));
    // The hook holds references to this call's locals, so it must be cleared before returning; a
    // later frame would otherwise write to dead variables.
    caller->perFrame = nullptr;
    return covered;
  }
  float PerStep(std::function<void()> call, float seconds) {
    float covered = 0;
    caller->perStep = [&] {
      call();
      covered += Time::deltaTime();
    };
    // Still counted in frames, but the hook runs once per physics step: 60 frames give about 50
    // calls of 0.02 s.
    Frames(static_cast<int>(seconds * 60.f + 0.5f));
    caller->perStep = nullptr;
    return covered;
  }

  Caller* caller = nullptr;
};
}  // namespace

TEST_F(ControllableJointTest, RotationalJointMovesBetweenTwoPosesAndStaysInRange) {
  ConfigurableJoint* joint = MakeJoint("Boom");
  ControllableRotationalJoint boom;
  boom.joint = joint;
  boom.minRotation = {0, 0, 0};
  boom.maxRotation = {0, 90, 0};
  const Quaternion maxPose = Quaternion::Euler(0, 90, 0);

  // The expected change is speed × value × seconds, then clamped to 0..1. "Rate follows the speed"
  // gives 0.25 × 1 × 2 = 0.5, and "negative values go back" gives 0.8 - 0.3 = 0.5.
  struct Case {
    const char* what;
    float start;  // normalisedValue written by the owner first
    float speed, value, seconds;
    float expected;  // normalisedValue afterwards
  } cases[] = {
      {"half a second at full speed", 0.0f, 1.0f, 1.0f, 0.5f, 0.5f},
      {"rate follows the value", 0.0f, 1.0f, 0.5f, 1.0f, 0.5f},
      {"rate follows the speed", 0.0f, 0.25f, 1.0f, 2.0f, 0.5f},
      {"negative values go back", 0.8f, 1.0f, -1.0f, 0.3f, 0.5f},
      {"held at the top, no creep", 0.9f, 1.0f, 1.0f, 2.0f, 1.0f},
      {"held at the bottom", 0.1f, 1.0f, -1.0f, 2.0f, 0.0f},
      {"written above 1: a call with 0 clamps", 3.0f, 1.0f, 0.0f, 0.1f, 1.0f},
      {"written below 0: a call with 0 clamps", -2.0f, 1.0f, 0.0f, 0.1f, 0.0f},
  };
  for (const Case& c : cases) {
    // The rows share one driver and one joint, so each writes its own start and does not depend on
    // the row before.
    boom.normalizedValue = c.start;
    boom.changeSpeed = c.speed;
    PerFrame([&] { boom.HandleSlidervalue(c.value); }, c.seconds);
    EXPECT_NEAR(boom.normalizedValue, c.expected, 1e-4f) << c.what;
    EXPECT_LT(Quaternion::Angle(joint->targetRotation, Quaternion::Slerp(Quaternion::identity(), maxPose, c.expected)),
              0.01f)
        << c.what;
  }

  // A clamped joint at 1 moves back at once on a negative value.
  boom.normalizedValue = 1.0f;
  boom.changeSpeed = 1.0f;
  // A driver that clamped only the pose would have stored 2 here, and the quarter second back
  // would leave it at 1.75, still at the top. Clamping the stored value gives 0.75, which is 67.5°
  // of the 90°.
  PerFrame([&] { boom.HandleSlidervalue(1.0f); }, 1.0f);
  PerFrame([&] { boom.HandleSlidervalue(-1.0f); }, 0.25f);
  EXPECT_NEAR(boom.normalizedValue, 0.75f, 1e-4f);
  EXPECT_NEAR(Quaternion::Angle(joint->targetRotation, Quaternion::identity()), 67.5f, 0.01f);
}

TEST_F(ControllableJointTest, RotationalPosesAreEulerAnglesAlongTheShorterArc) {
  ConfigurableJoint* joint = MakeJoint("Finger");
  ControllableRotationalJoint finger;
  finger.joint = joint;
  finger.minRotation = {30, 45, 60};
  finger.maxRotation = {30, 45, 60};
  finger.normalizedValue = 0.7f;
  PerFrame([&] { finger.HandleSlidervalue(1.0f); }, 0.1f);
  // Equal poses: a fixed target whatever the value (z, then x, then y).
  const Quaternion euler = Quaternion::Euler(30, 45, 60);
  // Pins the order in which the three angles are applied. With half angles of 15°, 22.5° and 30°,
  // w is about 0.773 + 0.050 = 0.822; an order that flips the second sign would give about 0.723.
  EXPECT_NEAR(euler.x, 0.391904f, 1e-5f);
  EXPECT_NEAR(euler.w, 0.822363f, 1e-5f);
  EXPECT_TRUE(joint->targetRotation == euler);

  // 0° to 270° about y goes the short way: halfway is -45°.
  finger.minRotation = {0, 0, 0};
  finger.maxRotation = {0, 270, 0};
  finger.normalizedValue = 0.5f;
  // A value of 0 adds nothing but still writes the target, so the 0.5 set above is used as it
  // stands.
  finger.HandleSlidervalue(0.0f);
  EXPECT_LT(Quaternion::Angle(joint->targetRotation, Quaternion::Euler(0, -45, 0)), 0.01f);
}

TEST_F(ControllableJointTest, PositionalJointClampsOrExtrapolates) {
  ConfigurableJoint* joint = MakeJoint("Reach");
  const Vector3 minP{0, 0, 1}, maxP{0, -2, 3};
  struct Case {
    const char* what;
    bool clamp;
    float start, value, seconds;
    float expected;
  } cases[] = {
      {"clamped, 3 s up", true, 0.0f, 1.0f, 3.0f, 1.0f},      {"clamped, 3 s down", true, 0.5f, -1.0f, 3.0f, 0.0f},
      {"unclamped, 3 s up", false, 0.0f, 1.0f, 3.0f, 3.0f},   {"unclamped, 2 s down", false, 0.5f, -1.0f, 2.0f, -1.5f},
      {"clamped, held with 0", true, 0.4f, 0.0f, 1.0f, 0.4f},
  };
  for (const Case& c : cases) {
    // changeSpeed is left alone, so the rows also fix its default at 1 per second: 3 s unclamped
    // at value 1 ends at 3.
    ControllablePositionalJoint reach;
    reach.joint = joint;
    reach.minPosition = minP;
    reach.maxPosition = maxP;
    reach.clampNormalizedValue = c.clamp;
    reach.normalizedValue = c.start;
    PerFrame([&] { reach.HandleSlidervalue(c.value); }, c.seconds);
    EXPECT_NEAR(reach.normalizedValue, c.expected, 1e-3f) << c.what;
    // The position follows the same straight line beyond the two ends. At 3 the target is {0, -6,
    // 7}, and at -1.5 it is {0, 3, -2}.
    EXPECT_TRUE(Near(joint->targetPosition, minP + (maxP - minP) * c.expected, 2e-3f)) << c.what;
  }

  ControllablePositionalJoint fixed;
  fixed.joint = joint;
  // With equal ends the span is zero, so even an unclamped value cannot move the target.
  fixed.minPosition = fixed.maxPosition = {1, 2, 3};
  fixed.clampNormalizedValue = false;
  PerFrame([&] { fixed.HandleSlidervalue(1.0f); }, 0.5f);
  EXPECT_TRUE(Near(joint->targetPosition, {1, 2, 3}));
}

TEST_F(ControllableJointTest, ScalableModelStretchesTheModel) {
  SceneObject* cable = SceneObject::Create("Cable");
  ControllableScalableModel model;
  model.model = cable->transform();
  model.minScale = {1, 1, 1};
  model.maxScale = {1, 5, 1};
  model.changeSpeed = 0.5f;
  // One second at 0.5 per second reaches 0.5, so the y scale is 1 + 0.5 × 4 = 3. Two more seconds
  // would reach 1.5 and are held at 1, which is scale 5.
  PerFrame([&] { model.HandleSlidervalue(1.0f); }, 1.0f);
  EXPECT_NEAR(model.normalizedValue, 0.5f, 1e-4f);
  EXPECT_TRUE(Near(cable->transform()->localScale(), {1, 3, 1}));
  PerFrame([&] { model.HandleSlidervalue(1.0f); }, 2.0f);
  EXPECT_TRUE(Near(cable->transform()->localScale(), {1, 5, 1}));

  // Continues from the clamped 1 without the limit: 1 + 2 × 0.5 = 2, and 1 + 2 × 4 = 9 for the
  // scale.
  model.clampNormalizedValue = false;
  PerFrame([&] { model.HandleSlidervalue(1.0f); }, 2.0f);
  EXPECT_NEAR(model.normalizedValue, 2.0f, 1e-3f);
  EXPECT_TRUE(Near(cable->transform()->localScale(), {1, 9, 1}, 1e-2f));
}

TEST_F(ControllableJointTest, UnclampedBaseTurnsWithoutLimit) {
  ConfigurableJoint* joint = MakeJoint("Base");
  ControllableUnClampedRotationalJoint base;
  base.joint = joint;
  base.changeSpeed = 90.0f;  // degrees per second
  const Quaternion start = Quaternion::Euler(10, 20, 0);
  joint->targetRotation = start;

  // Value 0 leaves the target exactly as it was.
  PerFrame([&] { base.HandleSlidervalue(0.0f); }, 1.0f);
  // Compared exactly, component by component, because a tolerance would hide a rewrite that
  // changed only the last digits.
  EXPECT_EQ(joint->targetRotation.x, start.x);
  EXPECT_EQ(joint->targetRotation.y, start.y);
  EXPECT_EQ(joint->targetRotation.z, start.z);
  EXPECT_EQ(joint->targetRotation.w, start.w);

  // The increment is about y, on the left: a turn about the world's up.
  PerFrame([&] { base.HandleSlidervalue(1.0f); }, 1.0f);
  EXPECT_LT(Quaternion::Angle(joint->targetRotation, Quaternion::AngleAxis(90, Vector3::up()) * start), 0.01f);
  // A full turn takes 360 / changeSpeed seconds, and it keeps going.
  PerFrame([&] { base.HandleSlidervalue(1.0f); }, 3.0f);
  EXPECT_LT(Quaternion::Angle(joint->targetRotation, start), 0.02f);
  // The target is back at the start after 90° + 270°, so half speed backwards for one second ends
  // at -45° from it.
  PerFrame([&] { base.HandleSlidervalue(-0.5f); }, 1.0f);
  EXPECT_LT(Quaternion::Angle(joint->targetRotation, Quaternion::AngleAxis(-45, Vector3::up()) * start), 0.02f);
  // After some 300 multiplications the quaternion must still have unit length; growing rounding
  // error would distort the rotation.
  EXPECT_NEAR(Quaternion::Dot(joint->targetRotation, joint->targetRotation), 1.0f, 1e-5f);
}

TEST_F(ControllableJointTest, SameSpeedPerFrameAndPerPhysicsStep) {
  ConfigurableJoint* jointA = MakeJoint("A");
  ConfigurableJoint* jointB = MakeJoint("B");
  ControllablePositionalJoint perFrame, perStep;
  perFrame.joint = jointA;
  perStep.joint = jointB;
  for (ControllablePositionalJoint* j : {&perFrame, &perStep}) {
    j->maxPosition = {0, 0, 10};
    j->clampNormalizedValue = false;
    j->changeSpeed = 0.5f;
  }
  const float frameTime = PerFrame([&] { perFrame.HandleSlidervalue(0.8f); }, 1.0f);
  const float stepTime = PerStep([&] { perStep.HandleSlidervalue(0.8f); }, 1.0f);
  // 60 calls of 1/60 s against 50 of 0.02 s: the same distance per second.
  EXPECT_NEAR(frameTime, 1.0f, 1e-4f);
  // The number of physics steps in 60 frames can be off by one, so the tolerance is just over one
  // step of 0.02 s. The rates below divide by the measured time for the same reason.
  EXPECT_NEAR(stepTime, 1.0f, 0.021f);
  EXPECT_NEAR(perFrame.normalizedValue / frameTime, 0.4f, 1e-4f);
  EXPECT_NEAR(perStep.normalizedValue / stepTime, 0.4f, 1e-4f);

  ControllableUnClampedRotationalJoint baseFrame, baseStep;
  baseFrame.joint = jointA;
  baseStep.joint = jointB;
  baseFrame.changeSpeed = baseStep.changeSpeed = 30.0f;
  const float t1 = PerFrame([&] { baseFrame.HandleSlidervalue(1.0f); }, 1.0f);
  const float t2 = PerStep([&] { baseStep.HandleSlidervalue(1.0f); }, 1.0f);
  // The positional drivers above wrote only targetPosition, so both rotations began at identity
  // and the angle from it is the whole turn.
  EXPECT_NEAR(Quaternion::Angle(jointA->targetRotation, Quaternion::identity()), 30.0f * t1, 0.01f);
  EXPECT_NEAR(Quaternion::Angle(jointB->targetRotation, Quaternion::identity()), 30.0f * t2, 0.01f);
}

TEST_F(ControllableJointTest, NothingIsWrittenBeforeTheFirstCallAndTheTargetDrivesTheBody) {
  ConfigurableJoint* joint = MakeJoint("Turret");
  // Only the turn about y stays free, so the drive's effect can be read from a single angle.
  joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
  joint->angularXMotion = joint->angularZMotion = ConfigurableJointMotion::Locked;
  JointDrive servo;
  servo.positionSpring = 1e4f;
  servo.positionDamper = 100.0f;
  servo.maximumForce = 1e6f;
  joint->angularYZDrive = servo;
  joint->targetRotation = Quaternion::Euler(0, 5, 0);  // the scene's own target
  ControllableUnClampedRotationalJoint base;
  base.joint = joint;
  base.changeSpeed = 40.0f;
  // Frames without a call must leave the scene's target alone; the driver writes only inside
  // HandleSlidervalue.
  Frames(5);
  EXPECT_TRUE(joint->targetRotation == Quaternion::Euler(0, 5, 0));

  PerStep([&] { base.HandleSlidervalue(1.0f); }, 1.0f);
  Frames(120);
  // The body goes to the inverse of the target (the connected side's view).
  const Quaternion target = joint->targetRotation;
  // 5° from the scene plus 40°/s for one second. One physics step more or less is 0.8°, within the
  // tolerance.
  EXPECT_NEAR(Quaternion::Angle(target, Quaternion::identity()), 45.0f, 1.0f);
  EXPECT_LT(Quaternion::Angle(joint->transform->rotation(), Quaternion::Inverse(target)), 0.5f);
}

TEST_F(ControllableJointTest, AMissingJointOrModelIsReportedOnceAndTheValueStillMoves) {
  LogCapture log;
  ControllablePositionalJoint reach;
  ControllableRotationalJoint boom;
  ControllableUnClampedRotationalJoint base;
  ControllableScalableModel cable;
  // Thirty frames of calls must give one message per driver, in the order of the first calls.
  PerFrame(
      [&] {
        reach.HandleSlidervalue(1.0f);
        boom.HandleSlidervalue(1.0f);
        base.HandleSlidervalue(1.0f);
        cable.HandleSlidervalue(1.0f);
      },
      0.5f);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "ControllablePositionalJoint: joint is missing; no target is written",
                              "ControllableRotationalJoint: joint is missing; no target is written",
                              "ControllableUnClampedRotationalJoint: joint is missing; no target is written",
                              "ControllableScalableModel: model is missing; no scale is written",
                          }));
  EXPECT_NEAR(reach.normalizedValue, 0.5f, 1e-4f);
  EXPECT_NEAR(boom.normalizedValue, 0.5f, 1e-4f);
  EXPECT_NEAR(cable.normalizedValue, 0.5f, 1e-4f);
}
