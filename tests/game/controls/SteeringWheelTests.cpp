/*
 * Turns a SteeringWheel with sideways drags and checks its value, the rotation of its image, the
 * press sound and the reports to its listeners. MakeWheel sets the centred pose and the rest
 * value, Run plays the steps, and ImageAngle reads back where the image ended up. Reports come
 * with physics steps while the wheel is enabled. The wheel neither centres its value nor clears
 * its listeners at the start, so what the setup gives it holds until a release or a reset.
 */
#include "ControlsTest.h"
#include "game/controls/SteeringWheel.h"

namespace {
// The touch image at (540, 1200), 400 x 200, with the measuring area over
// it and the wheel image on it, centred at 10° about z. The drag scale is
// the area's height: 100 units sideways move t by 0.5.
class SteeringWheelTest : public ControlsTest {
 protected:
  // With run set to false the wheel has had no frame on return, so a test can add a listener first
  // and count from the very first step.
  SteeringWheel* MakeWheel(float minValue = -1, float maxValue = 1, bool run = true) {
    Image* touch = Touch("Wheel", 540, 1200, 400, 200);
    area = Rect("Area", 0, 0, 400, 200, touch->transform);
    image = Rect("WheelImage", 0, 0, 180, 180, touch->transform);
    // The picture lies over the touch image, so it is kept out of hit tests and leaves the presses
    // to the control beneath.
    image->sceneObject->AddComponent<Image>([](Image& i) { i.raycastTarget = false; });
    // Set before the component is added: the wheel takes this rotation as its centred pose, so
    // rest is at 10° and not at 0°.
    image->transform->SetRotation(Quaternion::AngleAxis(10, Vector3::forward()));
    wheel = touch->sceneObject->AddComponent<SteeringWheel>([&](SteeringWheel& w) {
      w.touchArea = area;
      w.visualImageRT = image;
      w.minValue = minValue;
      w.maxValue = maxValue;
      // The scene starts the wheel centred: it does not centre itself before
      // its first frame.
      w.currentValue = (minValue + maxValue) * 0.5f;
      w.leftRotationAngle = 90;
      w.rightRotationAngle = -90;
    });
    if (run) Frame();
    presses = 0;
    wheel->OnMouseDownTouched.Add([this] { ++presses; });
    return wheel;
  }
  // Gives the world angle about z with its sign. ToAngleAxis can describe a turn of -90° as 90°
  // about -z, so the sign is taken from the axis.
  float ImageAngle() const {
    float angle;
    Vector3 axis;
    image->transform->rotation().ToAngleAxis(angle, axis);
    return axis.z < 0 ? -angle : angle;
  }

  SteeringWheel* wheel = nullptr;
  UIRect* area = nullptr;
  UIRect* image = nullptr;
  int presses = 0;
};
}  // namespace

TEST_F(SteeringWheelTest, DragSequencesGiveValuesAndPoses) {
  // clang-format off
  struct Case {
    const char* what;
    float minValue, maxValue;
    std::vector<Step> steps;
    // A drag adds its sideways distance from the last converted point, over the height of 200, to
    // t. In the case with the broken drag, 540 to 560 and then 560 to 580 add 0.1 each, so t is
    // 0.7 and the value 0.4.
    float value;
    // Two straight parts meet at the centred pose: 90 to 10 for t from 0 to 0.5, and 10 to -90
    // from there to 1. In the case past the end, 160 right clamps t at 1 and 10 back takes off
    // 0.05. At t = 0.95 the value is 0.9 and the angle 10 - 0.9 * 100 = -80.
    float imageAngle;  // world rotation about z, degrees
    int taps;
  } cases[] = {
      {"a press alone keeps the rest value and the centred pose", -1, 1, {Down(540, 1200)}, 0, 10, 1},
      {"right by half the area's height reaches the top", -1, 1, {Down(540, 1200), Move(640, 1200)}, 1, -90, 1},
      {"left by half the area's height reaches the bottom", -1, 1, {Down(540, 1200), Move(440, 1200)}, -1, 90, 1},
      {"past the end and back moves at once", -1, 1, {Down(540, 1200), Move(700, 1200), Move(690, 1200)}, 0.9f,
       -80, 1},
      {"up and down movement does nothing", -1, 1, {Down(540, 1200), Move(540, 1290), Move(540, 1110)}, 0, 10, 1},
      {"t = 0.25 is halfway from the left extreme to the centred pose", -1, 1, {Down(540, 1200), Move(490, 1200)},
       -0.5f, 50, 1},
      {"released outside the control, at once", -1, 1, {Down(540, 1200), Move(600, 1200), Up(10, 10)}, 0, 10, 1},
      {"a press that does not convert is ignored, and so are its drags",
       -1, 1, {Break(), Down(540, 1200), Mend(), Move(640, 1200)}, 0, 10, 0},
      {"a drag that does not convert keeps the previous point",
       -1, 1, {Down(540, 1200), Move(560, 1200), Break(), Move(600, 1200), Mend(), Move(580, 1200)}, 0.4f, -30, 1},
      {"disabled mid-drag: back to rest, and that finger is let go",
       -1, 1, {Down(540, 1200), Move(600, 1200), Disable(), Enable(), Move(640, 1200)}, 0, 10, 1},
      {"equal min and max: t is 0, the left extreme", 0.3f, 0.3f, {Down(540, 1200), Move(600, 1200)}, 0.3f, 90, 1},
      {"a second finger on the same wheel is ignored",
       -1, 1, {Down(540, 1200, 1), Down(700, 1200, 2), Move(300, 1200, 2), Up(300, 1200, 2), Move(590, 1200, 1)},
       0.5f, -40, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    MakeWheel(c.minValue, c.maxValue);
    // The sound count runs on from case to case, so it is read before the steps and subtracted.
    const int tapsBefore = Taps("wheel");
    Run(c.steps, area, wheel);
    EXPECT_FLOAT_EQ(wheel->currentValue, c.value) << c.what;
    EXPECT_NEAR(ImageAngle(), c.imageAngle, 0.01f) << c.what;
    EXPECT_EQ(Taps("wheel") - tapsBefore, c.taps) << c.what;
    EXPECT_EQ(presses, c.taps) << c.what;
    // "lever" is the sound the slider tests count; a press on the wheel must not play it.
    EXPECT_EQ(Taps("lever"), 0) << c.what;
    Run({Up(0, 0, 1), Up(0, 0, 2)}, area, wheel);
    EXPECT_FLOAT_EQ(wheel->currentValue, (c.minValue + c.maxValue) * 0.5f) << c.what;
    Object::Destroy(wheel->sceneObject);
    Frame();
  }
}

TEST_F(SteeringWheelTest, ReportsEveryPhysicsStep) {
  StepCounter* counter = SceneObject::Create("Counter")->AddComponent<StepCounter>();
  // No frame has run yet, so the step counter and the report list both start from nothing and need
  // no clearing.
  MakeWheel(0, 1, false);
  // No reset of its own before the first frame: an early listener stays.
  std::vector<float> reports;
  wheel->OnValueChanged.Add([&](float v) { reports.push_back(v); });
  Frames(60);
  EXPECT_EQ(static_cast<int>(reports.size()), counter->steps);
  EXPECT_NEAR(counter->steps, 50, 1);
  EXPECT_EQ(reports, std::vector<float>(reports.size(), 0.5f));

  // Held off centre, the value keeps coming every step.
  Run({Down(540, 1200), Move(580, 1200)}, area, wheel);
  reports.clear();
  counter->steps = 0;
  Frames(30);
  EXPECT_EQ(static_cast<int>(reports.size()), counter->steps);
  // 40 right over a height of 200 adds 0.2 to the rest value of 0.5.
  EXPECT_EQ(reports, std::vector<float>(reports.size(), 0.7f));

  // Disabled: no reports.
  wheel->SetEnabled(false);
  reports.clear();
  // Ten frames hold about eight physics steps, enough for a stray report to show.
  Frames(10);
  EXPECT_TRUE(reports.empty());

  // The reset clears the value listeners only and enables the wheel.
  wheel->ResetSteeringWheel();
  EXPECT_TRUE(wheel->enabled());
  EXPECT_EQ(wheel->OnValueChanged.Count(), 0);
  EXPECT_EQ(wheel->OnMouseDownTouched.Count(), 1);
  EXPECT_FLOAT_EQ(wheel->currentValue, 0.5f);
  EXPECT_NEAR(ImageAngle(), 10, 0.01f);
  Frames(5);
  // The wheel is enabled again, but there is no value listener left to call.
  EXPECT_TRUE(reports.empty());
}

TEST_F(SteeringWheelTest, TheSceneValueHoldsUntilTheFirstRelease) {
  Image* touch = Touch("Wheel", 540, 1200, 400, 200);
  auto* w = touch->sceneObject->AddComponent<SteeringWheel>([&](SteeringWheel& s) {
    // One rectangle serves as both area and picture, since this test looks only at the value.
    s.touchArea = s.visualImageRT = touch->sceneObject->GetComponent<UIRect>();
    s.minValue = -1;
    s.maxValue = 1;  // currentValue keeps its default 0.5
  });
  std::vector<float> reports;
  w->OnValueChanged.Add([&](float v) { reports.push_back(v); });
  Frames(3);
  ASSERT_FALSE(reports.empty());
  // The middle of -1 to 1 is 0, yet 0.5 is still reported because nothing has centred the wheel.
  EXPECT_EQ(reports.back(), 0.5f);
  // Press and release are at the same point, so the change to 0 comes from the release and not
  // from a drag. The idle steps give a physics step time to report it.
  Run({Down(540, 1200), Up(540, 1200), Idle(), Idle()}, nullptr, w);
  EXPECT_EQ(reports.back(), 0.0f);
}

TEST_F(SteeringWheelTest, MissingSettingsAreReported) {
  LogCapture log;
  Image* touch = Touch("Bare", 540, 1200, 400, 200);
  SteeringWheel* bare = touch->sceneObject->AddComponent<SteeringWheel>();
  Run({Down(540, 1200), Move(640, 1200), Up(640, 1200)}, nullptr, bare);
  // Each missing setting must appear once, although a press, a drag and a release are played.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "SteeringWheel on 'Bare': visualImageRT is not set",
                              "SteeringWheel on 'Bare': touchArea is not set",
                          }));
  EXPECT_FLOAT_EQ(bare->currentValue, 0.5f);
  Object::Destroy(touch->sceneObject);
  Frame();

  log.Clear();
  Image* flat = Touch("Flat", 540, 1200, 400, 200);
  // 400 wide but 0 high: sideways drags are scaled by the height, so the width does not help.
  UIRect* flatArea = Rect("FlatArea", 0, 0, 400, 0, flat->transform);
  auto* flatWheel = flat->sceneObject->AddComponent<SteeringWheel>([&](SteeringWheel& w) {
    w.touchArea = flatArea;
    w.visualImageRT = flatArea;
  });
  Run({Down(540, 1200), Move(640, 1200)}, flatArea, flatWheel);
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{"SteeringWheel on 'Flat': touchArea has no height; drags are ignored"});
  // The 100 units to the right have no scale, so the value stays at its default.
  EXPECT_FLOAT_EQ(flatWheel->currentValue, 0.5f);
}
