#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "game/vehicle/CameraController.h"
#include "game/vehicle/CameraOffsetData.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"

namespace {

// A power of two, so tween times add up exactly.
constexpr float kStep = 0.125f;

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Runs a step of the test once, inside a frame's OnFrame.
class OnUpdate : public Component {
 public:
  std::function<void()> run;
  void OnFrame() override {
    if (run) std::exchange(run, nullptr)();
  }
};

class CameraControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Screen::Set(1080, 1920, 160, 60);
    rig = SceneObject::Create("CameraRig");
    // The camera sits on a child, as in the level scenes.
    cam = SceneObject::Create("Main Camera", rig->transform())->AddComponent<Camera>();
    controller = rig->AddComponent<CameraController>();
    base = SceneObject::Create("Truck");
  }
  void TearDown() override { Engine::Reset(); }

  static void Frames(int n, float dt = kStep) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(dt);
  }
  SceneObject* WithData(const std::string& name, bool changeFov, float newFov = 60) {
    SceneObject* go = SceneObject::Create(name);
    go->AddComponent<CameraOffsetData>([&](CameraOffsetData& d) {
      d.changeFov = changeFov;
      d.newFov = newFov;
    });
    return go;
  }

  LogCapture log;
  SceneObject* rig = nullptr;
  Camera* cam = nullptr;
  CameraController* controller = nullptr;
  SceneObject* base = nullptr;
};

TEST_F(CameraControllerTest, CreationSetsTheSingletonCameraAndOriginalFov) {
  EXPECT_EQ(CameraController::Instance.Get(), controller);
  EXPECT_EQ(controller->mainCam.Get(), cam);
  EXPECT_EQ(controller->originalFov, 60);
  EXPECT_EQ(controller->tempTargetCount(), 0);

  SceneObject* other = SceneObject::Create("OtherRig");
  auto* wide = other->AddComponent<Camera>([](Camera& c) { c.fieldOfView = 75; });
  auto* later = other->AddComponent<CameraController>();
  EXPECT_EQ(CameraController::Instance.Get(), later);
  EXPECT_EQ(later->mainCam.Get(), wide);
  EXPECT_EQ(later->originalFov, 75);
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(CameraControllerTest, GoalAndLookFromOffsetsInWorldOrTargetAxes) {
  // The target faces +x; its right is -z and its up +y.
  base->transform()->SetPosition({1, 0, 2});
  base->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  const Vector3 T{1, 0, 2}, C{0, 10, 0};
  const Quaternion turned = Quaternion::Euler(0, 90, 0);
  const Vector3 offset{0, 2, -5}, dataOffset{1, 3, -6}, lookOffset{0, 1, 4};

  struct Case {
    const char* name;
    bool data, local;
    Vector3 goal, look;
  };
  const Case cases[] = {
      {"own offset, world", false, false, T + offset, T - C},
      {"own offset, target axes", false, true, T + turned * offset, T - C},
      {"data, world", true, false, T + dataOffset, T - C + lookOffset},
      // The look direction starts at the goal, not at the rig.
      {"data, target axes", true, true, T + turned * dataOffset, T + turned * lookOffset - (T + turned * dataOffset)},
  };
  controller->offset = offset;
  // Rates times the frame time reach 1: both the move and the turn complete in one frame.
  controller->followSpeed = 1 / kStep;
  controller->lookAtSpeed = 1 / kStep;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller->localCoordinatesOffset = c.local;
    if (auto* d = base->GetComponent<CameraOffsetData>()) Object::Destroy(d);
    if (c.data)
      base->AddComponent<CameraOffsetData>([&](CameraOffsetData& d) {
        d.useLocalCoordiantes = c.local;
        d.offset = dataOffset;
        d.lookOffset = lookOffset;
      });
    rig->transform()->SetPositionAndRotation(C, Quaternion::identity());
    controller->target = base;
    Frames(1);
    ExpectNear(rig->transform()->position(), c.goal);
    ExpectNear(rig->transform()->forward(), c.look.normalized());
  }
  // The fixed world offset stays put however the target turns; the local one turns with it.
  base->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
  if (auto* d = base->GetComponent<CameraOffsetData>()) Object::Destroy(d);
  controller->localCoordinatesOffset = false;
  Frames(2);
  ExpectNear(rig->transform()->position(), T + offset);
  controller->localCoordinatesOffset = true;
  Frames(1);
  ExpectNear(rig->transform()->position(), T + Vector3(0, 2, 5));
}

TEST_F(CameraControllerTest, FollowRateTimesFrameTimeAtOrAboveOneSnaps) {
  struct Case {
    float followSpeed, dt, fraction;
  };
  const Case cases[] = {{10, 0.1f, 1}, {40, 0.1f, 1}, {10, 0.05f, 0.5f}, {2, 0.125f, 0.25f}, {0, 0.1f, 0}};
  base->transform()->SetPosition({8, 0, 0});
  controller->target = base;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.followSpeed) + " x " + std::to_string(c.dt));
    rig->transform()->SetPosition({0, 0, 0});
    controller->followSpeed = c.followSpeed;
    Engine::Get().Frame(c.dt);
    ExpectNear(rig->transform()->position(), {8 * c.fraction, 0, 0});
  }
  // Turning likewise: half way at lookAtSpeed × frame time = 0.5 (normalised lerp).
  rig->transform()->SetPositionAndRotation({0, 0, 0}, Quaternion::identity());
  controller->offset = {0, 0, 0};
  controller->followSpeed = 0;
  controller->lookAtSpeed = 4;
  base->transform()->SetPosition({10, 0, 0});
  Engine::Get().Frame(kStep);
  const Quaternion expected = Quaternion::Lerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  EXPECT_GT(Quaternion::Dot(rig->transform()->rotation(), expected), 1 - 1e-6f);
}

TEST_F(CameraControllerTest, SmoothDampCarriesItsVelocityAcrossFramesAndTargets) {
  // The platform's smooth-damp check values: 0 → 10, smoothing time 1, dt 0.02.
  base->transform()->SetPosition({10, 0, 0});
  controller->useSmoothDamp = true;
  controller->smoothTime = 1;
  controller->target = base;
  Frames(1, 0.02f);
  EXPECT_NEAR(rig->transform()->position().x, 0.007523f, 1e-4);
  EXPECT_NEAR(controller->velocity().x, 0.768652f, 1e-4);
  Frames(24, 0.02f);
  // A new target in the same place: the move goes on as if nothing changed.
  SceneObject* twin = SceneObject::Create("Twin");
  twin->transform()->SetPosition({10, 0, 0});
  controller->SetTarget(twin, false, 0.5f);
  Frames(25, 0.02f);
  EXPECT_NEAR(rig->transform()->position().x, 5.93451f, 1e-3);
  EXPECT_NEAR(controller->velocity().x, 5.42065f, 1e-3);
}

TEST_F(CameraControllerTest, FieldOfViewTweensToTheTargetsAndBackToTheOriginal) {
  SceneObject* wide = WithData("Wide", true, 80);
  SceneObject* plain = WithData("Plain", false);
  controller->SetTarget(wide, false, 1);
  Frames(4);
  EXPECT_NEAR(cam->fieldOfView, 70, 1e-3);  // ease-in-out-sine is half way at half time
  Frames(4);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 80);

  // Data without a field of view of its own: back to the original over the transition.
  controller->SetTarget(plain, false, 0.5f);
  EXPECT_TRUE(Tweens::IsTweening(rig));
  Frames(2);
  EXPECT_NEAR(cam->fieldOfView, 70, 1e-3);
  Frames(2);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 60);

  // Already at the original, or no data at all: nothing is tweened.
  controller->SetTarget(plain, false, 0.5f);
  EXPECT_FALSE(Tweens::IsTweening(rig));
  cam->fieldOfView = 45;
  controller->SetTarget(base, true, 0.5f);
  EXPECT_FALSE(Tweens::IsTweening(rig));
  EXPECT_EQ(controller->target.Get(), base);
  EXPECT_EQ(controller->smoothTime, 0.5f);
  Frames(8);
  EXPECT_EQ(cam->fieldOfView, 45);

  // A zero-length change lands at the next tween update.
  controller->SetFov(30, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 30);
}

TEST_F(CameraControllerTest, SlowTransitionHoldsThenEasesTheSmoothingTimeBack) {
  SceneObject* plain = WithData("Plain", false);
  controller->SetTarget(plain, true, 2);
  EXPECT_EQ(controller->smoothTime, 2);
  Frames(8);  // 1 s: the first half holds
  EXPECT_FLOAT_EQ(controller->smoothTime, 2);
  Frames(4);  // half of the second half
  EXPECT_FLOAT_EQ(controller->smoothTime, 1.25f);
  Frames(4);
  EXPECT_FLOAT_EQ(controller->smoothTime, 0.5f);

  // A second transition while the first runs returns to the resting value,
  // not to the first one's slowed smoothing time.
  controller->SetTarget(plain, true, 2);
  Frames(4);
  controller->SetTarget(base, true, 4);  // no data: no effect at all
  EXPECT_EQ(controller->smoothTime, 2);
  controller->SetTarget(plain, true, 4);
  EXPECT_EQ(controller->smoothTime, 4);
  Frames(40);
  EXPECT_FLOAT_EQ(controller->smoothTime, 0.5f);
}

TEST_F(CameraControllerTest, TemporaryTargetsStackAndReturnThroughSetTarget) {
  base->AddComponent<CameraOffsetData>();  // no field of view of its own
  SceneObject* a = WithData("A", true, 80);
  SceneObject* b = WithData("B", true, 50);
  controller->target = base;

  controller->PushTempTarget(a);
  EXPECT_EQ(controller->target.Get(), a);
  Frames(4);  // 0.5 s transition
  EXPECT_FLOAT_EQ(cam->fieldOfView, 80);
  controller->PushTempTarget(b);
  Frames(4);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 50);
  EXPECT_EQ(controller->tempTargetCount(), 2);

  // Straight back to the first temporary target, its field of view untouched.
  controller->PopTempTarget();
  EXPECT_EQ(controller->target.Get(), a);
  EXPECT_FALSE(Tweens::IsTweening(rig));
  Frames(4);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 50);

  // The last pop returns to the target beneath the first push, over 0.5 s.
  controller->PopTempTarget();
  EXPECT_EQ(controller->target.Get(), base);
  Frames(2);
  EXPECT_NEAR(cam->fieldOfView, 55, 1e-3);
  Frames(2);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 60);

  // A pop with nothing pushed is ignored.
  controller->PopTempTarget();
  EXPECT_EQ(controller->target.Get(), base);
  EXPECT_EQ(controller->tempTargetCount(), 0);
  EXPECT_TRUE(log.Contains("no temporary target"));
  EXPECT_EQ(log.CountErrors(), 0);

  // The remembered target is the one beneath the first push only.
  controller->PushTempTarget(a);
  controller->SetTarget(b, false, 0.5f);
  controller->PushTempTarget(b);
  controller->PopTempTarget();
  controller->PopTempTarget();
  EXPECT_EQ(controller->target.Get(), base);
}

TEST_F(CameraControllerTest, FocusScalesOnlyTheControllersOwnOffset) {
  auto* data = base->AddComponent<CameraOffsetData>([](CameraOffsetData& d) { d.offset = {0, 4, -8}; });
  struct Case {
    float multiplier;
    Vector3 result;
  };
  const Case cases[] = {{2, {0, 2, -4}}, {0.5f, {0, 8, -16}}, {1, {0, 4, -8}}};
  for (const Case& c : cases) {
    controller->offset = {0, 4, -8};
    controller->Focus(c.multiplier);
    ExpectNear(controller->offset, c.result);
  }
  ExpectNear(data->offset, {0, 4, -8});
  EXPECT_EQ(log.CountErrors(), 0);

  // Zero, negative or not a number would throw the rig to infinity or behind the target.
  for (float bad : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    controller->offset = {0, 4, -8};
    controller->Focus(bad);
    ExpectNear(controller->offset, {0, 4, -8});
  }
  EXPECT_EQ(log.CountErrors(), 4);
}

TEST_F(CameraControllerTest, MissingOrDestroyedTargetLeavesTheRigAlone) {
  rig->transform()->SetPosition({3, 3, 3});
  Frames(2);  // never set
  ExpectNear(rig->transform()->position(), {3, 3, 3});

  base->transform()->SetPosition({10, 0, 0});
  controller->target = base;
  Object::Destroy(base);
  Frames(2);
  ExpectNear(rig->transform()->position(), {3, 3, 3});

  // Destroyed earlier in the same frame: taken like a missing one, no transition.
  SceneObject* gone = WithData("Gone", true, 90);
  SceneObject::Create("Script")->AddComponent<OnUpdate>([&](OnUpdate& u) {
    u.run = [&] {
      Object::Destroy(gone);
      controller->SetTarget(gone, true, 1);
      EXPECT_EQ(controller->smoothTime, 0.5f);
    };
  });
  Frames(10);
  EXPECT_EQ(cam->fieldOfView, 60);
  ExpectNear(rig->transform()->position(), {3, 3, 3});
  controller->SetTarget(nullptr, true, 1);
  EXPECT_FALSE(controller->target);
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(CameraControllerTest, ARigWithoutACameraSaysSoInsteadOfCrashing) {
  SceneObject* bare = SceneObject::Create("BareRig");
  auto* c = bare->AddComponent<CameraController>();
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0], "CameraController on 'BareRig': no Camera on the rig object or its children (mainCam)");
  c->SetFov(40, 1);
  c->SetTarget(WithData("Plain", false), false, 1);
  Frames(2);
  EXPECT_EQ(log.CountErrors(), 3);
  EXPECT_TRUE(log.Contains("SetFov needs a camera (mainCam)"));
  EXPECT_TRUE(log.Contains("SetTarget needs a camera (mainCam)"));
}

}  // namespace
