#include <gtest/gtest.h>

#include <cmath>

#include "game/vehicle/Wheel.h"
#include "platform/core/Core.h"

namespace {

class WheelTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  // A wheel on a car body that may itself be turned.
  static Wheel* MakeWheel(float turnAngle, bool canTurn, float carHeading = 0) {
    SceneObject* car = SceneObject::Create("Car");
    car->transform()->SetRotation(Quaternion::Euler(0, carHeading, 0));
    SceneObject* go = SceneObject::Create("Wheel", car->transform());
    go->transform()->SetLocalPosition({1, -0.5f, 2});
    return go->AddComponent<Wheel>([&](Wheel& w) {
      w.turnAngle = turnAngle;
      w.canTurn = canTurn;
    });
  }
  // Steering in degrees, positive to the right.
  static float Yaw(const Wheel* w) {
    const Vector3 f = w->transform->localRotation() * Vector3::forward();
    return std::atan2(f.x, f.z) * Scalar::Rad2Deg;
  }
};

TEST_F(WheelTest, CreationCachesTheTransformAndBothLocks) {
  Wheel* w = MakeWheel(30, true);
  EXPECT_EQ(w->_transform, w->transform);
  EXPECT_NEAR(Yaw(w), 0, 1e-5f);
  w->UpdateWheelRotation(0);
  EXPECT_NEAR(Yaw(w), -30, 1e-3f);
  w->UpdateWheelRotation(1);
  EXPECT_NEAR(Yaw(w), 30, 1e-3f);
  // The locks were taken on creation.
  w->turnAngle = 10;
  w->UpdateWheelRotation(1);
  EXPECT_NEAR(Yaw(w), 30, 1e-3f);

  const Wheel::RaycastCache cleared;
  EXPECT_FALSE(cleared.didHit);
  EXPECT_EQ(cleared.surfaceImpactDist, 0);
  const Wheel::RaycastCache hit({1, 2, 3}, 0.4f, {0, 1, 0}, true);
  EXPECT_EQ(hit.surfaceImpactPoint, Vector3(1, 2, 3));
  EXPECT_EQ(hit.surfaceImpactDist, 0.4f);
  EXPECT_EQ(hit.surfaceImpactNormal, Vector3(0, 1, 0));
  EXPECT_TRUE(hit.didHit);
}

TEST_F(WheelTest, RotateWheelToSteersWithinTheLock) {
  struct Case {
    float turnAngle;
    bool canTurn;
    float carHeading;
    float degrees;
    float yaw;
  } cases[] = {
      {45, true, 0, 0, 0},        {45, true, 0, 20, 20},   {45, true, 0, -20, -20},
      {45, true, 0, 45, 45},      {45, true, 0, -45, -45}, {45, true, 0, 90, 45},  // beyond the lock: clamped
      {45, true, 0, -90, -45},    {45, true, 0, 134, 45},                          // 179° from full left: still right
      {45, true, 0, 140, -45},                             // past 180° from full left: comes out as full left
      {45, true, 0, -170, -45},   {45, true, 90, 20, 20},  // the car's heading does not matter
      {45, true, -135, -30, -30}, {45, false, 0, 30, 0},   // a fixed wheel ignores it
      {0, true, 0, 30, 0},                                 // no lock: straight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lock " << c.turnAngle << " to " << c.degrees << " on a car at "
                                    << c.carHeading);
    Wheel* w = MakeWheel(c.turnAngle, c.canTurn, c.carHeading);
    w->RotateWheelTo(c.degrees);
    EXPECT_NEAR(Yaw(w), c.yaw, 0.01f);
    // Only the wanted angle counts, not where the wheel was.
    w->RotateWheelTo(c.degrees);
    EXPECT_NEAR(Yaw(w), c.yaw, 0.01f);
  }
}

TEST_F(WheelTest, UpdateWheelRotationClampsTheSteeringPosition) {
  Wheel* w = MakeWheel(40, true);
  const float positions[][2] = {{0, -40}, {0.25f, -20}, {0.5f, 0}, {1, 40}, {-1, -40}, {2, 40}};
  for (const auto& p : positions) {
    w->UpdateWheelRotation(p[0]);
    EXPECT_NEAR(Yaw(w), p[1], 1e-3f) << p[0];
  }
  Wheel* fixed = MakeWheel(40, false);
  fixed->UpdateWheelRotation(1);
  EXPECT_EQ(fixed->transform->localRotation(), Quaternion::identity());
}

}  // namespace
