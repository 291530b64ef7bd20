/*
 * Runs a tutorial arrow and the manager that feeds it steps in a small scene, 60 frames to the
 * second, and checks where the arrow is, where it points and what the banner says. The tests build
 * the scene with the helpers of TutorialScene.h, adjust public fields, then alternate calls on the
 * manager with counted frames. Expected positions and times are worked out by hand from speed,
 * delay and frame count, so a frame count and the numbers beside it have to change together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "TutorialScene.h"
#include "game/flow/LevelTutorial.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace {
// Frame counts below are seconds times 60: a 2 s delay is 120 frames, and at 5 units a second one
// frame covers 1/12 unit.
constexpr float kFrame = 1.0f / 60.0f;

bool Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) { return Vector3::Distance(a, b) < eps; }

// The engine is global, so it is reset on both sides of a test and objects made by one are not
// there in the next. The log capture is a member and exists before SetUp, so errors logged while a
// scene is being built are counted too.
class TutorialArrowTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(kFrame);
  }
  // Reads the turning child rather than the arrow's root: the root carries the position, this
  // child carries the facing.
  static Vector3 Pointing(const TutorialArrow* arrow) { return arrow->lookAtModel->forward(); }
  LogCapture log;
};

struct ViewCase {
  const char* name;
  Vector3 finalPosition;
  bool inView;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ViewCase; without it a failing case is printed as raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class TargetIsInViewTest : public TutorialArrowTest, public ::testing::WithParamInterface<ViewCase> {};

// Asks TargetIsInView directly, with no step and no frame run, so the marker and the camera decide
// the answer. Viewport x is (x + 5) / 10: 4.99 gives 0.999 and is inside, 6 gives 1.1 and is
// outside, -5 gives 0, which a strict comparison rejects. The marker at z = -10 still lands on
// 0.6, 0.6 and counts as in view.
TEST_P(TargetIsInViewTest, StrictBoundsAndNoDepthTest) {
  const ViewCase& c = GetParam();
  Transform* place = Marker("place", c.finalPosition);
  ArrowRig rig = MakeArrowRig({});
  rig.arrow->finalPositionTarget = place;
  EXPECT_EQ(rig.arrow->TargetIsInView(), c.inView) << c.name;
  EXPECT_EQ(log.CountErrors(), 0);
}

// The camera's view spans -5 ... 5 across and up: y = 5 projects to exactly 1.
INSTANTIATE_TEST_SUITE_P(Cases, TargetIsInViewTest,
                         ::testing::Values(ViewCase{"centre", {0, 0, 10}, true},
                                           ViewCase{"top edge, viewport y 1.0", {0, 5, 10}, false},
                                           ViewCase{"bottom edge, viewport y 0", {0, -5, 10}, false},
                                           ViewCase{"left edge, viewport x 0", {-5, 0, 10}, false},
                                           ViewCase{"just inside the right edge", {4.99f, 0, 10}, true},
                                           ViewCase{"off to the right", {6, 0, 10}, false},
                                           ViewCase{"behind the camera, inside the bounds", {1, 1, -10}, true}),
                         [](const auto& info) {
                           // A case name may hold letters, digits and underscores and has to be
                           // unique in its suite, so the readable text is rewritten in a copy:
                           // "top edge, viewport y 1.0" becomes "top_edge__viewport_y_1_0".
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Guards the premise of the edge cases above. If rounding put y = 5 at a hair under 1, the top
// edge would count as inside and the strict comparison would be blamed for it; hence the
// comparisons without tolerance.
TEST_F(TutorialArrowTest, TheTopEdgeReallyProjectsToOne) {
  Camera* cam = MakeFollowCamera();
  const Vector3 v = cam->WorldToViewportPoint({0, 5, 10});
  EXPECT_EQ(v.x, 0.5f);
  EXPECT_EQ(v.y, 1.0f);
}

TEST_F(TutorialArrowTest, OnScreenItFliesToTheFinalPositionAndLooksAtTheTargetWithItsHeight) {
  Transform* target = Marker("target", {3, -2, 14});
  Transform* place = Marker("place", {3, 0, 10});
  ArrowRig rig = MakeArrowRig({TutorialData(target, place, "", 0)}, {0, 0, 10});
  // Direction from the arrow's start to the target: (3, -2, 14) - (0, 0, 10).
  const Quaternion facing0 = Quaternion::LookRotation(Vector3(3, -2, 4).normalized());

  Frames(1);
  // 5 units a second straight at the final position; a twelfth of the turn.
  EXPECT_TRUE(Near(rig.arrow->transform->position(), {5 * kFrame, 0, 10}, 1e-5f));
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), rig.arrow->lookAtModel->rotation()),
              Quaternion::Angle(Quaternion::identity(), facing0) * 5 * kFrame, 1e-2f);

  // 36 frames at 1/12 unit make the 3 units to the final position, but the rounded steps may add
  // up to slightly less. The two frames after this absorb that, and show that the arrow stops
  // there instead of overshooting.
  Frames(35);  // 0.6 s: exactly 3 units, or one step short
  Frames(2);
  EXPECT_EQ(rig.arrow->transform->position(), place->position());

  // Five more seconds let the turn settle, and the arrow must not drift meanwhile.
  Frames(300);
  EXPECT_EQ(rig.arrow->transform->position(), place->position());
  const Vector3 expected = (target->position() - place->position()).normalized();
  EXPECT_TRUE(Near(Pointing(rig.arrow), expected, 1e-3f));
  // From the final position the target lies at (0, -2, 4), so the unit vector has y = -2 /
  // sqrt(20), about -0.447. A facing that dropped the height would give 0 here.
  EXPECT_LT(Pointing(rig.arrow).y, -0.4f);
  EXPECT_TRUE(rig.arrow->model->sceneObject->activeSelf());
  EXPECT_EQ(log.CountErrors(), 0);
}

// The final position at x = 20 projects to viewport x 2.5, so the arrow keeps to the truck
// instead. Its offset is in the truck's own axes: with forward +x and right -z, (1, 2, -3) becomes
// (-3, 2, -1) and is added to the truck's (10, 0, 0).
TEST_F(TutorialArrowTest, OffScreenItWaitsBesideTheTruckAndTurnsOnlyAboutTheVertical) {
  Transform* target = Marker("target", {12, 6, 4});
  Transform* place = Marker("place", {20, 0, 10});  // outside the view
  ArrowRig rig = MakeArrowRig({TutorialData(target, place, "", 0)}, {0, 0, 10});
  rig.arrow->offset = {1, 2, -3};
  // Facing +x: the truck's right is -z.
  rig.truck->SetPositionAndRotation({10, 0, 0}, Quaternion::Euler(0, 90, 0));

  Frames(400);
  const Vector3 beside{7, 2, -1};  // 3 behind, 1 to the right, 2 up
  EXPECT_TRUE(Near(rig.arrow->transform->position(), beside)) << rig.arrow->transform->position().x;
  // The target is 4 units above the arrow, yet the height difference is left out of the expected
  // direction; compare the on-screen test, where it is kept.
  const Vector3 level = Vector3(12 - 7, 0, 4 - (-1)).normalized();
  EXPECT_NEAR(Pointing(rig.arrow).y, 0, 1e-4f);
  EXPECT_TRUE(Near(Pointing(rig.arrow), level, 1e-3f));

  // The final position comes into view: the arrow leaves the truck for it.
  place->SetPosition({2, 1, 10});
  // One frame is enough to tell the two modes apart: the marker now projects to (0.7, 0.6), and
  // the arrow has already moved 1/12 unit towards it. The whole way is about 12.1 units, or 146
  // frames, which the 200 below cover.
  Frames(1);
  const Vector3 towards = (place->position() - beside).normalized();
  EXPECT_TRUE(Near(rig.arrow->transform->position(), beside + towards * (5 * kFrame), 1e-4f));
  Frames(200);
  EXPECT_EQ(rig.arrow->transform->position(), place->position());
  EXPECT_EQ(log.CountErrors(), 0);
}

// Samples 4 s of a 3 s round trip, so the start of a second trip is included. The bob changes the
// model's local z and leaves x and y at 0, while travel and facing live on the parents.
TEST_F(TutorialArrowTest, TheModelBobsAlongItsLocalZForEver) {
  ArrowRig rig = MakeArrowRig({});
  Transform* model = rig.arrow->model.Get();
  // The highest value starts below the range of the bob, so that the first sample replaces it;
  // starting at 0 would hide a model that never comes back up.
  float lowest = 0, highest = -1;
  float at075 = 0, at150 = 0, at300 = 0;
  for (int f = 1; f <= 240; ++f) {
    Frames(1);
    const float z = model->localPosition().z;
    lowest = std::min(lowest, z);
    highest = std::max(highest, z);
    if (f == 45) at075 = z;
    if (f == 90) at150 = z;
    if (f == 180) at300 = z;
    EXPECT_EQ(model->localPosition().x, 0);
    EXPECT_EQ(model->localPosition().y, 0);
  }
  // Ease-in-out-sine over 1.5 s each way: half way down at 0.75 s.
  EXPECT_NEAR(at075, -0.1825f, 0.007f);
  // The ends are flat and take a tight tolerance. Half way the curve is steepest, about 0.0064
  // units a frame, so the 0.007 allowed there is roughly one frame of timing slack.
  EXPECT_NEAR(at150, -0.365f, 1e-3f);
  EXPECT_NEAR(at300, 0, 1e-3f);
  EXPECT_NEAR(lowest, -0.365f, 1e-3f);
  EXPECT_LE(highest, 1e-6f);
  // No step, no target: the model is hidden, the bobbing goes on.
  EXPECT_FALSE(model->sceneObject->activeSelf());
  EXPECT_TRUE(Tweens::IsTweening(model->sceneObject));
}

// Position, facing and bob each have a transform of their own, nested root, lookAtModel, model, so
// that writing one does not overwrite another. With the tip at the model's origin, it is the tip
// that reaches the final position at the top of the bob.
TEST_F(TutorialArrowTest, TheModelIsABrightArrowWhoseTipIsAtTheModelOrigin) {
  ArrowRig rig = MakeArrowRig({});
  ASSERT_TRUE(rig.arrow->model);
  ASSERT_TRUE(rig.arrow->lookAtModel);
  EXPECT_EQ(rig.arrow->model->parent(), rig.arrow->lookAtModel.Get());
  EXPECT_EQ(rig.arrow->lookAtModel->parent(), rig.arrow->transform);
  auto* filter = rig.arrow->model->sceneObject->GetComponentInChildren<MeshFilter>();
  auto* renderer = rig.arrow->model->sceneObject->GetComponentInChildren<MeshRenderer>();
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(filter->sharedMesh);
  // Starts far below any plausible vertex; a mesh without vertices would leave it there and fail
  // the check.
  float tip = -1e9f;
  for (const Vector3& v : filter->sharedMesh->vertices()) tip = std::max(tip, v.z);
  // The mesh object is set back along z by the length of the tip, so offset and tip cancel out.
  EXPECT_NEAR(filter->transform->localPosition().z + tip, 0, 1e-5f);
  const Color c = renderer->material.color;
  // One strong channel is enough, which leaves the hue free.
  EXPECT_GE(std::max({c.r, c.g, c.b}), 0.9f);
}

// tutorialPtr is the index of the step to be shown next, not of the one on show: it reads 1 while
// the first step is up, and 3, the size of the list, once the last has been shown.
TEST_F(TutorialArrowTest, StepsAdvanceInOrderAndStopAtTheEnd) {
  Transform* a = Marker("a", {1, 0, 10});
  Transform* b = Marker("b", {2, 0, 10});
  Transform* c = Marker("c", {3, 0, 10});
  Transform* d = Marker("d", {4, 0, 10});
  ArrowRig rig = MakeArrowRig({TutorialData(a, a, "", 0), TutorialData(b, b, "", 0), TutorialData(c, c, "", 0)});
  EXPECT_EQ(rig.manager->tutorialPtr, 0);
  Frames(1);  // the first step is shown before the first frame
  EXPECT_EQ(rig.manager->tutorialPtr, 1);
  EXPECT_EQ(rig.arrow->lookAtTarget.Get(), a);
  // The rig does not assign this field; the manager has picked up the arrow on its own object.
  EXPECT_EQ(rig.manager->tutorialArrow.Get(), rig.arrow);

  // Takes effect within the call, with no frame in between.
  rig.manager->NextTutorial();
  EXPECT_EQ(rig.manager->tutorialPtr, 2);
  EXPECT_EQ(rig.arrow->lookAtTarget.Get(), b);
  EXPECT_EQ(rig.arrow->finalPositionTarget.Get(), b);

  // A step from outside the list leaves the pointer alone.
  rig.manager->ShowTutorial(TutorialData(d, d, "", 0));
  EXPECT_EQ(rig.arrow->lookAtTarget.Get(), d);
  EXPECT_EQ(rig.manager->tutorialPtr, 2);

  // Disabled: ShowTutorial changes nothing, NextTutorial still advances.
  rig.manager->SetEnabled(false);
  rig.manager->ShowTutorial(TutorialData(a, a, "", 0));
  EXPECT_EQ(rig.arrow->lookAtTarget.Get(), d);
  rig.manager->NextTutorial();
  EXPECT_EQ(rig.manager->tutorialPtr, 3);
  EXPECT_EQ(rig.arrow->lookAtTarget.Get(), c);

  // Past the end: nothing changes.
  rig.manager->NextTutorial();
  EXPECT_EQ(rig.manager->tutorialPtr, 3);
  EXPECT_EQ(rig.arrow->lookAtTarget.Get(), c);
  EXPECT_EQ(log.CountErrors(), 0);
}

// The banner is built before the arrow, so the manager finds it when it shows the first step. 118
// frames are 1.97 s and 122 are 2.03 s, which keeps both checks clear of rounding around the 2 s
// delay.
TEST_F(TutorialArrowTest, MessagesWaitForTheirDelayAndAnEmptyMessageHidesThePanelAtOnce) {
  TutorialUI ui = MakeTutorialUI();
  ArrowRig rig = MakeArrowRig({TutorialData(nullptr, nullptr, "Drive to the bay", 2)});
  Frames(118);
  EXPECT_EQ(ui.text->GetText(), "");
  EXPECT_FALSE(ui.panel->isOpen);
  Frames(4);  // 2 s after the step was shown
  EXPECT_EQ(ui.text->GetText(), "Drive to the bay");
  EXPECT_TRUE(ui.panel->isOpen);
  Frames(30);

  // A counter message: no arrow, the text at the next update.
  rig.manager->ShowTutorial(TutorialData(nullptr, nullptr, "1/3", 0));
  // A delay of 0 still waits for an update, so the old text stands until a frame has run.
  EXPECT_EQ(ui.text->GetText(), "Drive to the bay");
  Frames(1);
  EXPECT_EQ(ui.text->GetText(), "1/3");
  EXPECT_FALSE(rig.arrow->model->sceneObject->activeSelf());

  // Hiding does not wait for an update: the panel reports closed before another frame.
  rig.manager->ShowTutorial(TutorialData(nullptr, nullptr, "", 0));
  EXPECT_FALSE(ui.panel->isOpen);
  EXPECT_EQ(log.CountErrors(), 0);
}

// Shrinking takes 0.3 s: 9 frames reach half size, and 19 are past the end, when the object is
// switched off. Dismissal is stronger than SetEnabled(false), under which NextTutorial still shows
// its step; after HideTutorial it moves the pointer and shows nothing.
TEST_F(TutorialArrowTest, HideTutorialShrinksTheArrowAwayAndDisablesTheManager) {
  TutorialUI ui = MakeTutorialUI();
  Transform* target = Marker("target", {0, 0, 12});
  ArrowRig rig =
      MakeArrowRig({TutorialData(target, target, "Pick up the gem", 0), TutorialData(nullptr, nullptr, "Well done", 1),
                    TutorialData(nullptr, nullptr, "Late", 0)});
  EXPECT_EQ(LevelTutorial::Current(), rig.manager);
  Frames(2);
  ASSERT_TRUE(ui.panel->isOpen);
  rig.manager->NextTutorial();  // "Well done" is due in 1 s

  rig.manager->HideTutorial();
  EXPECT_FALSE(rig.manager->enabled());
  EXPECT_FALSE(ui.panel->isOpen);
  Frames(9);  // 0.15 s: half way, linear
  EXPECT_NEAR(rig.arrow->transform->localScale().x, 0.5f, 0.03f);
  EXPECT_TRUE(rig.arrow->sceneObject->activeSelf());
  Frames(10);
  EXPECT_FALSE(rig.arrow->sceneObject->activeSelf());
  EXPECT_EQ(rig.arrow->transform->localScale(), Vector3::zero());

  // Ignored once dismissed...
  rig.manager->ShowTutorial(TutorialData(nullptr, nullptr, "Ignored", 0));
  Frames(2);
  EXPECT_EQ(ui.text->GetText(), "Pick up the gem");
  // ...and so is a message scheduled before, whose banner would sit over
  // the level's outcome card; NextTutorial still moves the steps on, and
  // shows nothing either.
  Frames(45);
  // 66 frames, or 1.1 s, have passed since "Well done" was scheduled, so its 1 s delay is over.
  EXPECT_EQ(ui.text->GetText(), "Pick up the gem");
  EXPECT_FALSE(ui.panel->isOpen);
  rig.manager->NextTutorial();
  Frames(1);
  EXPECT_EQ(ui.text->GetText(), "Pick up the gem");
  EXPECT_FALSE(ui.panel->isOpen);
  EXPECT_EQ(rig.manager->tutorialPtr, 3);
}

// The banner is optional: without it the message calls log nothing, and hiding still shrinks the
// arrow and switches it off.
TEST_F(TutorialArrowTest, WithoutUIManagerMessagesAreSkippedQuietly) {
  ArrowRig rig = MakeArrowRig({TutorialData(nullptr, nullptr, "Hello", 0)});
  Frames(3);
  rig.manager->ShowTutorial(TutorialData(nullptr, nullptr, "", 0));
  rig.manager->HideTutorial();
  Frames(30);
  EXPECT_EQ(log.CountErrors(), 0);
  EXPECT_FALSE(rig.arrow->sceneObject->activeSelf());
}

// A false flag leaves out that collaborator; fragment is text the error line must contain to point
// at it.
struct MissingCase {
  const char* name;
  bool camera;
  bool finalPosition;
  bool arrowComponent;
  const char* fragment;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingCollaboratorTest : public TutorialArrowTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingCollaboratorTest, OneErrorLineNamingTheFieldAndTheArrowStays) {
  const MissingCase& c = GetParam();
  Transform* target = Marker("target", {0, 0, 12});
  Transform* place = Marker("place", {1, 0, 10});
  TutorialData step(target, c.finalPosition ? place : nullptr, "", 0);
  TutorialArrow* arrow = nullptr;
  if (c.arrowComponent) {
    arrow = MakeArrowRig({step}, {0, 0, 10}, c.camera).arrow;
  } else {
    if (c.camera) MakeFollowCamera();
    SceneObject::Create("Lonely")->AddComponent<TutorialArrowManager>(
        [&](TutorialArrowManager& m) { m.tutorialDatas = {step}; });
  }
  // Two seconds of frames: an error repeated on each update would be counted many times over, not
  // once.
  Frames(120);
  // Has to be an ASSERT, since the message of the next check reads the first error and needs one
  // to exist.
  ASSERT_EQ(log.CountErrors(), 1) << c.name;
  EXPECT_TRUE(log.Contains(c.fragment)) << log.Errors()[0];
  // Null in the NoArrow case. Otherwise the arrow must still be where it was placed.
  if (arrow) {
    EXPECT_EQ(arrow->transform->position(), Vector3(0, 0, 10));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingCollaboratorTest,
                         ::testing::Values(MissingCase{"NoCamera", false, true, true, "CameraController.Instance"},
                                           MissingCase{"NoFinalPosition", true, false, true, "finalPositionTarget"},
                                           MissingCase{"NoArrow", true, true, false, "(tutorialArrow)"}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
