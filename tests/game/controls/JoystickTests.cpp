/*
 * Checks how a Joystick turns finger positions into an input vector and a handle position, and how
 * it reports that input. MakeStick builds the touch area, disc and handle, runs one frame in which
 * the stick centres its handle, and then attaches a recorder that fills reports. Run moves fingers
 * over the disc; the input follows them, while reports arrive with physics steps, so frames must
 * pass before the list is read. Other tests cover screen scales, camera canvases, snapped
 * read-outs and a stick outside a canvas.
 */
#include "ControlsTest.h"
#include "game/controls/Joystick.h"
#include "platform/render/Camera.h"

namespace {
// The stick at (540, 400) in canvas units: a 300 x 300 touch area, the disc
// (radius 100) on it and the thumb on the disc.
class JoystickTest : public ControlsTest {
 protected:
  // Adds a FixedJoystick but returns it as a Joystick, so the tests work through the base class.
  Joystick* MakeStick(float handleRange = 1, float deadZone = 0, AxisOptions axes = AxisOptions::Both) {
    Image* touch = Touch("Stick", 540, 400, 300, 300);
    // Alpha 0 hides the touch area, which has to take presses all the same.
    touch->color = Color(1, 1, 1, 0);
    background = Touch("Background", 0, 0, 200, 200, touch->transform)->sceneObject->GetComponent<UIRect>();
    handle = Touch("Handle", 0, 0, 80, 80, background->transform)->sceneObject->GetComponent<UIRect>();
    // Set in place before the first frame.
    handle->SetAnchors({0, 0}, {0, 0});
    handle->SetPivot({0, 1});
    handle->SetAnchoredPosition({30, 30});
    stick = touch->sceneObject->AddComponent<FixedJoystick>([&](FixedJoystick& j) {
      j.background = background;
      j.handle = handle;
      j.handleRange = handleRange;
      j.deadZone = deadZone;
      j.axisOptions = axes;
    });
    // The handle was given off-centre anchors, pivot and position above; this frame has to put
    // them right.
    Frame();
    reports.clear();
    stick->OnInputChanged.Add([this](Vector2 v) { reports.push_back(v); });
    return stick;
  }

  Joystick* stick = nullptr;
  UIRect* background = nullptr;
  UIRect* handle = nullptr;
  std::vector<Vector2> reports;
};

// Half the square root of 2, the x and y of a unit vector at 45°.
constexpr float kDiag = 0.70710678f;
}  // namespace

TEST_F(JoystickTest, PressesAndDragsGiveInputAndHandle) {
  // clang-format off
  struct Case {
    const char* what;
    float handleRange, deadZone;
    AxisOptions axes;
    std::vector<Step> steps;
    // Input is the offset from the disc's centre over its radius of 100, so a press at (590, 420)
    // gives (0.5, 0.2). The handle stands at input * 100 * handleRange: full input with a range of
    // 0.5 puts it at 50. The axis filter comes before the dead zone: (550, 600) is (0.1, 2),
    // filtered (0.1, 0), and 0.1 is below 0.2. Beyond the dead zone the length is not rescaled, so
    // 0.5 stays 0.5.
    Vector2 input, handlePosition;
  } cases[] = {
      {"a press at the centre", 1, 0, AxisOptions::Both, {Down(540, 400)}, {0, 0}, {0, 0}},
      {"a press inside the disc", 1, 0, AxisOptions::Both, {Down(590, 420)}, {0.5f, 0.2f}, {50, 20}},
      {"beyond the rim: unit length, the handle on the rim", 1, 0, AxisOptions::Both,
       {Down(540, 400), Move(840, 400)}, {1, 0}, {100, 0}},
      {"diagonally beyond the rim", 1, 0, AxisOptions::Both, {Down(540, 400), Move(840, 700)}, {kDiag, kDiag},
       {100 * kDiag, 100 * kDiag}},
      {"handle range 0.5 holds the handle at half the radius", 0.5f, 0, AxisOptions::Both,
       {Down(540, 400), Move(840, 400)}, {1, 0}, {50, 0}},
      {"dead zone 0.2: length 0.15 is no input", 1, 0.2f, AxisOptions::Both, {Down(555, 400)}, {0, 0}, {0, 0}},
      {"dead zone 0.2: length 0.5 is kept as it is", 1, 0.2f, AxisOptions::Both, {Down(590, 400)}, {0.5f, 0},
       {50, 0}},
      {"horizontal only: a vertical drag is no input", 1, 0, AxisOptions::Horizontal,
       {Down(540, 400), Move(540, 500)}, {0, 0}, {0, 0}},
      {"horizontal only: the dead zone tests the filtered vector", 1, 0.2f, AxisOptions::Horizontal,
       {Down(550, 600)}, {0, 0}, {0, 0}},
      {"vertical only keeps y", 1, 0, AxisOptions::Vertical, {Down(600, 450)}, {0, 0.5f}, {0, 50}},
      {"released outside", 1, 0, AxisOptions::Both, {Down(540, 400), Move(600, 400), Up(10, 10)}, {0, 0}, {0, 0}},
      {"negative range and dead zone count as positive", -0.5f, -0.2f, AxisOptions::Both,
       {Down(555, 400), Move(840, 400)}, {1, 0}, {50, 0}},
      {"a second finger on the same stick is ignored", 1, 0, AxisOptions::Both,
       {Down(590, 400, 1), Down(540, 450, 2), Move(540, 500, 2), Up(540, 500, 2)}, {0.5f, 0}, {50, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    MakeStick(c.handleRange, c.deadZone, c.axes);
    // Checked before a finger goes down, so the centring cannot be the work of a press or a
    // release.
    EXPECT_EQ(background->pivot(), Vector2(0.5f, 0.5f)) << c.what;
    EXPECT_EQ(handle->anchorMin(), Vector2(0.5f, 0.5f)) << c.what;
    EXPECT_EQ(handle->pivot(), Vector2(0.5f, 0.5f)) << c.what;
    Run(c.steps, background, stick);
    EXPECT_PRED2(Near, stick->Input(), c.input) << c.what;
    EXPECT_PRED2(Near, handle->anchoredPosition(), c.handlePosition) << c.what;
    Frames(2);
    // Reports come per physics step; the two frames above are enough for at least one.
    ASSERT_FALSE(reports.empty()) << c.what;
    EXPECT_PRED2(Near, reports.back(), c.input) << c.what;
    Run({Up(0, 0, 1), Up(0, 0, 2)}, background, stick);
    EXPECT_EQ(stick->Input(), Vector2(0, 0)) << c.what;
    EXPECT_EQ(handle->anchoredPosition(), Vector2(0, 0)) << c.what;
    Object::Destroy(stick->sceneObject);
    Frame();
  }
}

TEST_F(JoystickTest, OffsetsAreMeasuredInScreenPixelsOfTheCanvas) {
  struct Case {
    const char* what;
    int screenW, screenH;
    bool cameraCanvas;
    // The stick is placed in units of a 1080 x 1920 layout. At 2160 x 3840 its centre is pixel
    // (1080, 800), and 100 pixels to the right are 50 units, or 0.5 of the radius. At 540 x 960
    // the centre is (270, 200), and 25 pixels up are again 50 units.
    Vector2 press;  // screen pixels
    Vector2 input;
  } cases[] = {
      {"overlay, 2 pixels per unit", 2160, 3840, false, {1180, 800}, {0.5f, 0}},
      {"overlay, half a pixel per unit", 540, 960, false, {270, 225}, {0, 0.5f}},
      {"camera canvas", 1080, 1920, true, {590, 350}, {0.5f, -0.5f}},
      {"camera canvas, 2 pixels per unit", 2160, 3840, true, {1080, 900}, {0, 0.5f}},
  };
  for (const Case& c : cases) {
    Screen::Set(c.screenW, c.screenH, 160, 60);
    // The canvas is not set back afterwards, so the overlay cases must stand before the camera
    // cases in the table.
    if (c.cameraCanvas) {
      SceneObject* camObject = SceneObject::Create("UICamera");
      // With the camera moved and turned, world positions on the canvas do not match screen
      // pixels, so a stick that mixed up the two would fail here.
      camObject->transform()->SetPositionAndRotation({3, 2, -10}, Quaternion::Euler(10, 30, 0));
      canvas->renderMode = RenderMode::ScreenSpaceCamera;
      canvas->worldCamera = camObject->AddComponent<Camera>();
      canvas->planeDistance = 50;
    }
    // Built after the screen and the canvas are set, so its first frame already sees them.
    MakeStick();
    Run({Down(c.press.x, c.press.y)}, background, stick);
    EXPECT_PRED2(Near, stick->Input(), c.input) << c.what;
    Run({Up(0, 0)}, background, stick);
    Object::Destroy(stick->sceneObject);
    Frame();
  }
}

TEST_F(JoystickTest, ReportsEveryPhysicsStepTouchedOrNot) {
  StepCounter* counter = SceneObject::Create("Counter")->AddComponent<StepCounter>();
  MakeStick();
  counter->steps = 0;
  Frames(30);
  EXPECT_EQ(static_cast<int>(reports.size()), counter->steps);
  EXPECT_EQ(reports, std::vector<Vector2>(reports.size(), Vector2(0, 0)));
  // A finger resting without moving: the last drag value, step after step.
  Run({Down(540, 400), Move(600, 480)}, background, stick);
  reports.clear();
  counter->steps = 0;
  Frames(30);
  EXPECT_EQ(static_cast<int>(reports.size()), counter->steps);
  // 60 right and 80 up make (0.6, 0.8), which has length 1, so the limit at the rim changes
  // nothing.
  EXPECT_EQ(reports, std::vector<Vector2>(reports.size(), Vector2(0.6f, 0.8f)));

  // Cleared listeners: nothing is reported and nothing fails.
  stick->OnInputChanged = nullptr;
  Frames(5);
  // The finger is still down from the gesture above; this goes on with the same press and then
  // ends it.
  Run({Move(640, 400), Up(640, 400)}, background, stick);
  EXPECT_EQ(stick->Input(), Vector2(0, 0));
}

TEST_F(JoystickTest, SnappedReadOutsLeaveTheCallbackAlone) {
  struct Case {
    AxisOptions axes;
    Vector2 press;
    // The press at (560, 500) is (0.2, 1) before the axis filter, slightly longer than 1. An x of
    // 0.2 shows that the filter runs before the length is cut, as the other order would give about
    // 0.196. Snapped, even 0.2 becomes a full 1.
    Vector2 input, direction;  // direction: both read-outs snapped
  } cases[] = {
      {AxisOptions::Both, {630, 420}, {0.9f, 0.2f}, {1, 0}},      // mostly sideways
      {AxisOptions::Both, {570, 490}, {0.3f, 0.9f}, {0, 1}},      // mostly up
      {AxisOptions::Both, {480, 340}, {-0.6f, -0.6f}, {-1, -1}},  // diagonal
      {AxisOptions::Horizontal, {560, 500}, {0.2f, 0}, {1, 0}},
  };
  for (const Case& c : cases) {
    MakeStick(1, 0, c.axes);
    stick->snapX = stick->snapY = true;
    // The idle steps let a physics step pass after the press, so the last report carries its
    // input.
    Run({Down(c.press.x, c.press.y), Idle(), Idle()}, background, stick);
    EXPECT_EQ(stick->Direction(), c.direction);
    EXPECT_EQ(reports.back(), c.input);
    stick->snapX = stick->snapY = false;
    // No frame runs between clearing the flags and this read, so Direction has to look at them
    // when it is called.
    EXPECT_EQ(stick->Direction(), c.input);
    Run({Up(0, 0)}, background, stick);
    Object::Destroy(stick->sceneObject);
    Frame();
  }
}

TEST_F(JoystickTest, OutsideACanvasItSaysSoAndIgnoresPresses) {
  LogCapture log;
  SceneObject* loose = SceneObject::Create("LooseStick");
  loose->AddComponent<UIRect>();
  // The background is set and the handle is not, so the second error below is about the handle
  // alone.
  Joystick* j = loose->AddComponent<Joystick>([&](Joystick& s) { s.background = loose->GetComponent<UIRect>(); });
  Frame();
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"The Joystick is not placed inside a canvas",
                                                    "Joystick on 'LooseStick': handle is not set"}));
  UIPointerEvent e(PointerRouter::current());
  e.position = {10, 10};
  // The handlers are called directly with an event made by hand. Press, drag and release must all
  // get through without a canvas or a handle.
  j->OnPointerDown(e);
  j->OnDrag(e);
  EXPECT_EQ(j->Input(), Vector2(0, 0));
  j->OnPointerUp(e);
}
