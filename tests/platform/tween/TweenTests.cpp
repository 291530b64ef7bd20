/*
 * Drives tweens with fixed time steps and checks the values written, the callbacks made and the
 * handles left behind. Most tests start tweens on a fresh object, advance them through Updates and
 * compare the values or events collected; a few run whole engine frames, where destruction and
 * time scale matter. The engine and the tween list are global, so the fixture resets the engine
 * around each test. Callbacks hold references to test locals and run only inside an update, a
 * frame or a cancel that asks for the on-complete.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/tween/Tween.h"

namespace {

// Frame times are powers of two, so every sum below is exact.
constexpr float kStep = 0.25f;

// Recorded values pile up over a whole test, so tests that record in several phases clear them in
// between.
class TweenTest : public ::testing::Test {
 protected:
  // Reset on both sides: tweens left running hold callbacks into a finished test's locals and must
  // not reach the next one.
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  // Advances tweens alone, without an engine frame, so objects marked for destruction are not
  // freed here.
  static void Updates(int n, float dt = kStep) {
    for (int i = 0; i < n; ++i) Tweens::Update(dt);
  }
  // The callback captures the fixture, so it may only run while the test is alive.
  std::function<void(float)> Record() {
    return [this](float v) { values.push_back(v); };
  }

  std::vector<float> values;
  // Collects log output from the start of each test, so error counts cover the whole test body.
  LogCapture log;
};

TEST_F(TweenTest, ZeroDurationReachesTheEndAndCompletesAtTheNextUpdate) {
  SceneObject* go = SceneObject::Create("a");
  int completed = 0;
  // Setters chained after the start still apply: nothing runs inside the call.
  Tween t = Tweens::Value(go, 3, 7, 0).setOnUpdate(Record()).setOnComplete([&] { ++completed; });
  Tweens::Scale(go, {2, 3, 4}, 0);
  // A zero-length tween still counts as running until an update has processed it, and the object
  // keeps its old scale until then.
  EXPECT_TRUE(t.IsRunning());
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(go->transform()->localScale(), Vector3::one());

  Updates(1);
  EXPECT_EQ(values, std::vector<float>{7});
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(go->transform()->localScale(), Vector3(2, 3, 4));
  EXPECT_FALSE(t.IsRunning());
  EXPECT_FALSE(Tweens::IsTweening(go));
  // Further updates must not repeat the final value or the completion.
  Updates(2);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(values.size(), 1u);
}

TEST_F(TweenTest, DelayWaitsThenReadsTheStartValueAndCarriesTheRestOfTheFrame) {
  SceneObject* go = SceneObject::Create("a");
  int updates = 0;
  Tween scale = Tweens::Scale(go, {2, 2, 2}, 1).setDelay(0.5f).setOnUpdate([&](float) { ++updates; });
  // Half of the 0.5 delay has passed, so no on-update yet.
  Updates(1);
  EXPECT_EQ(updates, 0);
  // Changed during the delay: the tween starts from here.
  go->transform()->SetLocalScale(Vector3::zero());
  Updates(1);  // the delay ends exactly: the start pose is written
  // Zero time into the tween still counts as an update.
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(go->transform()->localScale(), Vector3::zero());
  // Half of the one second: halfway from the new start 0 to 2 is 1. Had the start been read when
  // the tween was created, it would be 1.5.
  Updates(2);
  EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1));
  Updates(2);
  EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_FALSE(scale.IsRunning());

  // A delay that ends inside a frame hands the rest of the frame on.
  Tweens::Value(go, 0, 1, 1).setDelay(0.375f).setOnUpdate(Record());
  // Two steps make 0.5, less the 0.375 delay leaves 0.125. The first step lies wholly inside the
  // delay and records nothing.
  Updates(2);
  EXPECT_EQ(values, std::vector<float>{0.125f});
}

TEST_F(TweenTest, PingPongGoesThereAndBackForeverWithoutCompleting) {
  SceneObject* go = SceneObject::Create("a");
  bool completed = false;
  Tween t = Tweens::Value(go, 0, 4, 1).setLoopPingPong().setOnUpdate(Record()).setOnComplete([&] { completed = true; });
  Updates(16);  // two full periods
  // Each step moves by 1. The fourth lands on the end and the eighth back on the start, and both
  // turning points are reported once.
  EXPECT_EQ(values, (std::vector<float>{1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0}));
  EXPECT_FALSE(completed);
  EXPECT_TRUE(t.IsRunning());

  // With a curve, the way back retraces it.
  values.clear();
  Tweens::Cancel(t.id());
  Tweens::Value(go, 0, 4, 1).setLoopPingPong().setEase(Ease::InQuad).setOnUpdate(Record());
  Updates(5);
  // 4 * t * t gives 0.25, 1, 2.25 and 4, and the fifth step is back at t = 0.75. Easing the return
  // leg as a new tween from 4 to 0 would give 3.75 there.
  EXPECT_EQ(values, (std::vector<float>{0.25f, 1, 2.25f, 4, 2.25f}));
}

TEST_F(TweenTest, CancelByIdWithAndWithoutTheOnComplete) {
  // The same steps run with and without the on-complete; both must leave the tween equally dead.
  for (bool callOnComplete : {false, true}) {
    SCOPED_TRACE(callOnComplete);
    SceneObject* go = SceneObject::Create("a");
    int completed = 0, updates = 0;
    Tween t = Tweens::Value(go, 0, 1, 1).setOnUpdate([&](float) { ++updates; }).setOnComplete([&] { ++completed; });
    Updates(1);
    Tweens::Cancel(t.id(), callOnComplete);
    EXPECT_EQ(completed, callOnComplete ? 1 : 0);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_FALSE(Tweens::IsTweening(go));
    // Asks for the on-complete again in both rounds, so a tween cancelled silently cannot complete
    // late.
    Tweens::Cancel(t.id(), true);  // already ended: nothing more
    Updates(8);
    EXPECT_EQ(completed, callOnComplete ? 1 : 0);
    EXPECT_EQ(updates, 1);
  }
  // Id 0 and an id that was never given out are ignored.
  Tweens::Cancel(0, true);
  Tweens::Cancel(123456, true);
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, CancelAllOfAnObjectLeavesOthersAndRunsNoOnComplete) {
  SceneObject* a = SceneObject::Create("a");
  SceneObject* b = SceneObject::Create("b");
  int aCompleted = 0, bCompleted = 0;
  Tweens::Value(a, 0, 1, 1).setOnComplete([&] { ++aCompleted; });
  Tweens::Scale(a, Vector3::zero(), 1).setOnComplete([&] { ++aCompleted; });
  // A delayed call with an owner is a tween of that owner: it is counted, and cancelled with it.
  Tweens::DelayedCall(a, 0.5f, [&] { ++aCompleted; });
  Tweens::MoveLocalZ(b, 1, 1).setOnComplete([&] { ++bCompleted; });
  EXPECT_TRUE(Tweens::IsTweening(a));
  EXPECT_EQ(Tweens::Count(), 4);

  Tweens::Cancel(a);
  EXPECT_FALSE(Tweens::IsTweening(a));
  EXPECT_TRUE(Tweens::IsTweening(b));
  EXPECT_EQ(Tweens::Count(), 1);
  // One full second, long enough for all the cancelled tweens to have finished had they survived.
  Updates(4);
  EXPECT_EQ(aCompleted, 0);
  EXPECT_EQ(bCompleted, 1);
  // The scale tween was cancelled before its first update, so the object was never touched.
  EXPECT_EQ(a->transform()->localScale(), Vector3::one());
  EXPECT_FALSE(Tweens::IsTweening(nullptr));
}

TEST_F(TweenTest, TweensOfADestroyedObjectAreDroppedWithoutCallingBack) {
  SceneObject* go = SceneObject::Create("doomed");
  int calls = 0;
  Tweens::Value(go, 0, 1, 1).setOnUpdate([&](float) { ++calls; }).setOnComplete([&] { ++calls; });
  Tweens::DelayedCall(go, 0, [&] { ++calls; });
  int unowned = 0;
  // Without an owner nothing ties the call to the destroyed object, so it must survive.
  Tweens::DelayedCall(nullptr, 0.5f, [&] { ++unowned; });
  Object::Destroy(go);  // marked now, freed at the end of the frame
  // The object is not freed yet, but the mark is enough to drop its tweens, even the call that was
  // due at once.
  Updates(1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Tweens::Count(), 1);
  // The unowned call has waited 0.25 so far, and this frame brings it to its 0.5.
  Engine::Get().Frame(kStep);  // frees the object and runs the unowned call
  EXPECT_EQ(unowned, 1);
  EXPECT_EQ(Tweens::Count(), 0);
  EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, CallbacksMayStartAndCancelTweens) {
  SceneObject* go = SceneObject::Create("a");
  std::vector<std::string> events;
  // Declared before the callbacks that capture them by reference: the ids are only known once the
  // tweens have been started.
  int second = 0, victim = 0;

  // A tween started by an on-complete waits for the next update, even with
  // duration 0.
  Tweens::Value(go, 0, 1, kStep).setOnComplete([&] {
    events.push_back("first done");
    second = Tweens::Value(go, 5, 6, 0)
                 .setOnUpdate([&](float v) { events.push_back("second " + std::to_string(int(v))); })
                 .setOnComplete([&] { events.push_back("second done"); })
                 .id();
  });
  // An on-update cancels a later tween, running its on-complete: it never
  // calls back again.
  Tweens::Value(go, 0, 1, 1).setOnUpdate([&](float) {
    // True only once, since the cancel ends the victim; later updates of this tween add no event.
    if (Tweens::IsTweening(victim)) {
      events.push_back("cancel victim");
      Tweens::Cancel(victim, true);
    }
  });
  victim = Tweens::Value(go, 0, 1, 1)
               .setOnUpdate([&](float) { events.push_back("victim update"); })
               .setOnComplete([&] { events.push_back("victim done"); })
               .id();
  // On-updates that replace, clear or cancel themselves.
  Tween replacing = Tweens::Value(go, 0, 1, 1);
  // The handle is captured by value, so the callback carries its own copy. Replacing the on-update
  // from inside it must not disturb the call in progress.
  replacing.setOnUpdate([&, replacing](float) {
    events.push_back("replacing");
    replacing.setOnUpdate([&](float) { events.push_back("replaced"); });
  });
  Tween clearing = Tweens::Value(go, 0, 1, 1);
  clearing.setOnUpdate([&, clearing](float) {
    events.push_back("clearing");
    // A null function clears the on-update, but the tween itself runs on.
    clearing.setOnUpdate(nullptr);
  });
  Tween cancelling = Tweens::Value(go, 0, 1, 1);
  cancelling.setOnUpdate([&, cancelling](float) {
    events.push_back("cancelling");
    // Asks for an on-complete that was never set, which must do no harm.
    Tweens::Cancel(cancelling.id(), true);
  });

  Updates(1);
  // Tweens call back in the order they were started. "victim update" is missing because the victim
  // was cancelled earlier in the same update, and "second" because it was started during it.
  EXPECT_EQ(events, (std::vector<std::string>{"first done", "cancel victim", "victim done", "replacing", "clearing",
                                              "cancelling"}));
  EXPECT_TRUE(Tweens::IsTweening(second));
  EXPECT_FALSE(cancelling.IsRunning());
  events.clear();
  Updates(1);
  // The second tween was started last, so it comes last, and its zero duration takes it straight
  // to 6.
  EXPECT_EQ(events, (std::vector<std::string>{"replaced", "second 6", "second done"}));
  Tweens::Cancel(replacing.id());
  Tweens::Cancel(clearing.id());

  // Cancelling every tween of the object from inside one of them.
  events.clear();
  // This also ends the tween that cancelled the victim, which is still running on the same object;
  // otherwise the count below would not be 0.
  Tweens::Value(go, 0, 1, 1).setOnUpdate([&](float) { Tweens::Cancel(go); });
  Tweens::Value(go, 0, 1, 1).setOnUpdate([&](float) { events.push_back("late"); });
  Updates(2);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(Tweens::IsTweening(go));
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, IdsAreNeverReusedAndStaleIdsReachNothing) {
  SceneObject* go = SceneObject::Create("a");
  const int first = Tweens::Value(go, 0, 1, 0).id();
  EXPECT_GT(first, 0);
  Updates(1);
  bool completed = false;
  // Started after the first tween has ended, when a reused slot or id would let the stale id reach
  // it.
  Tween next = Tweens::Value(go, 0, 1, 1).setOnComplete([&] { completed = true; });
  EXPECT_GT(next.id(), first);
  Tweens::Cancel(first, true);  // stale: must not touch the newer tween
  EXPECT_TRUE(next.IsRunning());
  EXPECT_FALSE(completed);

  Engine::Reset();  // a fresh engine keeps counting
  const int afterReset = Tweens::DelayedCall(nullptr, 1, [] {}).id();
  // Ids keep rising across a reset, so a handle kept from before it cannot match a new tween.
  EXPECT_GT(afterReset, next.id());
  EXPECT_FALSE(Tweens::IsTweening(next.id()));

  // The empty handle names no tween; its setters do nothing.
  Tween none;
  EXPECT_EQ(none.id(), 0);
  // FAIL would report the test if the empty handle ever kept and ran this callback.
  none.setEase(Ease::InQuad).setOnComplete([] { FAIL(); });
  EXPECT_FALSE(none.IsRunning());
}

TEST_F(TweenTest, ScaleAndMovesEndExactlyOnTheirTargets) {
  SceneObject* parent = SceneObject::Create("parent");
  parent->transform()->SetLocalPosition({10, 0, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  // With the parent moved, scaled and turned, world and local positions differ, so a move that
  // mixed them up would miss its target.
  parent->transform()->SetLocalEulerAngles({0, 90, 0});
  SceneObject* go = SceneObject::Create("child", parent->transform());
  go->transform()->SetLocalPosition({1, 2, 3});

  // Each case pairs the call that starts a tween with the reader for the property it animates, so
  // one loop checks them all.
  struct Case {
    const char* name;
    Tween (*start)(SceneObject*);
    Vector3 (*read)(const Transform*);
    Vector3 end;
  };
  // clang-format off
  const Case cases[] = {
      {"scale", [](SceneObject* g) { return Tweens::Scale(g, {0.3f, 0.7f, 1.1f}, 1); },
       [](const Transform* t) { return t->localScale(); }, {0.3f, 0.7f, 1.1f}},
      {"move world", [](SceneObject* g) { return Tweens::Move(g, {-4.1f, 5.3f, 0.7f}, 1); },
       [](const Transform* t) { return t->position(); }, {-4.1f, 5.3f, 0.7f}},
      {"move local", [](SceneObject* g) { return Tweens::MoveLocal(g, {0.1f, -0.2f, 0.3f}, 1); },
       [](const Transform* t) { return t->localPosition(); }, {0.1f, -0.2f, 0.3f}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // OutBack passes its target before settling, so the end must be written exactly and not just
    // approached.
    c.start(go).setEase(Ease::OutBack);
    Updates(4);
    const Vector3 v = c.read(go->transform());
    // A tolerance is needed because the world position is converted through the parent's
    // transform, which rounds.
    EXPECT_NEAR(v.x, c.end.x, 1e-5f);
    EXPECT_NEAR(v.y, c.end.y, 1e-5f);
    EXPECT_NEAR(v.z, c.end.z, 1e-5f);
    EXPECT_FALSE(Tweens::IsTweening(go));
  }
  // Local values are written as given, bit for bit.
  EXPECT_EQ(go->transform()->localScale().y, 0.7f);
  EXPECT_EQ(go->transform()->localPosition().y, -0.2f);

  // Local z only: x and y written by someone else meanwhile stay.
  Tweens::MoveLocalZ(go, -0.365f, 1);
  Updates(2);
  // Z starts at 0.3, left by the last case above; halfway to -0.365 is -0.0325.
  EXPECT_FLOAT_EQ(go->transform()->localPosition().z, 0.3f + (-0.365f - 0.3f) * 0.5f);
  // Rewrites x and y while keeping the tween's current z.
  go->transform()->SetLocalPosition({7, 8, go->transform()->localPosition().z});
  Updates(2);
  EXPECT_EQ(go->transform()->localPosition().x, 7);
  EXPECT_EQ(go->transform()->localPosition().y, 8);
  EXPECT_EQ(go->transform()->localPosition().z, -0.365f);
}

TEST_F(TweenTest, EasingIsAppliedUnclampedAndNamedCurvesAreChecked) {
  SceneObject* go = SceneObject::Create("button");
  Tweens::Value(go, 0, 1, 1).setEase("ease-out-back").setOnUpdate(Record());
  Updates(3);
  ASSERT_EQ(values.size(), 3u);
  // Three steps reach t = 0.75, where the curve is about 1.064.
  EXPECT_FLOAT_EQ(values[2], Evaluate(Ease::OutBack, 0.75f));
  EXPECT_GT(values[2], 1.0f);  // overshoots, not clamped
  Updates(1);
  EXPECT_EQ(values.back(), 1.0f);

  values.clear();
  Tweens::Value(go, 0, 1, 1).setEase("ease-in-wobble").setOnUpdate(Record());
  // The unknown name is reported by the setter itself, before any update, with both the name and
  // the object in the message.
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_TRUE(log.Contains("ease-in-wobble"));
  EXPECT_TRUE(log.Contains("'button'"));
  Updates(1);
  EXPECT_EQ(values, std::vector<float>{0.25f});  // still linear
}

TEST_F(TweenTest, AMissingObjectIsReportedAndStartsNoTween) {
  Tween t = Tweens::Scale(static_cast<SceneObject*>(nullptr), Vector3::zero(), 1);
  // The last argument names the operation in the error, which is why the message below says
  // Tweens::Move.
  Tween m = Tweens::Animate(nullptr, {}, Vector3::zero(), 1, "Move");
  EXPECT_EQ(t.id(), 0);
  EXPECT_EQ(m.id(), 0);
  EXPECT_EQ(log.CountErrors(), 2);
  EXPECT_TRUE(log.Contains("Tweens::Move: no object given (null); no tween started"));
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, AThrowingCallbackIsReportedAndTheOthersGoOn) {
  SceneObject* go = SceneObject::Create("a");
  Tweens::Value(go, 0, 1, 1).setOnUpdate([](float) { throw std::runtime_error("boom"); });
  // Started after the throwing tween, so it is reached only if the update carries on past the
  // exception.
  Tweens::Value(go, 0, 1, 1).setOnUpdate(Record());
  Updates(1);
  EXPECT_EQ(values, std::vector<float>{0.25f});
  EXPECT_EQ(log.CountErrors(), 1);
  EXPECT_TRUE(log.Contains("boom"));
}

// The frame loop advances tweens once per frame, in game time unless the
// tween asks for real time.
TEST_F(TweenTest, FrameLoopAdvancesTweensInGameTime) {
  // The tween lasts 0.5 and a frame 0.125, so it takes 4 frames at normal speed. At half speed a
  // frame is worth 0.0625, hence 8, unless the time scale is ignored.
  struct Case {
    float timeScale;
    bool ignoreTimeScale;
    int64_t frames;
  };
  for (const Case c : {Case{1, false, 4}, Case{0.5f, false, 8}, Case{0.5f, true, 4}}) {
    SCOPED_TRACE(c.timeScale);
    // The frame number is compared as an absolute count, so each case needs a fresh engine.
    Engine::Reset();
    Time::SetTimeScale(c.timeScale);
    SceneObject* go = SceneObject::Create("a");
    int64_t completedAt = -1;
    int updates = 0;
    Tweens::Value(go, 0, 1, 0.5f)
        .setIgnoreTimeScale(c.ignoreTimeScale)
        .setOnUpdate([&](float) { ++updates; })
        .setOnComplete([&] { completedAt = Time::frameCount(); });
    // More frames than the slowest case needs, so an update after completion would show in the
    // count.
    for (int i = 0; i < 12; ++i) Engine::Get().Frame(0.125f);
    EXPECT_EQ(completedAt, c.frames);
    EXPECT_EQ(updates, c.frames);
  }
}

}  // namespace
