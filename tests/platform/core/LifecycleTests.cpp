/*
 * Drives the engine frame by frame and checks which component callbacks run, in what order and in
 * which frame. Most tests build objects, step time with Frames and compare TakeLog with the exact
 * list Probe wrote; because TakeLog also empties the log, an early call discards the setup events.
 * Frame lengths are chosen against the 0.02 s fixed step: 0.004 s keeps physics callbacks out of a
 * short test, longer ones force them. Objects are destroyed both inside and outside a frame, as
 * the two differ in when references turn false.
 */
#include <gtest/gtest.h>

#include "Probe.h"

namespace {
class Spawner : public Component {
 public:
  void OnFrame() override {
    // OnFrame comes again in the second frame; without this guard a second child would add its own
    // lines to the log.
    if (spawned) return;
    spawned = true;
    // The lambda runs before OnCreate, which is why even the first logged line already carries the
    // id "late".
    SceneObject::Create("child")->AddComponent<Probe>([](Probe& p) { p.id = "late"; });
  }
  bool spawned = false;
};
}  // namespace

TEST_F(EngineTest, FirstFrameRunsStartThenFixedThenUpdateThenLate) {
  SceneObject::Create("a")->AddComponent<Probe>();
  // Both calls come from AddComponent itself, before a frame has run; OnFirstFrame waits for the
  // first frame.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"p.OnCreate", "p.OnEnabled"}));
  Frames(1, 0.02f);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"p.OnFirstFrame", "p.OnPhysicsStep", "p.OnFrame", "p.OnAfterFrame"}));
  Frames(1, 0.01f);  // not enough for a fixed step
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"p.OnFrame", "p.OnAfterFrame"}));
}

TEST_F(EngineTest, FixedStepsFollowTheAccumulatorAndAreCapped) {
  auto* p = SceneObject::Create("a")->AddComponent<Probe>();
  (void)p;
  // Counts by draining the log, so each result covers just the frames since the previous call.
  auto countFixed = [&] {
    int n = 0;
    for (auto& s : TakeLog()) n += s == "p.OnPhysicsStep";
    return n;
  };
  Frames(1, 0.05f);  // 2.5 steps: 2 now, half a step carried over
  EXPECT_EQ(countFixed(), 2);
  Frames(1, 0.01f);  // carried 0.01 + 0.01 = one step
  EXPECT_EQ(countFixed(), 1);
  Engine::Get().maxFixedStepsPerFrame = 3;
  // 0.3 s holds 15 steps of 0.02 s but only 3 may run. Were the other 12 carried over, the next
  // 0.02 s frame would run 3 again instead of 1.
  Frames(1, 0.3f);  // a stall: capped, the rest dropped
  EXPECT_EQ(countFixed(), 3);
  Frames(1, 0.02f);
  EXPECT_EQ(countFixed(), 1);
}

TEST_F(EngineTest, DeltaTimeReadsAsTheStepInsideFixedUpdate) {
  struct Reader : Component {
    // -1 can't be a time step, so a callback that never ran shows up as a wrong value.
    float fixedDt = -1, frameDt = -1;
    void OnPhysicsStep() override { fixedDt = Time::deltaTime(); }
    void OnFrame() override { frameDt = Time::deltaTime(); }
  };
  auto* r = SceneObject::Create("r")->AddComponent<Reader>();
  // Long enough for two fixed steps, so both callbacks run in this one frame and must read
  // different values from the same Time::deltaTime().
  Frames(1, 0.05f);
  EXPECT_FLOAT_EQ(r->fixedDt, 0.02f);
  EXPECT_FLOAT_EQ(r->frameDt, 0.05f);
}

TEST_F(EngineTest, ObjectCreatedDuringUpdateStartsBeforeItsFirstUpdate) {
  SceneObject::Create("s")->AddComponent<Spawner>();
  // The child is made during this frame's OnFrame: it is created and enabled at once, but its
  // OnFirstFrame, OnFrame and OnAfterFrame wait for the next frame. Two frames of 0.004 s stay
  // below a fixed step, so no OnPhysicsStep appears.
  Frames(1, 0.004f);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"late.OnCreate", "late.OnEnabled"}));
  Frames(1, 0.004f);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"late.OnFirstFrame", "late.OnFrame", "late.OnAfterFrame"}));
}

TEST_F(EngineTest, DeactivationDisablesChildrenAndReactivationDoesNotRestart) {
  auto* parent = SceneObject::Create("parent");
  auto* child = SceneObject::Create("child", parent->transform());
  child->AddComponent<Probe>();
  Frames(1, 0.004f);
  TakeLog();
  parent->SetActive(false);
  // Switching the parent off changes the child's state in the hierarchy but not its own flag,
  // which is how it knows to come back with the parent.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  Frames(1, 0.004f);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"p.OnDisabled"}));
  parent->SetActive(true);
  Frames(1, 0.004f);
  // No second OnCreate or OnFirstFrame: those belong to the component's life, not to each
  // activation.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"p.OnEnabled", "p.OnFrame", "p.OnAfterFrame"}));
}

TEST_F(EngineTest, DisabledComponentExistsButGetsNoUpdateAndStartsWhenEnabled) {
  // Disabled in the setup lambda, ahead of OnCreate; OnCreate still runs, while OnEnabled and
  // OnFirstFrame are held until SetEnabled(true).
  auto* p = SceneObject::Create("a")->AddComponent<Probe>([](Probe& p) { p.SetEnabled(false); });
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"p.OnCreate"}));
  Frames(2, 0.004f);
  EXPECT_TRUE(TakeLog().empty());
  p->SetEnabled(true);
  Frames(1, 0.004f);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"p.OnEnabled", "p.OnFirstFrame", "p.OnFrame", "p.OnAfterFrame"}));
}

TEST_F(EngineTest, ObjectCreatedInactiveAwakesOnFirstActivation) {
  auto* go = SceneObject::Create("a");
  // Must come before AddComponent, which would otherwise run OnCreate and OnEnabled straight away.
  go->SetActive(false);
  go->AddComponent<Probe>();
  EXPECT_TRUE(TakeLog().empty());
  go->SetActive(true);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"p.OnCreate", "p.OnEnabled"}));
}

TEST_F(EngineTest, DestroyIsDeferredAndStopsCallsAtOnce) {
  struct Killer : Component {
    SceneObject* victim = nullptr;
    bool victimAliveAfterDestroy = false;
    void OnFrame() override {
      if (!victim) return;
      // Taken before Destroy so that it can be tested afterwards: during the frame the reference
      // is still true although IsDestroyed() already says yes.
      Ref<SceneObject> ref = victim;
      Object::Destroy(victim);
      victimAliveAfterDestroy = static_cast<bool>(ref) && victim->IsDestroyed();
      // The object is gone after this frame, so a later OnFrame must not use the pointer again.
      victim = nullptr;
    }
  };
  // Made first so that its OnFrame comes before the victim's; the other way round the Probe would
  // log an OnFrame before it was destroyed.
  auto* killer = SceneObject::Create("killer")->AddComponent<Killer>();
  auto* victim = SceneObject::Create("victim");  // updates after the killer
  victim->AddComponent<Probe>();
  Frames(1, 0.004f);
  TakeLog();
  // Set only after a full frame, so the Probe has started and the emptied log will hold nothing
  // but the effects of the destroy.
  killer->victim = victim;
  Ref<SceneObject> ref = victim;
  Ref<Probe> probeRef = victim->GetComponent<Probe>();
  Frames(1, 0.004f);
  // No OnFrame or OnAfterFrame once destroyed; disable and destroy calls come at
  // the end of the frame, and only then do references test false.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"p.OnDisabled", "p.OnDestroyed"}));
  EXPECT_TRUE(killer->victimAliveAfterDestroy);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(probeRef);
}

TEST_F(EngineTest, ReferencesToDestroyedThingsTestFalseAndSlotsAreNotConfused) {
  auto* a = SceneObject::Create("a");
  Ref<SceneObject> ra = a;
  Object::Destroy(a);  // outside a frame: at once
  EXPECT_FALSE(ra);
  auto* b = SceneObject::Create("b");  // may reuse a's slot
  // Checked again now that b exists: even if b sits in the same slot, the old reference must not
  // come to mean b.
  EXPECT_FALSE(ra);
  Ref<SceneObject> rb = b;
  EXPECT_TRUE(rb);
  EXPECT_EQ(rb.Get(), b);
}

TEST_F(EngineTest, DestroyingAComponentLeavesTheObject) {
  auto* go = SceneObject::Create("a");
  auto* p = go->AddComponent<Probe>();
  Frames(1, 0.004f);
  TakeLog();
  // No frame is running, so the destroy takes effect within the call and the log can be read on
  // the next line.
  Object::Destroy(p);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"p.OnDisabled", "p.OnDestroyed"}));
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  Frames(1, 0.004f);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(EngineTest, PauseAndQuitReachLiveComponents) {
  SceneObject::Create("a")->AddComponent<Probe>();
  TakeLog();
  Engine::Get().DeliverApplicationPause(true);
  Engine::Get().DeliverApplicationQuit();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"p.Pause(true)", "p.Quit"}));
}

TEST_F(EngineTest, AFailingComponentIsReportedAndTheFrameGoesOn) {
  struct Thrower : Component {
    void OnFrame() override { throw std::runtime_error("boom in OnFrame"); }
  };
  // The thrower is created ahead of the Probe, so an exception that escaped its OnFrame would keep
  // the Probe from getting its own.
  SceneObject::Create("t")->AddComponent<Thrower>();
  SceneObject::Create("p")->AddComponent<Probe>();
  LogCapture capture;
  Frames(1, 0.004f);
  EXPECT_EQ(capture.Errors(), std::vector<std::string>{"boom in OnFrame"});
  auto log = TakeLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "p.OnFrame"), log.end());
}

TEST_F(EngineTest, HierarchyPosesComposeThroughParents) {
  auto* parent = SceneObject::Create("parent");
  parent->transform()->SetPosition({1, 2, 3});
  parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  parent->transform()->SetLocalScale({2, 2, 2});
  auto* child = SceneObject::Create("child", parent->transform());
  // One unit along the parent's z, doubled by its scale and turned to +x, adds (2, 0, 0) to the
  // parent's (1, 2, 3): the child stands at (3, 2, 3).
  child->transform()->SetLocalPosition({0, 0, 1});
  Vector3 p = child->transform()->position();
  // +z under a 90° turn about up points to +x, scaled by 2.
  EXPECT_NEAR(p.x, 3, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_NEAR(p.z, 3, 1e-5);
  EXPECT_NEAR(child->transform()->forward().x, 1, 1e-5);
  // The way back undoes position, rotation and scale, so the local z of 1 returns.
  Vector3 back = parent->transform()->InverseTransformPoint(p);
  EXPECT_NEAR(back.z, 1, 1e-5);
  // Reparenting to the root keeps the world pose.
  child->transform()->SetParent(nullptr);
  EXPECT_NEAR(child->transform()->position().x, 3, 1e-5);
  // The root has no scale to pass on, so the child must take over the 2 it had from its parent.
  EXPECT_NEAR(child->transform()->lossyScale().x, 2, 1e-5);
  EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST_F(EngineTest, GoingToTheBackgroundComponentsSpeakBeforeModules) {
  struct Recorder : EngineModule {
    // Writes to the same list as Probe, which is what makes the order between module and component
    // visible.
    void OnAppPause(bool p) override { ProbeLog().push_back(p ? "module.Pause(true)" : "module.Pause(false)"); }
  };
  Engine::Get().Module<Recorder>();
  SceneObject::Create("a")->AddComponent<Probe>();
  TakeLog();
  Engine::Get().DeliverApplicationPause(true);
  Engine::Get().DeliverApplicationPause(false);
  // The order turns round on return: when pausing the component speaks first, when resuming the
  // module is ready before the component hears of it.
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{"p.Pause(true)", "module.Pause(true)", "module.Pause(false)", "p.Pause(false)"}));
}
