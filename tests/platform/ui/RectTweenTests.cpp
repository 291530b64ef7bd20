/*
 * Checks tweens that drive a UIRect's anchored position and scale, from start to end value, and
 * what happens when the rectangle is null or its object is destroyed. Time moves only through
 * Updates, which steps the tween system by hand, so each test decides exactly how far its tweens
 * have run. The engine is reset around every test, and a log capture records reported errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTweens.h"
#include "platform/ui/UIRect.h"

namespace {

class RectTweenTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  // Quarter-second frames: every sum below is exact.
  static void Updates(int n) {
    for (int i = 0; i < n; ++i) Tweens::Update(0.25f);
  }

  LogCapture log;
};

TEST_F(RectTweenTest, RectangleScaleAndAnchoredMove) {
  SceneObject* go = SceneObject::Create("panel");
  auto* rect = go->AddComponent<UIRect>();
  rect->SetAnchoredPosition3D({10, 20, 0});
  Tween move = Tweens::Move(rect, {30, -20, 5}, 1);
  Tweens::Scale(rect, {0.8f, 0.8f, 0.8f}, 0.5f).setLoopPingPong();
  // The tweens were started on the rectangle but are looked up here by its scene object.
  EXPECT_TRUE(Tweens::IsTweening(go));
  Updates(2);
  // Half of the one-second move: each coordinate is midway, such as 10 to 30 giving 20. The
  // half-second scale has just reached its far end, and two more updates bring it back to one.
  EXPECT_EQ(rect->anchoredPosition3D(), Vector3(20, 0, 2.5f));
  EXPECT_EQ(go->transform()->localScale(), Vector3(0.8f, 0.8f, 0.8f));
  Updates(2);
  EXPECT_EQ(rect->anchoredPosition3D().x, 30);
  EXPECT_EQ(rect->anchoredPosition3D().y, -20);
  EXPECT_EQ(rect->anchoredPosition3D().z, 5);
  EXPECT_EQ(go->transform()->localScale(), Vector3::one());
  EXPECT_FALSE(move.IsRunning());
}

TEST_F(RectTweenTest, ANullRectangleIsReportedAndStartsNoTween) {
  // A bare nullptr has no type to select the UIRect overload, hence the cast. An id of 0 marks a
  // handle with no tween behind it.
  EXPECT_EQ(Tweens::Move(static_cast<UIRect*>(nullptr), Vector3::zero(), 1).id(), 0);
  EXPECT_EQ(Tweens::Scale(static_cast<UIRect*>(nullptr), Vector3::one(), 1).id(), 0);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Tweens::Move: no object given (null); no tween started",
                                                    "Tweens::Scale: no object given (null); no tween started"}));
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(RectTweenTest, DestroyingTheRectanglesObjectEndsItsTweens) {
  SceneObject* go = SceneObject::Create("panel");
  auto* rect = go->AddComponent<UIRect>();
  Tween move = Tweens::Move(rect, {30, -20, 5}, 1);
  Object::Destroy(go);  // marked now: the next update drops the tween
  Updates(1);
  // Only 0.25 of the move's 1 second has passed, so it can't have ended by finishing.
  EXPECT_FALSE(move.IsRunning());
  EXPECT_EQ(log.CountErrors(), 0);
}

}  // namespace
