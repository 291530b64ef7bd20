/*
 * Follows the boot scene from its first frame to the load of the managers' scene, and checks the
 * loading bar on the way. One test lets the frame loop run and watches bootInit from outside; the
 * others call GameInit's methods directly to isolate one step. The presence of asyncOperation
 * marks the change from waiting to loading, and it also decides which rule moves the bar.
 */
#include "tests/game/flow/FlowFixture.h"

// Frames of 1/60 s: the boot starts on frame 1, waits for the next frame six
// times (frames 2 ... 7) and then one second of game time from frame 7.
TEST_F(FlowTest, BootWaitsSixFramesAndOneSecondThenLoadsTheManagersInTheBackground) {
  for (bool withBar : {false, true}) {
    SCOPED_TRACE(withBar ? "with a loading bar" : "without a loading bar");
    NewRun();
    GameSetup setup;
    setup.loadingBar = withBar;
    RegisterGame(setup);
    SceneLoader::LoadScene(0);
    std::vector<int> loads;
    // Added after the boot scene is in, so the first index recorded is the managers' scene.
    SceneLoader::sceneLoaded().Add([&](int index) { loads.push_back(index); });

    int startedOn = -1;
    float waitedFrom = 0, startedAt = 0;
    float lastFill = 0;
    // The limit ends the loop if the boot never gets on; a normal run leaves it through the scene
    // change.
    for (int frame = 1; frame <= 120 && ActiveScene() == 0; ++frame) {
      Frames(1);
      if (ActiveScene() != 0) break;  // the boot scene and its GameInit are gone
      if (frame == 7) waitedFrom = Time::time();
      if (startedOn < 0 && bootInit->asyncOperation) {
        startedOn = frame;
        startedAt = Time::time();
      }
      if (Image* bar = bootInit->progressSlider.Get()) {
        // Never shrinks, at most 0.4 before the load and 0.8 after.
        EXPECT_GE(bar->fillAmount, lastFill);
        EXPECT_LE(bar->fillAmount, startedOn < 0 ? 0.4f : 0.8f);
        lastFill = bar->fillAmount;
      }
    }
    ASSERT_GT(startedOn, 0);
    EXPECT_GE(startedAt - waitedFrom, 1.f - 1e-4f);
    // A wait can only end on a frame boundary, so it may overrun one second by less than a frame.
    // Sixty frames after frame 7 gives frame 67 as the earliest start.
    EXPECT_LT(startedAt - waitedFrom, 1.f + 1.f / 60.f);
    EXPECT_GE(startedOn, 7 + 60);
    EXPECT_EQ(loads.front(), 1);
    // Then the managers' scene loads the first level.
    Frames(10);
    EXPECT_EQ(loads, (std::vector<int>{1, 2}));
    EXPECT_EQ(log.CountErrors(), 0);
    // A bar stuck at 0 would pass the bounds above, so this proves that it moved.
    if (withBar) {
      EXPECT_GT(lastFill, 0.f);
    }
  }
}

TEST_F(FlowTest, LoadingBarCreepsToAtMostPointFourThenFollowsTheLoadUpToPointEight) {
  struct Case {
    const char* what;
    bool loading;
    float progress, fillBefore, passes, fillAfter;
  };
  // About 0.0000167 for one pass, so two passes from 0.39999 would reach 0.400023 and are cut to
  // 0.4.
  const float creep = (1.f / 60.f) * 0.001f;
  const Case cases[] = {
      {"creeps by unscaled time x 0.001", false, 0, 0.1f, 1, 0.1f + creep},
      {"every GUI pass counts", false, 0, 0.1f, 3, 0.1f + 3 * creep},
      {"stops at 0.4", false, 0, 0.39999f, 2, 0.4f},
      {"follows the progress", true, 0.3f, 0.1f, 1, 0.3f},
      {"never shrinks", true, 0.2f, 0.35f, 1, 0.35f},
      {"stops at 0.8", true, 0.9f, 0.5f, 1, 0.8f},
      {"still 0.8 when done", true, 1.f, 0.8f, 1, 0.8f},
  };
  GameSetup setup;
  setup.loadingBar = true;
  RegisterGame(setup);
  SceneLoader::LoadScene(0);
  Frames(1);  // sets the frame time the bar reads
  Image* bar = bootInit->progressSlider.Get();
  ASSERT_NE(bar, nullptr);
  // A load that no scene stands behind, so its progress can be set to any value.
  auto operation = std::make_shared<BackgroundLoad>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bootInit->asyncOperation = c.loading ? operation : nullptr;
    operation->progress = c.progress;
    bar->fillAmount = c.fillBefore;
    // No frame runs between the passes, so they all read the same frame time.
    for (int i = 0; i < c.passes; ++i) bootInit->OnGuiPass();
    EXPECT_NEAR(bar->fillAmount, c.fillAfter, 1e-6f);
  }
}

TEST_F(FlowTest, VersionTextWritesTheSdkVersionLine) {
  RegisterGame();
  SceneLoader::LoadScene(0);
  bootInit->VersionText();
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Quendra SDK Verison : 1.0.0"});
}

TEST_F(FlowTest, InitGameStartsTheManagersLoadAtOnce) {
  RegisterGame();
  SceneLoader::LoadScene(0);
  Frames(1);
  // Called after one frame, while the boot's own wait is still far from over.
  bootInit->InitGame();
  ASSERT_TRUE(bootInit->asyncOperation);
  Frames(Engine::Get().backgroundLoadFrames);
  EXPECT_EQ(ActiveScene(), 1);
}
