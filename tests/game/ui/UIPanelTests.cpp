/*
 * Drives a panel through showing and hiding and checks the order in which its anchors, active
 * flag, open flag and callbacks change. A panel starts open, so a test that needs a real show
 * first closes it with a zero-time hide. A show jumps to its origin, moves to the centre, plays
 * the attached sequence if there is one, and only then calls back. A hide moves out, deactivates
 * the panel and calls back. When one interrupts the other, the interrupted caller is released at
 * that moment, and exactly once.
 */
#include "UITestSupport.h"
#include "game/ui/UIAnimationAction.h"
#include "game/ui/UIAnimationSeqeunce.h"
#include "game/ui/UIPanel.h"

namespace {

using Dir = UIPanel::Direction;

// Fixture that builds panels with known directions and timing. The openings counter is shared by
// the panels a test makes, and counts raised Opening events rather than calls to TogglePanel.
class PanelTest : public UITest {
 protected:
  // A full-size panel entering from above, moving down, leaving upwards,
  // over 0.25 s (16 frames).
  UIPanel* MakePanel(const char* name = "panel") {
    UIRect* rt = Element(name);
    auto* panel = rt->sceneObject->AddComponent<UIPanel>();
    // Origin first, then direction of travel: Up places the box at (0, 1)-(1, 2), and Down brings
    // it back to (0, 0)-(1, 1).
    panel->showMovementDirection = {Dir::Up, Dir::Down};
    panel->hideDirection = Dir::Up;
    panel->transitionTime = 0.25f;
    panel->Opening.Add([this] { ++openings; });
    return panel;
  }
  // A sequence on the panel holding one Append action of `time` seconds.
  UIAnimationAction* AttachSequence(UIPanel* panel, float time = 0.25f) {
    // The element is a child of the panel but has its own active flag, which tests read to tell
    // whether the sequence was reset or has started.
    UIRect* element = Element("element", panel->transform);
    auto* action = element->sceneObject->AddComponent<UIAnimationAction>([time](UIAnimationAction& a) {
      a.actionType = UIActionType::Append;
      a.animationAction = UIAnimationAction::AnimationAction::ScaleUp;
      a.transitionTime = time;
    });
    auto* sequence = panel->sceneObject->AddComponent<UIAnimationSeqeunce>();
    sequence->animationSequence = {action};
    panel->animationSeqeunce = sequence;
    return action;
  }
  int openings = 0;
};

}  // namespace

TEST_F(PanelTest, ShowingAnOpenPanelOrHidingAClosedOneOnlyCallsBack) {
  UIPanel* panel = MakePanel();
  int called = 0;
  panel->TogglePanel(true, [&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_EQ(openings, 0);
  EXPECT_EQ(Tweens::Count(), 0);
  ExpectAnchors(panel->rt.Get(), {0, 0}, {1, 1});

  // This hide really closes the panel and passes a null callback, so the next hide finds it closed
  // and only calls back, taking the count from 1 to 2.
  panel->TogglePanel(0, false, nullptr);
  panel->TogglePanel(false, [&] { ++called; });
  EXPECT_EQ(called, 2);
  EXPECT_EQ(Tweens::Count(), 0);
  EXPECT_FALSE(panel->isOpen);
}

TEST_F(PanelTest, ZeroTimeHideDoesEverythingInsideTheCall) {
  UIPanel* panel = MakePanel();
  // Differs from the fixture's Up, so the final anchors (-1, 0)-(0, 1) show that the field is read
  // when the hide runs.
  panel->hideDirection = Dir::Left;
  UIAnimationAction* element = AttachSequence(panel);
  int called = 0;
  panel->TogglePanel(0, false, [&] {
    ++called;
    EXPECT_FALSE(panel->sceneObject->activeSelf());  // deactivated before the caller hears of it
  });
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(panel->isOpen);
  ExpectAnchors(panel->rt.Get(), {-1, 0}, {0, 1});
  EXPECT_FALSE(element->sceneObject->activeSelf());  // the sequence was reset
  EXPECT_FALSE(panel->sceneObject->activeSelf());
}

TEST_F(PanelTest, ShowWithoutSequenceCallsBackWhenTheMoveEnds) {
  UIPanel* panel = MakePanel();
  // Without this the panel would still be open, and the show below would call back at once with no
  // move.
  panel->TogglePanel(0, false);
  int called = 0;
  panel->TogglePanel(true, [&] { ++called; });
  EXPECT_TRUE(panel->isOpen);
  EXPECT_TRUE(panel->sceneObject->activeSelf());  // active before the move starts
  EXPECT_EQ(openings, 1);
  // 0.25 s * 64 frames per second = 16 frames; the ten frames further down would reveal a second
  // callback.
  EXPECT_EQ(FramesUntil([&] { return called > 0; }), 16);
  ExpectAnchors(panel->rt.Get(), {0, 0}, {1, 1});
  Frames(10);
  EXPECT_EQ(called, 1);
}

// For origin Up the panel must start at exactly (0, 1), not one unit above the stray (0.3, -0.7),
// which would be (0.3, 0.3). Starting from a fixed place is what lets a relative move end centred.
TEST_F(PanelTest, ShowJumpsToItsOriginAndEndsCentredWhateverTheAnchorsWere) {
  struct Case {
    Dir origin, moveTo;
    Vector2 jumpMin;
  } cases[] = {
      {Dir::Up, Dir::Down, {0, 1}},
      {Dir::Down, Dir::Up, {0, -1}},
      {Dir::Left, Dir::Right, {-1, 0}},
      {Dir::Right, Dir::Left, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.origin));
    UIPanel* panel = MakePanel();
    panel->showMovementDirection = {c.origin, c.moveTo};
    panel->TogglePanel(0, false);
    // Set after the hide, so that the show is the first thing to meet these anchors.
    panel->rt->SetAnchors({0.3f, -0.7f}, {1.3f, 0.3f});  // left off-centre
    panel->TogglePanel(true);
    ExpectAnchors(panel->rt.Get(), c.jumpMin, c.jumpMin + Vector2::one());
    Frames(16);
    ExpectAnchors(panel->rt.Get(), {0, 0}, {1, 1});
  }
}

TEST_F(PanelTest, TimedHideEasesOutAndDeactivatesOnlyAtTheEnd) {
  UIPanel* panel = MakePanel();
  int called = 0;
  // The panel counts as closed as soon as the hide starts, which is why the second hide returns at
  // once while the first keeps moving.
  panel->HidePanel();
  panel->TogglePanel(false, [&] { ++called; });  // a second hide while moving: at once
  EXPECT_EQ(called, 1);
  // One frame short of the 16 the move takes, so the panel must still be active here.
  Frames(15);
  EXPECT_TRUE(panel->sceneObject->activeSelf());
  Frames(1);
  EXPECT_FALSE(panel->sceneObject->activeSelf());
  ExpectAnchors(panel->rt.Get(), {0, 1}, {1, 2});
}

TEST_F(PanelTest, SequencePlaysOnArrivalAndReleasesTheShowCaller) {
  UIPanel* panel = MakePanel();
  UIAnimationAction* element = AttachSequence(panel, 0.25f);
  panel->TogglePanel(0, false);
  int called = 0;
  panel->ShowPanel();
  panel->TogglePanel(true, [&] { ++called; });  // already open: released at once
  EXPECT_EQ(called, 1);
  called = 0;

  // Cuts off the show that is still running, so the next one goes through the whole path from a
  // closed panel.
  panel->TogglePanel(0, false);
  panel->TogglePanel(true, [&] { ++called; });
  EXPECT_FALSE(element->sceneObject->activeSelf());
  Frames(16);  // arrived: the element's entrance starts
  EXPECT_TRUE(element->sceneObject->activeSelf());
  // Active but at zero scale: the entrance has been prepared and takes its first step in the next
  // frame.
  EXPECT_EQ(element->transform->localScale(), Vector3::zero());
  // The Append entrance takes 16 frames from the next one; the sequence sees
  // it done one frame later and releases the caller.
  EXPECT_EQ(FramesUntil([&] { return called > 0; }), 17);
  EXPECT_EQ(element->transform->localScale(), Vector3::one());
}

TEST_F(PanelTest, ShowDuringARunningHideFinishesTheHideFirst) {
  UIPanel* panel = MakePanel();
  UIAnimationAction* element = AttachSequence(panel);
  int hidden = 0, shown = 0;
  panel->TogglePanel(false, [&] { ++hidden; });
  // Leaves 11 of the hide's 16 frames outstanding when the show arrives.
  Frames(5);
  panel->TogglePanel(true, [&] { ++shown; });
  EXPECT_EQ(hidden, 1);  // the hide's caller is released once, at the show
  EXPECT_TRUE(panel->isOpen);
  EXPECT_TRUE(panel->sceneObject->activeSelf());
  EXPECT_EQ(openings, 1);
  // Long enough for the move (16 frames) and the sequence (17), and for any leftover of the old
  // hide to do harm.
  Frames(60);
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(shown, 1);
  // The old hide never deactivates the shown panel.
  EXPECT_TRUE(panel->sceneObject->activeSelf());
  EXPECT_TRUE(element->sceneObject->activeSelf());
  ExpectAnchors(panel->rt.Get(), {0, 0}, {1, 1});
}

TEST_F(PanelTest, HideDuringARunningShowReleasesTheShowWithoutPlayingItsSequence) {
  UIPanel* panel = MakePanel();
  UIAnimationAction* element = AttachSequence(panel);
  panel->TogglePanel(0, false);
  int hidden = 0, shown = 0;
  panel->TogglePanel(true, [&] { ++shown; });
  Frames(5);
  // The show's caller is released inside this call, although neither its move nor its sequence has
  // finished.
  panel->TogglePanel(false, [&] { ++hidden; });
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(panel->isOpen);
  EXPECT_EQ(FramesUntil([&] { return hidden > 0; }), 16);
  // A sequence started by mistake would need 17 frames, so 30 are enough to reveal it in the
  // element's active flag.
  Frames(30);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(panel->sceneObject->activeSelf());
  EXPECT_FALSE(element->sceneObject->activeSelf());
  // The hide started from where the show was cut short: one unit up from there.
  EXPECT_NEAR(panel->rt->anchorMax().y - panel->rt->anchorMin().y, 1, 1e-5f);
  // Unlike a show, a hide is relative. The show was still above the centre, so its lower edge lay
  // between 0 and 1; at 0.7, for instance, the hide would end at 1.7.
  EXPECT_GT(panel->rt->anchorMin().y, 1.0f);
}

TEST_F(PanelTest, PanelWithoutRectangleLogsAndStillReleasesItsCaller) {
  // Built by hand because MakePanel goes through Element, which always adds a rectangle.
  auto* panel = SceneObject::Create("bare")->AddComponent<UIPanel>();
  // Capturing starts after the panel exists, so the single error counted below comes from the
  // toggle.
  LogCapture log;
  int called = 0;
  panel->TogglePanel(0.25f, false, [&] { ++called; });
  // With nothing to move, the 0.25 s are skipped: the panel is closed, deactivated and its caller
  // released without a frame being stepped.
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(panel->isOpen);
  EXPECT_FALSE(panel->sceneObject->activeSelf());
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_TRUE(log.Contains("'bare'"));
  EXPECT_TRUE(log.Contains("(rt)"));
}
