/*
 * Checks UI entrance animations and the sequences that chain them. PlayAction takes a callback,
 * the release, which an Append action calls when its entrance ends and a Branch action after a
 * shorter head start. A sequence plays its entries in order, waits for the release of each, and
 * finally releases its own caller, which is what lets sequences nest. A frame is 1/64 s, so the
 * default times of 0.25 s and 0.125 s are 16 and 8 whole frames, and the tests pin down the frame
 * in which things happen.
 */
#include <string>
#include <vector>

#include "UITestSupport.h"
#include "game/ui/UIAnimationAction.h"
#include "game/ui/UIAnimationSeqeunce.h"
#include "platform/ui/Image.h"

namespace {

using Kind = UIAnimationAction::AnimationAction;

class AnimationTest : public UITest {
 protected:
  // Settings are written in the callback, before the component wakes, and go through the same
  // correction as edited ones: a branch time above the transition time would be cut down to it.
  UIAnimationAction* Action(const char* name, Kind kind, UIActionType type, float time = 0.25f, float branch = 0.125f,
                            Transform* parent = nullptr) {
    UIRect* rt = Element(name, parent);
    return rt->sceneObject->AddComponent<UIAnimationAction>([&](UIAnimationAction& a) {
      a.animationAction = kind;
      a.actionType = type;
      a.transitionTime = time;
      a.branchTime = branch;
    });
  }
  // Takes plain components, so that tests can also pass entries that cannot be played. They are
  // added after the sequence was created, which works because they are needed when it plays.
  UIAnimationSeqeunce* Sequence(const char* name, std::vector<Component*> entries,
                                UIActionType type = UIActionType::Append) {
    auto* s = SceneObject::Create(name)->AddComponent<UIAnimationSeqeunce>();
    for (Component* c : entries) s->animationSequence.push_back(c);
    s->actionType = type;
    s->branchTime = 0.125f;
    return s;
  }
};

}  // namespace

// The first entry starts inside PlayAction, before frame 1, and fills frames 1 to 16; the check in
// frame 17 sees its release and starts the second, which already uses that frame and ends in 32.
// So the starts are 0, 17, 33 and the release 49. With Branch the 8-frame head start gives 0, 9,
// 17 and 25, while the last entrance runs on to frame 32.
TEST_F(AnimationTest, SequenceTimingFollowsEachEntrysActionType) {
  // Entrances of 0.25 s (16 frames); Branch head starts of 0.125 s (8 frames).
  // A release is seen at the sequence's check one frame later, so each
  // hand-over costs one frame.
  struct Case {
    UIActionType type;
    std::vector<int> startFrames;
    int releaseFrame;
    bool lastStillRunning;
  } cases[] = {
      {UIActionType::Append, {0, 17, 33}, 49, false},
      {UIActionType::Branch, {0, 9, 17}, 25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Engine::Reset();
    std::vector<UIAnimationAction*> actions;
    std::vector<Component*> entries;
    for (const char* name : {"a", "b", "c"}) {
      actions.push_back(Action(name, Kind::ScaleUp, c.type));
      // Hidden beforehand, so that becoming active marks the frame in which an entry starts.
      actions.back()->sceneObject->SetActive(false);
      entries.push_back(actions.back());
    }
    UIAnimationSeqeunce* sequence = Sequence("seq", entries);
    int released = -1, frame = 0;
    std::vector<int> starts(3, -1);
    // Keeps the first sighting of each entry. It is also called before any frame has run, or a
    // start in frame 0 would be recorded as 1.
    auto look = [&] {
      for (int i = 0; i < 3; ++i)
        if (starts[i] < 0 && actions[i]->sceneObject->activeSelf()) starts[i] = frame;
    };
    sequence->PlayAction([&] { released = frame; });
    look();
    // The limit turns a sequence that fails to release into a failed check on -1 instead of an
    // endless loop.
    while (released < 0 && frame < 200) {
      ++frame;
      Frames(1);
      look();
    }
    EXPECT_EQ(starts, c.startFrames);
    EXPECT_EQ(released, c.releaseFrame);
    EXPECT_EQ(Tweens::IsTweening(actions[2]->sceneObject), c.lastStillRunning);
  }
}

// The caller is let go after 8 frames although the entry takes 16. When the entry ends later, the
// caller must not be called a second time.
TEST_F(AnimationTest, BranchSequenceReleasesItsCallerAfterItsHeadStartOnly) {
  UIAnimationAction* a = Action("a", Kind::ScaleUp, UIActionType::Append);
  UIAnimationSeqeunce* sequence = Sequence("seq", {a}, UIActionType::Branch);
  int called = 0;
  sequence->PlayAction([&] { ++called; });
  // The delayed call is not polled: it releases in the frame it falls due.
  EXPECT_EQ(FramesUntil([&] { return called > 0; }), 8);
  Frames(40);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(Routines::Count(), 0);  // the routine ended with nothing to call
}

// No frame is run here. Both entries release inside their own PlayAction, and the sequence goes
// through them without waiting for its next check.
TEST_F(AnimationTest, ZeroTimeEntranceReleasesAtOnceAndTheSequenceMovesOnInTheSameFrame) {
  UIAnimationAction* a = Action("a", Kind::ScaleUp, UIActionType::Append, 0, 0);
  UIAnimationAction* b = Action("b", Kind::MoveUp, UIActionType::Append, 0, 0);
  a->sceneObject->SetActive(false);
  b->sceneObject->SetActive(false);
  UIAnimationSeqeunce* sequence = Sequence("seq", {a, b});
  int called = 0;
  sequence->PlayAction([&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(a->sceneObject->activeSelf());
  EXPECT_TRUE(b->sceneObject->activeSelf());
  EXPECT_EQ(a->transform->localScale(), Vector3::one());
  ExpectAnchors(b->rt.Get(), {0, 0}, {1, 1});
  EXPECT_EQ(Tweens::Count(), 0);
}

// The offset is in anchors: a rest of 0 to 1 in y becomes -1 to 0, one full height lower. The
// release is due in frame 16, so it must still be missing after 15.
TEST_F(AnimationTest, MoveUpJumpsOneHeightDownAndComesBackWithItsCurve) {
  UIAnimationAction* a = Action("a", Kind::MoveUp, UIActionType::Append);
  int called = 0;
  a->PlayAction([&] { ++called; });
  ExpectAnchors(a->rt.Get(), {0, -1}, {1, 0});
  float highest = -1;
  for (int i = 0; i < 15; ++i) {
    Frames(1);
    highest = std::max(highest, a->rt->anchorMin().y);
  }
  EXPECT_EQ(called, 0);
  EXPECT_GT(highest, 0.01f);  // ease-out-back passes the resting place
  Frames(1);
  EXPECT_EQ(called, 1);
  ExpectAnchors(a->rt.Get(), {0, 0}, {1, 1});
}

// The second play must start from the resting anchors and not from wherever frame 5 left the
// element. Taking the current place as the rest would move it further right with each interrupted
// replay.
TEST_F(AnimationTest, ReplayDuringAnEntranceDoesNotShiftTheElement) {
  UIAnimationAction* a = Action("a", Kind::MoveLeft, UIActionType::Append);
  int first = 0, second = 0;
  a->PlayAction([&] { ++first; });
  Frames(5);
  a->PlayAction([&] { ++second; });
  EXPECT_EQ(first, 1);  // the cut-short entrance still releases its caller
  ExpectAnchors(a->rt.Get(), {1, 0}, {2, 1});
  Frames(16);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 1);
  ExpectAnchors(a->rt.Get(), {0, 0}, {1, 1});
}

// The alpha to reach is the 0.6 set in the scene, although playing first sets it to 0. The second
// play catches a target that was lost or overwritten by the first. The colour channels differ from
// each other so that a mix-up would show.
TEST_F(AnimationTest, FadeInGoesFromZeroToTheSceneAlphaOnEveryPlayKeepingTheColour) {
  UIRect* rt = Element("fade");
  rt->sceneObject->SetActive(false);  // starts hidden: played before it has woken
  rt->sceneObject->AddComponent<Image>()->color = Color{0.2f, 0.4f, 0.8f, 0.6f};
  auto* a = rt->sceneObject->AddComponent<UIAnimationAction>([](UIAnimationAction& x) {
    x.animationAction = Kind::FadeIn;
    x.actionType = UIActionType::Append;
    x.transitionTime = 0.25f;
  });
  Image* image = rt->GetComponent<Image>();
  for (int play = 0; play < 2; ++play) {
    SCOPED_TRACE(play);
    int called = 0;
    a->PlayAction([&] { ++called; });
    EXPECT_FLOAT_EQ(image->color.a, 0);
    Frames(8);  // halfway, linear
    EXPECT_NEAR(image->color.a, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(image->color.r, 0.2f);
    EXPECT_FLOAT_EQ(image->color.b, 0.8f);
    Frames(8);
    EXPECT_EQ(called, 1);
    EXPECT_FLOAT_EQ(image->color.a, 0.6f);
    EXPECT_FLOAT_EQ(image->color.g, 0.4f);
  }
}

// An empty callback is accepted. The reset hides the object but its scale is still 1, so the
// replay has to write 0 in the same call; otherwise it would appear at full size until the next
// update.
TEST_F(AnimationTest, ScaleUpReplayedAfterAResetStartsFromNothing) {
  UIAnimationAction* a = Action("a", Kind::ScaleUp, UIActionType::Append);
  UIAnimationSeqeunce* sequence = Sequence("seq", {a});
  sequence->PlayAction(nullptr);
  Frames(20);
  EXPECT_EQ(a->transform->localScale(), Vector3::one());
  sequence->ResetObjects();
  EXPECT_FALSE(a->sceneObject->activeSelf());
  sequence->PlayAction(nullptr);
  EXPECT_TRUE(a->sceneObject->activeSelf());
  EXPECT_EQ(a->transform->localScale(), Vector3::zero());
}

TEST_F(AnimationTest, RotateTurnsOnceAndReleasesAnAppendCallerWhenTheTurnEnds) {
  for (UIActionType type : {UIActionType::Append, UIActionType::Branch}) {
    SCOPED_TRACE(static_cast<int>(type));
    UIAnimationAction* a = Action("spin", Kind::Rotate, type);
    // A resting angle other than 0 tells a turn that returns to its start from one that ends at no
    // rotation.
    const Quaternion rest = Quaternion::Euler(0, 0, 30);
    a->transform->SetLocalRotation(rest);
    a->sceneObject->SetActive(false);
    int called = 0;
    a->PlayAction([&] { ++called; });
    EXPECT_TRUE(a->sceneObject->activeSelf());
    Frames(8);
    EXPECT_EQ(called, type == UIActionType::Branch ? 1 : 0);
    EXPECT_GT(Quaternion::Angle(a->transform->localRotation(), rest), 1.0f);  // mid-turn
    // Frame 16 ends the turn: the Append caller is released now, and the Branch caller, released
    // at frame 8, must not be called again.
    Frames(8);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(a->transform->localRotation(), rest);
    Frames(10);
    EXPECT_EQ(called, 1);
  }
}

// A sequence plays through a routine on its own object and stops when that is deactivated, so
// hiding a nested one would keep it from playing next time. The reset goes through it to its
// actions instead.
TEST_F(AnimationTest, ResetHidesNestedActionsButLeavesNestedSequencesActive) {
  UIAnimationAction* a = Action("a", Kind::ScaleUp, UIActionType::Append);
  UIAnimationAction* b = Action("b", Kind::ScaleUp, UIActionType::Append);
  UIAnimationAction* c = Action("c", Kind::FadeIn, UIActionType::Append);
  UIAnimationSeqeunce* inner = Sequence("inner", {b, c});
  UIAnimationSeqeunce* outer = Sequence("outer", {a, inner});
  outer->ResetObjects();
  EXPECT_FALSE(a->sceneObject->activeSelf());
  EXPECT_FALSE(b->sceneObject->activeSelf());
  EXPECT_FALSE(c->sceneObject->activeSelf());
  EXPECT_TRUE(inner->sceneObject->activeSelf());
  EXPECT_TRUE(outer->sceneObject->activeSelf());
}

TEST_F(AnimationTest, NestedSequencePlaysAsOneEntry) {
  UIAnimationAction* a = Action("a", Kind::ScaleUp, UIActionType::Append);
  UIAnimationAction* b = Action("b", Kind::ScaleUp, UIActionType::Append);
  UIAnimationAction* c = Action("c", Kind::ScaleUp, UIActionType::Append);
  c->sceneObject->SetActive(false);
  UIAnimationSeqeunce* inner = Sequence("inner", {a, b});
  UIAnimationSeqeunce* outer = Sequence("outer", {inner, c});
  int called = 0;
  outer->PlayAction([&] { ++called; });
  // inner: a 1..16, b 17..32, released at 33; outer sees it at 34; c 34..49; seen at 50.
  Frames(33);
  EXPECT_FALSE(c->sceneObject->activeSelf());
  Frames(1);
  EXPECT_TRUE(c->sceneObject->activeSelf());
  // Counted from frame 34, where c starts: its entrance fills 34 to 49, and the outer sequence
  // sees the release in frame 50.
  EXPECT_EQ(FramesUntil([&] { return called > 0; }), 16);
}

// Times below 0 become 0, and the branch time may not exceed the corrected transition time: for -1
// and 0.1 the transition becomes 0, and the branch comes down to 0 with it.
TEST_F(AnimationTest, SettingsAreCorrectedWhenEdited) {
  // clang-format off
  struct Case {
    float transition, branch, wantTransition, wantBranch;
  } cases[] = {
      {0.3f, 0.5f, 0.3f, 0.3f}, {-1, 0.1f, 0, 0}, {0.3f, -0.2f, 0.3f, 0}, {0.3f, 0.1f, 0.3f, 0.1f},
  };
  // clang-format on
  for (const Case& c : cases) {
    auto* a = SceneObject::Create("a")->AddComponent<UIAnimationAction>();
    a->transitionTime = c.transition;
    a->branchTime = c.branch;
    a->OnValidate();
    EXPECT_FLOAT_EQ(a->transitionTime, c.wantTransition);
    EXPECT_FLOAT_EQ(a->branchTime, c.wantBranch);
  }
  // A sequence has no transition time to compare with, so its branch time is limited at 0 from
  // below and a value of 2 stays.
  auto* s = SceneObject::Create("s")->AddComponent<UIAnimationSeqeunce>();
  s->branchTime = -0.5f;
  s->OnValidate();
  EXPECT_FLOAT_EQ(s->branchTime, 0);
  s->branchTime = 2;
  s->OnValidate();
  EXPECT_FLOAT_EQ(s->branchTime, 2);

  // Values a scene builder writes are checked the same way when the component wakes.
  auto* built = SceneObject::Create("b")->AddComponent<UIAnimationAction>([](UIAnimationAction& x) {
    x.transitionTime = 0.3f;
    x.branchTime = 0.5f;
  });
  EXPECT_FLOAT_EQ(built->branchTime, 0.3f);
}

// A transform and a null entry cannot release anyone, so waiting for them would hang the sequence.
// They are logged with their index, counted from 0, and the zero-time action after them still
// completes the sequence within the call.
TEST_F(AnimationTest, BadEntriesAreReportedAndSkippedNotWaitedFor) {
  UIAnimationAction* a = Action("a", Kind::ScaleUp, UIActionType::Append, 0, 0);
  SceneObject* plain = SceneObject::Create("plain");
  UIAnimationSeqeunce* sequence = Sequence("seq", {plain->transform(), nullptr, a});
  LogCapture log;
  int called = 0;
  sequence->PlayAction([&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_EQ(log.CountErrors(), 2);
  EXPECT_TRUE(log.Contains("entry 0"));
  EXPECT_TRUE(log.Contains("entry 1"));

  // A sequence that holds itself, even through another, is refused, not recursed into.
  UIAnimationSeqeunce* inner = Sequence("inner", {a});
  UIAnimationSeqeunce* outer = Sequence("outer", {inner});
  // Closes the circle: outer holds inner, and inner now holds outer. The one error comes from the
  // inner entry that leads back; a is still played and the caller released.
  inner->animationSequence.push_back(outer);
  log.Clear();
  called = 0;
  outer->PlayAction([&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_EQ(log.CountErrors(), 1);
  // The reset has to cope with the same circle and still reach a.
  outer->ResetObjects();
  EXPECT_FALSE(a->sceneObject->activeSelf());
}

// The entrance belongs to the action, so it finishes and calls its release after the sequence has
// stopped. Whatever that callback touches must therefore outlive the routine. The sequence's own
// caller is not released in this case.
TEST_F(AnimationTest, ReleaseArrivingAfterTheSequenceStoppedIsHarmless) {
  UIAnimationAction* a = Action("a", Kind::ScaleUp, UIActionType::Append);
  UIAnimationSeqeunce* sequence = Sequence("seq", {a});
  int called = 0;
  sequence->PlayAction([&] { ++called; });
  Frames(4);
  sequence->sceneObject->SetActive(false);  // stops the routine; a's entrance goes on
  Frames(20);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(a->transform->localScale(), Vector3::one());
}
