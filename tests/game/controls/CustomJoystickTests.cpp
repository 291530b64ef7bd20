/*
 * Plays finger gestures on a CustomJoystick and checks the axis it locks, the value it holds, the
 * lever's rotation and what its two listeners hear. MakeJoystick builds the control, runs one
 * frame and then attaches recorders that fill the horizontal and vertical lists. Run plays the
 * steps against the measuring area, and the test compares the outcome. The value follows the
 * finger, but reports come with physics steps, so frames must pass before the lists are read.
 */
#include "ControlsTest.h"
#include "game/controls/CustomJoystick.h"

namespace {
using Dir = CustomJoystick::MoveDirection;

// The touch image at (540, 300), 300 wide and 200 high, with the measuring
// area over it and the lever on it.
class CustomJoystickTest : public ControlsTest {
 protected:
  // The setup lambda fills in the settings as the component is added, so they are in place when
  // the first frame runs. The recorders are attached after that frame, and the lists are emptied
  // first because the table test calls this once per case on the same fixture.
  CustomJoystick* MakeJoystick(float minValue = -1, float maxValue = 1) {
    Image* touch = Touch("Lever", 540, 300, 300, 200);
    area = Rect("Area", 0, 0, 300, 200, touch->transform);
    lever = SceneObject::Create("LeverHandle", touch->transform)->transform();
    lever->SetLocalRotation(Quaternion::Euler(20, 0, 0));  // set upright before the first frame
    joystick = touch->sceneObject->AddComponent<CustomJoystick>([&](CustomJoystick& j) {
      j.visualHandle = lever;
      j.slider = area;
      j.minValue = minValue;
      j.maxValue = maxValue;
      // 7 lies outside the ranges used here, so a start that failed to centre the value would show
      // in the case of a press alone, which must read 0.
      j.currentValue = 7;  // set to rest before the first frame
    });
    Frame();
    horizontal.clear();
    vertical.clear();
    joystick->OnHorizontalValueChanged.Add([this](float v) { horizontal.push_back(v); });
    joystick->OnVerticalValueChanged.Add([this](float v) { vertical.push_back(v); });
    return joystick;
  }
  // Upright when unlocked; otherwise from +51° (t = 0) to -51° (t = 1)
  // about z (horizontal) or -x (vertical).
  static Quaternion LeverPose(Dir dir, float t) {
    if (dir == Dir::Idle) return Quaternion::identity();
    const Vector3 axis = dir == Dir::Horizontal ? Vector3(0, 0, 1) : Vector3(-1, 0, 0);
    // For t = 0.7 the angle is 51 - 71.4 = -20.4°; at t = 0.5 it is 0, the same as the idle pose.
    return Quaternion::AngleAxis(51 - 102 * t, axis);
  }

  CustomJoystick* joystick = nullptr;
  UIRect* area = nullptr;
  Transform* lever = nullptr;
  std::vector<float> horizontal, vertical;
};
}  // namespace

TEST_F(CustomJoystickTest, DragSequencesLockAnAxisAndGiveValuesAndPoses) {
  // clang-format off
  struct Case {
    const char* what;
    float minValue, maxValue;
    std::vector<Step> steps;
    Dir dir;
    // t is the lever's place from 0 to 1. For 60 units right on a width of 300 it is 0.5 + 60 /
    // 300 = 0.7, and the value is -1 + 2 * 0.7 = 0.4. For 11 units up on a height of 200 it is
    // 0.555. A drag that does not convert leaves the press point as the origin, so the later 40
    // right and 20 up lock horizontal with t = 0.5 + 40 / 300 = 19 / 30.
    float value, t;
  } cases[] = {
      {"10 right and 11 up locks vertical", -1, 1, {Down(540, 300), Move(550, 311)}, Dir::Vertical, 0.11f, 0.555f},
      {"10 right and 10 up locks horizontal", -1, 1, {Down(540, 300), Move(550, 310)}, Dir::Horizontal,
       1.f / 15, 8.f / 15},
      {"locked horizontal: up and down movement changes nothing", -1, 1,
       {Down(540, 300), Move(550, 310), Move(550, 400), Move(550, 200)}, Dir::Horizontal, 1.f / 15, 8.f / 15},
      {"a full-width drag clamps at the end", -1, 1, {Down(540, 300), Move(840, 300)}, Dir::Horizontal, 1, 1},
      {"60 sideways is a fifth of the width", -1, 1, {Down(540, 300), Move(600, 300)}, Dir::Horizontal, 0.4f, 0.7f},
      {"60 up is three tenths of the height", -1, 1, {Down(540, 300), Move(540, 360)}, Dir::Vertical, 0.6f, 0.8f},
      {"a press alone locks nothing", -1, 1, {Down(540, 300)}, Dir::Idle, 0, 0.5f},
      {"released outside: upright, at rest, unlocked", -1, 1, {Down(540, 300), Move(600, 300), Up(10, 10)},
       Dir::Idle, 0, 0.5f},
      {"a drag that does not convert locks nothing", -1, 1,
       {Down(540, 300), Break(), Move(540, 340), Mend(), Move(580, 320)}, Dir::Horizontal, 4.f / 15, 19.f / 30},
      {"a press that does not convert is ignored, and so are its drags", -1, 1,
       {Break(), Down(540, 300), Mend(), Move(600, 300)}, Dir::Idle, 0, 0.5f},
      {"equal min and max: t is 0", 2, 2, {Down(540, 300), Move(600, 300)}, Dir::Horizontal, 2, 0},
      {"a second finger on the same lever is ignored", -1, 1,
       {Down(540, 300, 1), Down(600, 300, 2), Move(540, 400, 2), Up(540, 400, 2), Move(600, 300, 1)},
       Dir::Horizontal, 0.4f, 0.7f},
      {"disabled mid-drag: the event system lets the finger go, which releases it", -1, 1,
       {Down(540, 300), Move(540, 360), Disable(), Enable(), Move(540, 400)}, Dir::Idle, 0, 0.5f},
  };
  // clang-format on
  for (const Case& c : cases) {
    MakeJoystick(c.minValue, c.maxValue);
    Run(c.steps, area, joystick);
    EXPECT_EQ(joystick->LockedDirection(), c.dir) << c.what;
    EXPECT_NEAR(joystick->currentValue, c.value, 1e-5f) << c.what;
    EXPECT_TRUE(SameRotation(lever->localRotation(), LeverPose(c.dir, c.t))) << c.what;
    // The locked axis carries the value, the other 0; unlocked, the
    // horizontal one carries it.
    Frames(2);
    // A single frame may hold no physics step, but two frames are longer than one step. The test
    // stops here if nothing came, since back() must not be called on an empty list.
    ASSERT_FALSE(horizontal.empty()) << c.what;
    EXPECT_NEAR(horizontal.back(), c.dir == Dir::Vertical ? 0 : c.value, 1e-5f) << c.what;
    EXPECT_NEAR(vertical.back(), c.dir == Dir::Vertical ? c.value : 0, 1e-5f) << c.what;
    // The cases use fingers 1 and 2. Lifting both ends a press that is still held, so the lock
    // must be gone.
    Run({Up(0, 0, 1), Up(0, 0, 2)}, area, joystick);
    EXPECT_EQ(joystick->LockedDirection(), Dir::Idle) << c.what;
    Object::Destroy(joystick->sceneObject);
    Frame();
  }
}

TEST_F(CustomJoystickTest, ReportsBothAxesEveryPhysicsStep) {
  StepCounter* counter = SceneObject::Create("Counter")->AddComponent<StepCounter>();
  MakeJoystick(0, 1);
  // Zeroed after MakeJoystick, whose own frame may have counted a step that no recorder heard.
  counter->steps = 0;
  Frames(60);
  EXPECT_EQ(static_cast<int>(horizontal.size()), counter->steps);
  EXPECT_EQ(static_cast<int>(vertical.size()), counter->steps);
  // The margin of one allows for where the steps fall among the frames.
  EXPECT_NEAR(counter->steps, 50, 1);
  EXPECT_EQ(horizontal, std::vector<float>(horizontal.size(), 0.5f));
  // While unlocked, the vertical listener gets a plain 0, not the rest value of 0.5 that the
  // horizontal one gets.
  EXPECT_EQ(vertical, std::vector<float>(vertical.size(), 0.0f));

  // Disabled while held: no reports; the event system lets the finger go,
  // and that release is what brings it back to rest.
  Run({Down(540, 300), Move(540, 340)}, area, joystick);
  joystick->SetEnabled(false);
  // Disabling alone does not drop the lock; it goes during the frames below.
  EXPECT_EQ(joystick->LockedDirection(), Dir::Vertical);
  horizontal.clear();
  vertical.clear();
  Frames(5);
  EXPECT_TRUE(horizontal.empty() && vertical.empty());
  EXPECT_EQ(joystick->LockedDirection(), Dir::Idle);
  Run({Down(540, 300), Move(600, 300)}, area, joystick);  // a disabled lever takes no press
  EXPECT_EQ(joystick->LockedDirection(), Dir::Idle);
  Run({Up(600, 300)}, area, joystick);

  // The reset also works on a disabled joystick. It empties both listener lists, which is why the
  // frames below record nothing although the joystick is enabled again.
  joystick->ResetJoystick();
  EXPECT_TRUE(joystick->enabled());
  EXPECT_EQ(joystick->LockedDirection(), Dir::Idle);
  EXPECT_FLOAT_EQ(joystick->currentValue, 0.5f);
  EXPECT_TRUE(SameRotation(lever->localRotation(), Quaternion::identity()));
  EXPECT_EQ(joystick->OnHorizontalValueChanged.Count(), 0);
  EXPECT_EQ(joystick->OnVerticalValueChanged.Count(), 0);
  Frames(5);
  EXPECT_TRUE(horizontal.empty() && vertical.empty());
}

TEST_F(CustomJoystickTest, MissingSettingsAreReported) {
  LogCapture log;
  Image* touch = Touch("Bare", 540, 300, 300, 200);
  CustomJoystick* bare = touch->sceneObject->AddComponent<CustomJoystick>();
  Run({Down(540, 300), Move(600, 300), Up(600, 300)}, nullptr, bare);
  // The whole list is compared, so each missing setting must be reported once and not again for
  // the press, the drag or the release.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "CustomJoystick on 'Bare': visualHandle is not set",
                              "CustomJoystick on 'Bare': slider is not set",
                          }));
  Object::Destroy(touch->sceneObject);
  Frame();

  log.Clear();
  Image* flat = Touch("Flat", 540, 300, 300, 200);
  // Width 0 and height 200: the horizontal axis has no length to divide by, the vertical one has.
  UIRect* flatArea = Rect("FlatArea", 0, 0, 0, 200, flat->transform);
  auto* flatLever = flat->sceneObject->AddComponent<CustomJoystick>([&](CustomJoystick& j) {
    j.slider = flatArea;
    j.visualHandle = flatArea->transform;
  });
  Run({Down(540, 300), Move(600, 300)}, flatArea, flatLever);
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{
                "CustomJoystick on 'Flat': slider has no width or no height; drags along it are ignored"});
  // The axis is still chosen from the movement, 60 right and 0 up; only the value stays where it
  // was.
  EXPECT_EQ(flatLever->LockedDirection(), Dir::Horizontal);
  EXPECT_FLOAT_EQ(flatLever->currentValue, 0.5f);
  // The other axis still has its scale.
  Run({Up(600, 300), Down(540, 300), Move(540, 350)}, flatArea, flatLever);
  // 50 up on a height of 200 adds 0.25 to the rest value of 0.5. The finger had to be lifted
  // first, because the horizontal lock lasts until the release.
  EXPECT_FLOAT_EQ(flatLever->currentValue, 0.75f);
}
