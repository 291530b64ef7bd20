/*
 * Runs the anchor-moving helpers on one rectangle at a time and checks where its anchors end, when
 * the callback runs and which tween handle comes back. Zero-time moves finish inside the call, so
 * those tests step no frames; timed moves advance only through Frames, which makes the completing
 * frame predictable. The last two tests cover a null rectangle, which releases the caller at once,
 * and a destroyed one, whose callback never runs.
 */
#include <algorithm>
#include <string>

#include "UITestSupport.h"
#include "game/ui/UIMoves.h"

namespace {

using MoveFn = Tween (*)(UIRect*, float, float, InlineFunction<void()>);

// The offset is positive in every row, because the direction comes from the function. The expected
// corners are the box (0, 0)-(1, 1) after the shift: down by 2 gives y from 0 - 2 = -2 to 1 - 2 =
// -1.
struct ZeroTimeCase {
  const char* name;
  MoveFn move;
  float offset;
  Vector2 min, max;
};

}  // namespace

TEST_F(UITest, ZeroTimeMovesApplyAtOnceCallBackInsideTheCallAndReturnNoTween) {
  const ZeroTimeCase cases[] = {
      {"left", ExtensionMethods::newMoveLeft, 1, {-1, 0}, {0, 1}},
      {"right", ExtensionMethods::newMoveRight, 1, {1, 0}, {2, 1}},
      {"up", ExtensionMethods::newMoveUp, 0.5f, {0, 0.5f}, {1, 1.5f}},
      {"down", ExtensionMethods::newMoveDown, 2, {0, -2}, {1, -1}},
  };
  for (const ZeroTimeCase& c : cases) {
    SCOPED_TRACE(c.name);
    UIRect* rt = Element(c.name);
    rt->SetSizeDelta({10, 20});
    rt->SetAnchoredPosition({3, 4});
    bool called = false;
    Tween t = c.move(rt, c.offset, 0, [&] {
      called = true;
      ExpectAnchors(rt, c.min, c.max);  // the target is in place before the callback
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(t.id(), 0);
    ExpectAnchors(rt, c.min, c.max);
    // Only the anchors move: the rectangle keeps its offsets.
    EXPECT_EQ(rt->sizeDelta(), Vector2(10, 20));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(3, 4));
  }
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(UITest, AbsoluteMoveGivesAUnitBoxWhateverTheAnchorsWere) {
  UIRect* rt = Element("panel");
  // A box 0.3 wide and 1.7 high: a move that kept the old size could not end at (0, -1)-(1, 0).
  rt->SetAnchors({0.2f, 0.3f}, {0.5f, 2.0f});
  Tween t = ExtensionMethods::newMoveAbsolute(rt, {0, -1}, 0);
  EXPECT_EQ(t.id(), 0);
  ExpectAnchors(rt, {0, -1}, {1, 0});
}

TEST_F(UITest, OvershootingCurvePassesTheTargetAndComesBackBeforeTheCallback) {
  UIRect* rt = Element("panel");
  int called = 0;
  float highest = 0, lowest = 0;
  Tween t = ExtensionMethods::newMoveUp(rt, 0.5f, 0.3f, [&] { ++called; });
  ASSERT_NE(t.id(), 0);
  // The curve can still be swapped here because the first step is taken by the next frame, not by
  // the call above.
  t.setEase(Ease::InOutBack);
  ExpectAnchors(rt, {0, 0}, {1, 1});  // nothing moves inside the call
  // 0.3 s is 19.2 frames: the move completes in frame 20.
  for (int frame = 1; frame <= 19; ++frame) {
    Frames(1);
    highest = std::max(highest, rt->anchorMin().y);
    lowest = std::min(lowest, rt->anchorMin().y);
    // Both anchors must travel together; if only one overshot, the box would stretch on the way.
    EXPECT_NEAR(rt->anchorMax().y - rt->anchorMin().y, 1, 1e-5f);
    EXPECT_EQ(called, 0) << "frame " << frame;
  }
  Frames(1);
  EXPECT_EQ(called, 1);
  EXPECT_GT(highest, 0.5f + 0.01f);  // passed the target
  EXPECT_LT(lowest, -0.01f);         // and backed off at the start
  ExpectAnchors(rt, {0, 0.5f}, {1, 1.5f});
  Frames(5);
  EXPECT_EQ(called, 1);
}

TEST_F(UITest, MoveWithoutARectangleLogsAndStillReleasesTheCaller) {
  LogCapture log;
  bool called = false;
  Tween t = ExtensionMethods::newMoveLeft(nullptr, 1, 0.3f, [&] { called = true; });
  // No frame has been stepped, so the callback ran inside the call despite the 0.3 s duration.
  EXPECT_TRUE(called);
  EXPECT_EQ(t.id(), 0);
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_TRUE(log.Contains("newMoveLeft"));
}

TEST_F(UITest, MoveOfADestroyedRectangleIsDroppedQuietly) {
  UIRect* rt = Element("panel");
  bool called = false;
  ExtensionMethods::newMoveRight(rt, 1, 0.25f, [&] { called = true; });
  Frames(4);
  Object::Destroy(rt->sceneObject);
  // The move needs 0.25 * 64 = 16 frames and 4 have passed, so 30 more would expose a late
  // callback.
  Frames(30);
  EXPECT_FALSE(called);
  EXPECT_EQ(Tweens::Count(), 0);
}
