// The touch drive: speed follows how far the stick is pushed, letting go
// brakes to a stop, and pulling back reverses only once the truck stands.
#include <ostream>

#include "tests/game/vehicle/CarTestSupport.h"

struct TouchDriveSpeedFollowsThePushAndLettingGoBrakesCase {
  float push;
  float speed;  // top speed 8 m/s
};
void PrintTo(const TouchDriveSpeedFollowsThePushAndLettingGoBrakesCase& c, std::ostream* os) {
  *os << "push " << c.push;
}
class TouchDriveSpeedFollowsThePushAndLettingGoBrakes
    : public CarTest,
      public ::testing::WithParamInterface<TouchDriveSpeedFollowsThePushAndLettingGoBrakesCase> {
 public:
  static std::vector<TouchDriveSpeedFollowsThePushAndLettingGoBrakesCase> Cases() {
    return {{0.25f, 2}, {0.5f, 4}, {1, 8}};
  }
};

TEST_P(TouchDriveSpeedFollowsThePushAndLettingGoBrakes, EachCase) {
  const TouchDriveSpeedFollowsThePushAndLettingGoBrakesCase& c = GetParam();
  SCOPED_TRACE(c.push);
  auto [rig, car, stick] =
      Standing(1, Quaternion::Euler(30, 0, 0), [](CameraController&, CarController& c) { c.touchDrive = true; });
  stick->input = {0, c.push};
  Seconds(8);
  EXPECT_NEAR(ForwardSpeed(car), c.speed, 0.15f);
  // Let go: the brakes stop it in v²/2a (two wheels at 4 m/s²), not the
  // roll of the default drive (at 1 m/s²).
  const float z0 = car->transform->position().z;
  stick->input = {};
  int frames = 0;
  while (ForwardSpeed(car) > 0.05f && frames < 20 * 60) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(car->transform->position().z - z0, c.speed * c.speed / 16, 0.15f * c.speed * c.speed / 16 + 0.05f);
}
INSTANTIATE_TEST_SUITE_P(Cases, TouchDriveSpeedFollowsThePushAndLettingGoBrakes,
                         ::testing::ValuesIn(TouchDriveSpeedFollowsThePushAndLettingGoBrakes::Cases()));

TEST_F(CarTest, TouchDrivePullingBackBrakesFirstAndReversesOnceStopped) {
  auto [rig, car, stick] =
      Standing(1, Quaternion::Euler(30, 0, 0), [](CameraController&, CarController& c) { c.touchDrive = true; });
  stick->input = {0, 1};
  Seconds(6);
  ASSERT_GT(ForwardSpeed(car), 7.9f);
  stick->input = {0, -0.5f};
  int frames = 0;
  // Still going forward (above the 0.1 m/s that counts as standing): no reverse yet.
  while (ForwardSpeed(car) > 0.1f && frames < 20 * 60) {
    Frames(1);
    ++frames;
    if (ForwardSpeed(car) > 0.1f) {
      EXPECT_TRUE(car->prevWasForward);
    }
  }
  EXPECT_LT(frames, 3 * 60);  // braking at 8 m/s², about a second
  Seconds(6);
  EXPECT_FALSE(car->prevWasForward);
  EXPECT_NEAR(ForwardSpeed(car), -4, 0.2f);  // back at the half push's speed
  EXPECT_NEAR(Heading(car), 0, 0.5f);
}
