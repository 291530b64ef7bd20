/*
 * Checks which scene a build starts in, then plays the control test scene with four fingers at
 * once. Pointer events are queued at screen positions, frames run at a fixed 1/60 s, and the
 * results are read from the controls, the joints they drive and the marker. The engine is shared
 * by the whole process, so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include "content/Content.h"
#include "game/controls/CustomJoystick.h"
#include "game/controls/CustomSlider.h"
#include "game/controls/Joystick.h"
#include "game/controls/SteeringWheel.h"
#include "platform/core/Core.h"
#include "platform/input/InputModule.h"
#include "platform/physics/Joint.h"
#include "platform/ui/Text.h"

namespace {
class ControlTestSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Screen::Set(1080, 1920, 160, 60);  // one canvas unit per pixel
  }
  void TearDown() override { Engine::Reset(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(1.f / 60.f);
  }
  // Only queues the event; a frame has to run before the controls answer, so fingers queued
  // together land in the same frame.
  static void Finger(int id, PointerAction action, float x, float y) {
    InputModule::Get().QueuePointer(id, action, {x, y});
  }
  template <class T>
  static T* Find(const char* name) {
    SceneObject* go = SceneObject::Find(name);
    // Null when no object has this name, so callers check before use.
    return go ? go->GetComponent<T>() : nullptr;
  }
};
}  // namespace

TEST_F(ControlTestSceneTest, OnlyADevelopmentBuildStartsThere) {
  ContentOptions options;
  EXPECT_EQ(StartScene(options), 0);
  options.controlTest = true;
  // The option counts only in a development build; in others the start scene stays 0 even when it
  // is set.
  EXPECT_EQ(StartScene(options), Application::isDevelopmentBuild() ? 100 : 0);
}

TEST_F(ControlTestSceneTest, FourFingersDriveWhatTheControlsAreLinkedTo) {
  // Made before the content is registered, so errors from registering and loading count in the
  // last check too.
  LogCapture log;
  RegisterContent();
  SceneLoader::LoadScene(100);
  Frames(30);
  EXPECT_EQ(SceneLoader::ActiveScene().name, "ControlTest");
  auto* slider = Find<CustomSlider>("BoomSlider");
  auto* wheel = Find<SteeringWheel>("TurntableWheel");
  auto* lever = Find<CustomJoystick>("ReachHookLever");
  auto* stick = Find<Joystick>("MarkerStick");
  auto* slew = Find<ConfigurableJoint>("Turntable");
  auto* bend = Find<ConfigurableJoint>("Boom");
  auto* reach = Find<ConfigurableJoint>("Telescope");
  SceneObject* marker = SceneObject::Find("Marker");
  // Stops here if anything is missing, before the pointers are used.
  ASSERT_TRUE(slider && wheel && lever && stick && slew && bend && reach && marker);
  const Quaternion bendAtRest = bend->targetRotation;
  const Vector3 markerAtRest = marker->transform()->position();
  EXPECT_TRUE(slew->targetRotation == Quaternion::identity());  // centred controls hold still

  // One finger on each control, all moving in the same frames.
  Finger(1, PointerAction::Down, 150, 600);
  Finger(2, PointerAction::Down, 830, 450);
  Finger(3, PointerAction::Down, 460, 420);
  Finger(4, PointerAction::Down, 460, 820);
  // The presses get a frame of their own, so the moves that follow drag controls already held.
  Frames(1);
  Finger(1, PointerAction::Move, 150, 750);
  Finger(2, PointerAction::Move, 935, 450);
  Finger(3, PointerAction::Move, 525, 422);
  Finger(4, PointerAction::Move, 525, 820);
  // One second in all. At half lock the turntable turns 0.5° a frame, so the 1.5° allowed below is
  // three frames' worth.
  Frames(60);
  EXPECT_FLOAT_EQ(slider->currentValue, 0.5f);
  EXPECT_FLOAT_EQ(wheel->currentValue, 0.5f);
  EXPECT_FLOAT_EQ(lever->currentValue, 0.5f);
  EXPECT_NEAR(stick->Input().x, 0.5f, 1e-4f);
  EXPECT_GT(Quaternion::Angle(bend->targetRotation, bendAtRest), 5.0f);
  // Half lock on the wheel for a second at 60°/s: about 30° of turn.
  EXPECT_NEAR(Quaternion::Angle(slew->targetRotation, Quaternion::identity()), 30.0f, 1.5f);
  EXPECT_LT(reach->targetPosition.x, -0.3f);
  EXPECT_GT(marker->transform()->position().x, markerAtRest.x + 1.0f);
  EXPECT_NE(Find<Text>("WheelLabel")->text.find("+0.50"), std::string::npos);

  // Lifting every finger centres every control; the members hold.
  for (int id = 1; id <= 4; ++id) Finger(id, PointerAction::Up, 10, 10);
  // Lets the lifts take effect before `held` is read. Had the wheel stayed at half lock, the 30
  // frames after it would add 15° more.
  Frames(2);
  const Quaternion held = slew->targetRotation;
  Frames(30);
  EXPECT_TRUE(slew->targetRotation == held);
  EXPECT_FLOAT_EQ(slider->currentValue, 0);
  EXPECT_PRED2([](const Vector2& a, const Vector2& b) { return a == b; }, stick->Input(), Vector2(0, 0));
  EXPECT_EQ(log.CountErrors(), 0) << (log.Errors().empty() ? "" : log.Errors()[0]);
}
