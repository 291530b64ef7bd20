/*
 * Checks when the startup gates raise onGameReadyToInit: the plain gate on its first frame, the
 * social one only after its SDK has completed and a further frame has run. The fixture loads a
 * scene of gates whose listeners share one counter, and the tests step frames and compare that
 * counter with the SDK's calls and the log. A social test installs its SDK before adding gates,
 * because the gate turns to the SDK while the scene loads.
 */
#include <thread>

#include "game/flow/AppTrackingTransparencyManager.h"
#include "tests/game/flow/FlowFixture.h"

namespace {
// A social SDK the test completes by hand, on a thread of its own, as the
// real one does.
class ManualSocialSdk : public ISocialSdk {
 public:
  bool IsInitialized() const override { return initialized.load(); }
  void Init(std::function<void()> onInitComplete) override {
    ++initCalls;
    pending = std::move(onInitComplete);
  }
  void ActivateApp() override { ++activations; }

  // Joins the thread before returning, so the callback has finished by then and capturing by
  // reference is sound. The flag is set before the callback runs because the callback takes no
  // argument: success can only be read from IsInitialized.
  void Complete(bool success) {
    std::thread([&] {
      if (success) initialized = true;
      if (pending) pending();
    }).join();
  }

  std::atomic<bool> initialized{false};
  int initCalls = 0;
  int activations = 0;
  std::function<void()> pending;
};

class GateTest : public FlowTest {
 protected:
  // Builds `count` gates on one object in scene 0, loaded in the frame
  // loop; returns the number of events raised so far.
  template <class Gate>
  int* AddGates(int count) {
    // Starts again from zero because one test adds gates twice, once for each gate count.
    raised = 0;
    SceneLoader::RegisterScene(0, "Gate", [this, count] {
      SceneObject* go = SceneObject::Create("Gate");
      for (int i = 0; i < count; ++i)
        go->AddComponent<Gate>([this](Gate& g) { g.onGameReadyToInit.AddListener([this] { ++raised; }); });
    });
    LoadInFrame(0);
    // Points at the fixture's own counter, so a test sees later events through it without asking
    // again.
    return &raised;
  }
  int raised = 0;
};
}  // namespace

TEST_F(GateTest, PlainGateRaisesOnceOnItsFirstFrame) {
  for (int gates : {1, 2}) {
    SCOPED_TRACE(gates);
    NewRun();
    int* raised = AddGates<AppTrackingTransparencyManager>(gates);
    EXPECT_EQ(*raised, 0);
    Frames(1);
    // Both gates would add to the same counter, so 1 with two gates means only one of them raised.
    EXPECT_EQ(*raised, 1);
    Frames(5);
    EXPECT_EQ(*raised, 1);
    EXPECT_EQ(CountLive<AppTrackingTransparencyManager>(), 1);
    EXPECT_EQ(log.CountErrors(), 0);  // a second plain gate leaves quietly
  }
}

TEST_F(GateTest, SocialGateRaisesInTheFrameAfterTheSdkCompletes) {
  auto& sdk = SocialSdk::Install(std::make_unique<ManualSocialSdk>());
  int* raised = AddGates<AppTrackingTransparencyManagerWithFacebook>(1);
  EXPECT_EQ(sdk.initCalls, 1);
  Frames(3);
  EXPECT_EQ(*raised, 0);
  EXPECT_EQ(sdk.activations, 0);

  sdk.Complete(true);
  // The callback has already returned here, so an activation made directly inside it would show as
  // 1.
  EXPECT_EQ(sdk.activations, 0);  // nothing runs on the SDK's thread
  Frames(1);
  EXPECT_EQ(sdk.activations, 1);
  EXPECT_EQ(*raised, 1);
  Frames(3);
  EXPECT_EQ(*raised, 1);
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(GateTest, SocialGateWhoseSdkFailsLogsItAndNeverRaises) {
  auto& sdk = SocialSdk::Install(std::make_unique<ManualSocialSdk>());
  int* raised = AddGates<AppTrackingTransparencyManagerWithFacebook>(1);
  // The callback still runs, but IsInitialized stays false.
  sdk.Complete(false);
  Frames(5);
  EXPECT_EQ(*raised, 0);
  EXPECT_EQ(sdk.activations, 0);
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Failed to Initialize the Facebook SDK"});
}

TEST_F(GateTest, SecondSocialGateLogsTheDuplicateAndLeaves) {
  auto& sdk = SocialSdk::Install(std::make_unique<ManualSocialSdk>());
  int* raised = AddGates<AppTrackingTransparencyManagerWithFacebook>(2);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Duplicate instance AppTrackingTransparencyManagerWithFacebook"});
  EXPECT_EQ(CountLive<AppTrackingTransparencyManagerWithFacebook>(), 1);
  sdk.Complete(true);
  Frames(3);
  EXPECT_EQ(sdk.initCalls, 1);
  EXPECT_EQ(sdk.activations, 1);
  EXPECT_EQ(*raised, 1);
}

TEST_F(GateTest, SocialGateOnAnSdkAlreadyRunningSignalsActivationOnly) {
  auto& sdk = SocialSdk::Install(std::make_unique<ManualSocialSdk>());
  // Must come before AddGates, since the gate has made its choice between Init and activation by
  // the time the load returns.
  sdk.initialized = true;
  int* raised = AddGates<AppTrackingTransparencyManagerWithFacebook>(1);
  Frames(3);
  EXPECT_EQ(sdk.initCalls, 0);
  EXPECT_EQ(sdk.activations, 1);
  EXPECT_EQ(*raised, 0);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Already initialized, signal an app activation App Event"});
}

TEST_F(GateTest, SocialGateGoneBeforeTheSdkCompletesIsLeftAlone) {
  auto& sdk = SocialSdk::Install(std::make_unique<ManualSocialSdk>());
  int* raised = AddGates<AppTrackingTransparencyManagerWithFacebook>(1);
  SceneLoader::RegisterScene(1, "Next", [] {});
  LoadInFrame(1);
  // The SDK still holds the callback from the gate of scene 0 and runs it now, after scene 1 has
  // loaded.
  sdk.Complete(true);
  Frames(3);
  EXPECT_EQ(*raised, 0);
  EXPECT_EQ(sdk.activations, 0);
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(GateTest, SocialGateWithTheLocalSdkRaisesOnce) {
  auto& sdk = SocialSdk::Install(std::make_unique<LocalSocialSdk>());
  sdk.initDelaySeconds = 0;
  int* raised = AddGates<AppTrackingTransparencyManagerWithFacebook>(1);
  sdk.WaitForInit();
  Frames(2);
  EXPECT_EQ(*raised, 1);
  EXPECT_EQ(sdk.ActivationCount(), 1);
}

namespace {
class TwiceAskingGate : public AppTrackingTransparencyManager {
 public:
  void OnFirstFrame() override {
    MoveToGameInit();
    MoveToGameInit();  // replaces the first: still one event
  }
};
}  // namespace

TEST_F(GateTest, AskingTwiceBeforeTheNextFrameStillRaisesOnce) {
  int* raised = AddGates<TwiceAskingGate>(1);
  // The extra frames give a second event time to show, which would make the count 2.
  Frames(3);
  EXPECT_EQ(*raised, 1);
}
