/*
 * Checks how an OrbitCamera places itself around a followed object and how its two axes take
 * input. In each engine frame the rig asks CameraRig for its named axes, turns the answers into
 * heading and elevation, and sets its position and view from them. Snap places the rig from the
 * current axis values without running a frame. The axis reader is shared by all rigs and not owned
 * by one, so tests install a fake and rely on the engine reset to remove it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/camera/CameraRigInput.h"
#include "platform/camera/OrbitCamera.h"
#include "platform/core/Core.h"
#include "platform/input/InputModule.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Each test starts with one rig following a target at (1, 2, 3), which is off the origin so that a
// position not taken relative to the target shows up.
class OrbitCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    target = SceneObject::Create("Target");
    target->transform()->SetPosition({1, 2, 3});
    rig = SceneObject::Create("Rig")->AddComponent<OrbitCamera>([&](OrbitCamera& c) { c.follow = target; });
  }
  void TearDown() override { Engine::Reset(); }

  // Installs a reader that answers from `axes` and records every name asked.
  void FakeAxes() {
    // The reader holds a pointer to the fixture, so it must not outlive the test; the reset in
    // TearDown drops it. Names are copied into strings because a string_view is only borrowed for
    // the call.
    CameraRig::SetAxisReader([this](std::string_view name) {
      asked.emplace_back(name);
      if (name == "Mouse X") return mouseX;
      if (name == "Mouse Y") return mouseY;
      return 0.0f;
    });
  }

  LogCapture log;
  SceneObject* target = nullptr;
  OrbitCamera* rig = nullptr;
  float mouseX = 0, mouseY = 0;
  std::vector<std::string> asked;
};

TEST_F(OrbitCameraTest, PoseFromHeadingAndElevation) {
  struct Case {
    float heading, elevation;
    Vector3 position;  // relative to the target, radius 10
  };
  const Case cases[] = {
      {0, 0, {0, 0, -10}},  {90, 0, {-10, 0, 0}},  // clockwise from above: from behind to the left side
      {-90, 0, {10, 0, 0}}, {0, 30, {0, 5, -8.660254f}}, {180, 60, {0, 8.660254f, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.heading) + "/" + std::to_string(c.elevation));
    rig->xAxis.minValue = -180;
    rig->xAxis.value = c.heading;
    // The default lower limit is 5 degrees, which would keep the rig from the level poses. With
    // elevation 30 the rig sits 10 * sin 30 = 5 up and 10 * cos 30 = 8.66 back.
    rig->yAxis.minValue = -90;
    rig->yAxis.value = c.elevation;
    rig->Snap();
    ExpectNear(rig->transform->position(), Vector3(1, 2, 3) + c.position);
    // Always looking at the target.
    ExpectNear(rig->transform->forward(), (-c.position).normalized());
  }
}

TEST_F(OrbitCameraTest, AxesReadThroughTheInstalledReaderEveryLateUpdate) {
  FakeAxes();
  mouseX = 5;  // x speed 2: 10 degrees a frame
  mouseY = 4;  // y speed 0.5: 2 degrees a frame
  Engine::Get().Frame(kFrame);
  EXPECT_EQ(asked, (std::vector<std::string>{"Mouse X", "Mouse Y"}));
  EXPECT_NEAR(rig->xAxis.value, 10, 1e-4);
  // Elevation begins at 20, and 4 * 0.5 adds 2. The frame time plays no part, since mouse movement
  // is already an amount per frame.
  EXPECT_NEAR(rig->yAxis.value, 22, 1e-4);
  ExpectNear(rig->transform->position(), Vector3(1, 2, 3) + Quaternion::Euler(22, 10, 0) * Vector3(0, 0, -10));

  // Held axes scale with the frame time instead.
  rig->xAxis.perSecond = true;
  rig->xAxis.speed = 30;
  mouseX = 1, mouseY = 0;
  Engine::Get().Frame(0.25f);
  // 30 degrees a second for 0.25 s adds 7.5 to the 10 already there.
  EXPECT_NEAR(rig->xAxis.value, 17.5f, 1e-4);

  // An axis with no name takes no input and asks nothing.
  rig->yAxis.inputAxisName.clear();
  asked.clear();
  Engine::Get().Frame(kFrame);
  EXPECT_EQ(asked, (std::vector<std::string>{"Mouse X"}));
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(OrbitCameraTest, ElevationStopsAtItsLimitsAndHeadingWrapsRound) {
  struct Case {
    float start, input;
    bool vertical;
    float expected;
  };
  // Inputs are in degrees. Elevation stops at 80 and 5, while heading wraps into -180 to 180: 170
  // + 20 = 190 becomes -170, and 1000 less three full turns is -80.
  const Case cases[] = {
      {20, 1000, true, 80},   {20, -1000, true, 5},    {75, 20, true, 80},
      {170, 20, false, -170}, {-170, -20, false, 170}, {0, 1000, false, -80},
  };
  FakeAxes();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.input));
    OrbitAxis& axis = c.vertical ? rig->yAxis : rig->xAxis;
    axis.value = c.start;
    // Dividing by the speed cancels the rig's own multiplication, so the axis moves by the degrees
    // in the table. The other axis gets 0.
    mouseX = c.vertical ? 0 : c.input / rig->xAxis.speed;
    mouseY = c.vertical ? c.input / rig->yAxis.speed : 0;
    Engine::Get().Frame(kFrame);
    EXPECT_NEAR(axis.value, c.expected, 1e-3);
  }
  // Inverted input turns the other way; non-finite input is ignored.
  rig->yAxis.value = 40;
  rig->yAxis.invertInput = true;
  mouseX = std::numeric_limits<float>::quiet_NaN();
  mouseY = 10;
  float heading = rig->xAxis.value;
  Engine::Get().Frame(kFrame);
  // 10 * 0.5 = 5 degrees, taken off 40 because the axis is inverted.
  EXPECT_NEAR(rig->yAxis.value, 35, 1e-4);
  // A NaN that reached the heading would fail here, as NaN equals nothing, itself included.
  EXPECT_EQ(rig->xAxis.value, heading);
}

TEST_F(OrbitCameraTest, DefaultReaderIsThePlatformInputAndAResetRestoresIt) {
  EXPECT_FALSE(CameraRig::HasCustomAxisReader());
  // The mouse hovering from the origin: 100 px then 30 px, Mouse X 10 then 3.
  InputModule::Get().QueuePointer(0, PointerAction::Move, {100, 100});
  Engine::Get().Frame(kFrame);
  InputModule::Get().QueuePointer(0, PointerAction::Move, {130, 100});
  Engine::Get().Frame(kFrame);
  EXPECT_NEAR(CameraRig::GetInputAxis("Mouse X"), 3, 1e-4);
  // Both moves count, at speed 2: (10 + 3) * 2 = 26.
  EXPECT_NEAR(rig->xAxis.value, 26, 1e-4);

  FakeAxes();
  mouseX = 7;
  EXPECT_TRUE(CameraRig::HasCustomAxisReader());
  EXPECT_EQ(CameraRig::GetInputAxis("Mouse X"), 7);
  // A null reader brings back the platform input, which still holds this frame's value of 3.
  CameraRig::SetAxisReader(nullptr);
  EXPECT_FALSE(CameraRig::HasCustomAxisReader());
  EXPECT_NEAR(CameraRig::GetInputAxis("Mouse X"), 3, 1e-4);

  FakeAxes();
  Engine::Reset();
  EXPECT_FALSE(CameraRig::HasCustomAxisReader());
}

TEST_F(OrbitCameraTest, AReaderMayReplaceItselfWhileItRuns) {
  int calls = 0;
  // The long string belongs to the reader that is running. Replacing the reader must not destroy
  // it before the call returns, or reading its size afterwards would touch freed memory.
  CameraRig::SetAxisReader([&calls, big = std::string(200, 'x')](std::string_view) {
    ++calls;
    CameraRig::SetAxisReader([](std::string_view) { return 1.0f; });
    return static_cast<float>(big.size());  // still alive after the replacement
  });
  EXPECT_EQ(CameraRig::GetInputAxis("Mouse X"), 200);
  // The second call goes to the replacement, so the first reader's count stays at 1.
  EXPECT_EQ(CameraRig::GetInputAxis("Mouse X"), 1);
  EXPECT_EQ(calls, 1);
}

TEST_F(OrbitCameraTest, LooksAtItsOwnTargetWhenGiven) {
  SceneObject* look = SceneObject::Create("Look");
  look->transform()->SetPosition({1, 2, 13});
  rig->lookAt = look;
  rig->yAxis.minValue = 0;
  rig->yAxis.value = 0;
  rig->Snap();
  // The position still comes from the followed target, 10 behind z = 3; lookAt changes only the
  // direction.
  ExpectNear(rig->transform->position(), {1, 2, -7});
  ExpectNear(rig->transform->forward(), {0, 0, 1});
  // Level with the rig and 10 to its right, so the view must turn to +x while the rig stays where
  // it is.
  look->transform()->SetPosition({11, 2, -7});
  rig->Snap();
  ExpectNear(rig->transform->forward(), {1, 0, 0});
}

TEST_F(OrbitCameraTest, WithoutATargetTheRigStaysPutAndSaysSoOnce) {
  FakeAxes();
  mouseX = 5;
  Engine::Get().Frame(kFrame);
  Vector3 placed = rig->transform->position();

  Object::Destroy(target);
  Engine::Get().Frame(kFrame);
  Engine::Get().Frame(kFrame);
  ExpectNear(rig->transform->position(), placed);
  // The mouse still reads 5, so each frame that took input would have added another 10.
  EXPECT_NEAR(rig->xAxis.value, 10, 1e-4);  // no input is read without a target

  auto* lonely = SceneObject::Create("Lonely")->AddComponent<OrbitCamera>();
  lonely->transform->SetPosition({4, 5, 6});
  Engine::Get().Frame(kFrame);
  Engine::Get().Frame(kFrame);
  ExpectNear(lonely->transform->position(), {4, 5, 6});
  EXPECT_EQ(lonely->xAxis.value, 0);
  // The one error is for the rig that never had a target, reported once over two frames. Losing a
  // target that was set adds none.
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0], "OrbitCamera on 'Lonely': no follow target set (follow); the rig stays put");
}

}  // namespace
