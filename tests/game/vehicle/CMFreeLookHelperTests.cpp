/*
 * Drives the free-look input filter with simulated pointer events and checks what reaches the
 * orbit camera. An event is queued, a frame runs, the helper notes whether the press began over
 * the UI, and the axis reader it installed globally then passes the mouse axes on or returns zero.
 * The tests compare that result with the raw input and with the rig's heading. Since the engine,
 * the input queue and the reader are shared state, the fixture resets the engine around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/vehicle/CMFreeLookHelper.h"
#include "game/vehicle/PointerExtensions.h"
#include "platform/camera/CameraRigInput.h"
#include "platform/camera/OrbitCamera.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UIRect.h"

namespace {

// A portrait screen with an overlay canvas (1 canvas unit = 1 pixel): a
// slider strip along the bottom and a button on the right.
class FreeLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Screen::Set(1080, 1920, 160, 60);
    canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    pointerRouter = SceneObject::Create("PointerRouter")->AddComponent<PointerRouter>();
    Box("Slider", 540, 200, 800, 100);
    Box("GrabButton", 900, 900, 200, 200)->sceneObject->AddComponent<Button>();

    SceneObject* truck = SceneObject::Create("Truck");
    rig = SceneObject::Create("FreeLook")->AddComponent<OrbitCamera>([&](OrbitCamera& c) { c.follow = truck; });
    helper = SceneObject::Create("FreeLookHelper")->AddComponent<CMFreeLookHelper>();
    Frame();  // OnFirstFrame installs the reader
  }
  void TearDown() override { Engine::Reset(); }

  // Anchors the rectangle at the canvas's lower left corner, so cx and cy are the centre in the
  // same pixels as the pointer events. The slider, 800 wide around x = 540, spans 140 to 940.
  Image* Box(const std::string& name, float cx, float cy, float w, float h) {
    SceneObject* go = SceneObject::Create(name, canvas->transform());
    auto* rt = go->AddComponent<UIRect>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition({cx, cy});
    rt->SetSizeDelta({w, h});
    return go->AddComponent<Image>();
  }
  static void Frame() { Engine::Get().Frame(1.0f / 60.0f); }
  // Only queues the event; nothing reacts until the next Frame. Two calls before one Frame
  // therefore put both events into the same frame, which the release tests rely on.
  static void Queue(PointerAction action, float x, float y) { InputModule::Get().QueuePointer(0, action, {x, y}); }
  static void Step(PointerAction action, float x, float y) { Queue(action, x, y), Frame(); }
  float Heading() const { return rig->xAxis.value; }

  LogCapture log;
  SceneObject* canvas = nullptr;
  PointerRouter* pointerRouter = nullptr;
  OrbitCamera* rig = nullptr;
  CMFreeLookHelper* helper = nullptr;
};

TEST_F(FreeLookTest, StartInstallsTheReaderForEveryRig) {
  EXPECT_TRUE(CameraRig::HasCustomAxisReader());
  // The press must come first, because the orbit axes read zero while no pointer is held.
  Step(PointerAction::Down, 500, 1000);
  Queue(PointerAction::Move, 520, 1000);  // 20 px: Mouse X 2
  Frame();
  EXPECT_NEAR(CameraRig::GetInputAxis("Mouse X"), 2, 1e-4);
  EXPECT_NEAR(helper->GetAxisCustom("Mouse X"), 2, 1e-4);
  EXPECT_NEAR(Heading(), 4, 1e-4);  // x speed 2
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(FreeLookTest, DragBegunOnTheControlsDoesNotOrbitUntilPressedAgainOutside) {
  Step(PointerAction::Down, 540, 200);  // on the slider
  EXPECT_TRUE(helper->startedMouseDownWithUI);
  Step(PointerAction::Move, 540, 700);  // out over the open scene
  Step(PointerAction::Move, 300, 1200);
  EXPECT_TRUE(Input::GetMouseButton(0));
  // The raw axis does move, so the zeros that follow come from the reader and not from a lack of
  // input.
  EXPECT_NE(Input::GetAxis("Mouse X"), 0);
  EXPECT_EQ(CameraRig::GetInputAxis("Mouse X"), 0);
  EXPECT_EQ(CameraRig::GetInputAxis("Mouse Y"), 0);
  EXPECT_EQ(Heading(), 0);
  // The vertical axis rests at 20 in this rig, so an unchanged 20 means no orbiting.
  EXPECT_EQ(rig->yAxis.value, 20);

  Step(PointerAction::Up, 300, 1200);
  EXPECT_FALSE(helper->startedMouseDownWithUI);
  Step(PointerAction::Down, 300, 1200);  // open scene
  EXPECT_FALSE(helper->startedMouseDownWithUI);
  Step(PointerAction::Move, 330, 1200);
  EXPECT_NEAR(Heading(), 6, 1e-4);
}

TEST_F(FreeLookTest, DragBegunOnTheOpenSceneKeepsOrbitingAcrossAButton) {
  Step(PointerAction::Down, 700, 900);
  Step(PointerAction::Move, 800, 900);  // onto the button: Mouse X 10
  EXPECT_TRUE(ExtensionMethods::IsPointerOverUIObject());
  Step(PointerAction::Move, 850, 900);  // still on it: Mouse X 5
  EXPECT_FALSE(helper->startedMouseDownWithUI);
  // Both moves count, although the second lies wholly on the button: (10 + 5) x speed 2 = 30.
  EXPECT_NEAR(Heading(), 30, 1e-4);
  Step(PointerAction::Up, 850, 900);
}

TEST_F(FreeLookTest, OrbitAxesReadZeroWhileThePointerIsNotHeld) {
  // The mouse moving with no button held: the platform reports movement.
  Step(PointerAction::Move, 400, 1000);
  // 50 pixels at 10 pixels per unit give the raw Mouse X of 5 expected below.
  Queue(PointerAction::Move, 450, 1100);
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 5, 1e-4);
  EXPECT_EQ(CameraRig::GetInputAxis("Mouse X"), 0);
  EXPECT_EQ(CameraRig::GetInputAxis("Mouse Y"), 0);
  EXPECT_EQ(Heading(), 0);
  EXPECT_EQ(rig->yAxis.value, 20);

  // The frame of the release still has the movement but no held pointer.
  Step(PointerAction::Down, 450, 1100);
  Queue(PointerAction::Move, 470, 1100);
  Queue(PointerAction::Up, 470, 1100);
  Frame();
  EXPECT_EQ(CameraRig::GetInputAxis("Mouse X"), 0);

  // Other axes pass through untouched, held pointer or not.
  InputModule::Get().QueueKey(KeyCode::D, true);
  Frame();
  EXPECT_EQ(CameraRig::GetInputAxis("Horizontal"), 1);
  // Set by hand to show that the flag blocks the mouse axes alone and leaves other axis names
  // untouched.
  helper->startedMouseDownWithUI = true;
  EXPECT_EQ(helper->GetAxisCustom("Horizontal"), 1);
}

// With both edges in one frame the release has to win. A flag left set here would describe a press
// that has already ended.
TEST_F(FreeLookTest, PressAndReleaseOverUIInOneFrameLeaveTheFlagClear) {
  Queue(PointerAction::Down, 540, 200);
  Queue(PointerAction::Up, 540, 200);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(helper->startedMouseDownWithUI);
}

TEST_F(FreeLookTest, HitTestCountsAnyRaycastTargetUnderThePointer) {
  struct Case {
    float x, y;
    bool over;
  };
  // The slider image has no handlers of its own and still counts.
  const Case cases[] = {{540, 200, true}, {141, 200, true}, {139, 200, false}, {900, 900, true}, {540, 1000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Step(PointerAction::Move, c.x, c.y);
    EXPECT_EQ(ExtensionMethods::IsPointerOverUIObject(), c.over);
  }
  // Not a raycast target, or hidden: not hit.
  auto* slider = SceneObject::Find("Slider")->GetComponent<Image>();
  slider->raycastTarget = false;
  Step(PointerAction::Move, 540, 200);
  EXPECT_FALSE(ExtensionMethods::IsPointerOverUIObject());
  slider->raycastTarget = true;
  slider->sceneObject->SetActive(false);
  // No frame runs after the image is hidden, so the hit test has to look at the scene as it stands
  // when called.
  EXPECT_FALSE(ExtensionMethods::IsPointerOverUIObject());
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(FreeLookTest, WithoutAPointerRouterTheHitTestSaysSoAndStillAnswers) {
  Object::Destroy(pointerRouter->sceneObject);
  // Lets the destruction take effect before the press arrives.
  Frame();
  Step(PointerAction::Down, 540, 200);
  EXPECT_TRUE(helper->startedMouseDownWithUI);
  EXPECT_TRUE(log.Contains("ExtensionMethods.IsPointerOverUIObject: no PointerRouter in the scene"));
}

TEST_F(FreeLookTest, TheReaderStaysInstalledAfterTheHelperIsGone) {
  Step(PointerAction::Down, 540, 200);  // on the slider
  Object::Destroy(helper->sceneObject);
  Frame();
  EXPECT_TRUE(CameraRig::HasCustomAxisReader());
  // Nothing tracks the press any more; the held-pointer rule still holds.
  Step(PointerAction::Move, 560, 200);
  // The press began on the slider, yet with no helper left to flag it the 20 pixels pass through
  // as 2.
  EXPECT_NEAR(CameraRig::GetInputAxis("Mouse X"), 2, 1e-4);
  Step(PointerAction::Up, 560, 200);
  Step(PointerAction::Move, 600, 200);
  EXPECT_EQ(CameraRig::GetInputAxis("Mouse X"), 0);

  // A later helper takes over.
  auto* next = SceneObject::Create("NextHelper")->AddComponent<CMFreeLookHelper>();
  Frame();
  Step(PointerAction::Down, 540, 200);
  // The new helper's flag is the one that counts now: the same drag that gave 2 above reads zero
  // below.
  EXPECT_TRUE(next->startedMouseDownWithUI);
  Step(PointerAction::Move, 560, 200);
  EXPECT_EQ(CameraRig::GetInputAxis("Mouse X"), 0);
}

}  // namespace
