/*
 * Drives the analytics controller's static functions against a recording SDK and compares the
 * exact lines sent, the errors raised and the version kept in the preferences. The controller's
 * state outlives a single call, so the fixture resets it around each test and NewRun resets it
 * again between cases. No test sets the controller up by hand: its first use initialises the SDK,
 * which is why initialisation counts and a failing start show up through ordinary event calls.
 */
#include <optional>

#include "tests/game/flow/FlowFixture.h"

using Controller = GameAnalyticsController;
using Progression = GameAnalyticsController::LevelBasedProgressionRelated;

TEST_F(FlowTest, LevelEventsSendTheServiceStrings) {
  struct Case {
    int level;
    const char* progression;
    const char* restart;
  };
  // Progression names pad the level to three digits while restart names do not: 7 gives level_007
  // but restart:level_7. From 1000 on the number is wider than the padding and is written whole.
  const Case cases[] = {
      {1, "level_001", "restart:level_1"},        {7, "level_007", "restart:level_7"},
      {42, "level_042", "restart:level_42"},      {123, "level_123", "restart:level_123"},
      {1000, "level_1000", "restart:level_1000"}, {1234, "level_1234", "restart:level_1234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    // The whole list is compared below, so the previous case's four lines must go. This leaves
    // initializeCount alone, and all 24 events end with a count of 1.
    analytics->lines.clear();
    Progression::LogLevelStartEvent(c.level);
    Progression::LogLevelEndEvent(c.level);
    Progression::LogLevelFailEvent(c.level);
    Progression::LogLevelRestartEvent(c.level);
    // A restart is a design event, never a progression.
    EXPECT_EQ(analytics->lines, (std::vector<std::string>{Start(c.progression), Complete(c.progression),
                                                          Fail(c.progression), DesignEventLine(c.restart)}));
  }
  EXPECT_EQ(analytics->initializeCount, 1);
}

TEST_F(FlowTest, LevelBelowOneRaisesAndSendsNothing) {
  for (int level : {0, -1}) {
    for (auto* send : {&Progression::LogLevelStartEvent, &Progression::LogLevelEndEvent,
                       &Progression::LogLevelFailEvent, &Progression::LogLevelRestartEvent}) {
      try {
        send(level);
        // Reached only when the call returned normally. The failure is not fatal, so the remaining
        // functions and levels still run.
        ADD_FAILURE() << "no error for level " << level;
      } catch (const GameAnalyticsError& e) {
        EXPECT_STREQ(e.what(), "Level num should start from 1");
      }
    }
  }
  EXPECT_TRUE(analytics->lines.empty());
}

TEST_F(FlowTest, LaunchKindFollowsTheStoredVersion) {
  const std::string key = Controller::VersionKey();
  EXPECT_EQ(key, Application::identifier() + "_version_0987654321");
  struct Case {
    const char* what;
    std::optional<std::string> stored;
    Controller::AppStateType state;
  };
  const Case cases[] = {
      {"first launch", std::nullopt, Controller::AppStateType::First_Open},
      {"same version", Application::version(), Controller::AppStateType::Normal_Open},
      {"after an update", "0.9.0", Controller::AppStateType::Version_Update},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewRun();
    // With no stored version the file holds an empty object, so a first launch is a missing key
    // rather than an empty value.
    StorePrefs(c.stored ? nlohmann::json{{key, *c.stored}} : nlohmann::json::object());
    EXPECT_EQ(Controller::AppState(), c.state);
    EXPECT_TRUE(Controller::IsInitialized());
    EXPECT_EQ(Preferences::GetString(key), Application::version());
    // Not saved by the controller itself: the file still holds the old one.
    if (c.stored)
      EXPECT_EQ(PrefsOnDisk().value(key, ""), *c.stored);
    else
      EXPECT_FALSE(PrefsOnDisk().contains(key));
  }
  // Letter case is ignored, but the text must otherwise match: 1.2 is not filled up to 1.2.0.
  EXPECT_TRUE(Controller::IsSameVersion("1.2.0-Beta", "1.2.0-beta"));
  EXPECT_TRUE(Controller::IsSameVersion("1.2.0-RC", "1.2.0-rc"));
  EXPECT_FALSE(Controller::IsSameVersion("1.2.0", "1.2.1"));
  EXPECT_FALSE(Controller::IsSameVersion("1.2", "1.2.0"));
}

TEST_F(FlowTest, ControllerInitialisesTheSdkOnceAndTheIntegrationAsksAgain) {
  SceneLoader::RegisterScene(0, "Boot", [] { SceneObject::Create("GA")->AddComponent<GameAnalyticsIntegration>(); });
  SceneLoader::LoadScene(0);
  EXPECT_EQ(analytics->initializeCount, 0);  // before its first frame, not on creation
  Frames(1);
  EXPECT_EQ(analytics->initializeCount, 1);
  Progression::LogLevelStartEvent(1);
  Progression::LogLevelStartEvent(2);
  // The controller's own first use initialises once more; the SDK takes it.
  EXPECT_EQ(analytics->initializeCount, 2);
}

namespace {
// Only the start fails; recording is inherited, so the test can still prove that no line was sent.
class FailingSdk : public RecordingAnalyticsSdk {
 public:
  void Initialize() override { throw std::runtime_error("analytics SDK failed to start"); }
};
}  // namespace

TEST_F(FlowTest, ControllerThatCouldNotInitialiseReportsItOnEveryEvent) {
  // The returned reference is the one to read here, because the fixture's analytics pointer still
  // refers to the SDK made in SetUp.
  auto& sdk = AnalyticsSdk::Install(std::make_unique<FailingSdk>());
  EXPECT_THROW(Progression::LogLevelStartEvent(1), std::runtime_error);
  try {
    // The first call let the SDK's own exception through; from the second on the caller gets the
    // controller's error instead.
    Progression::LogLevelStartEvent(1);
    ADD_FAILURE() << "no error";
  } catch (const GameAnalyticsError& e) {
    EXPECT_STREQ(e.what(), "GameAnalytics is not initialized yet. Call GAEventManager.Init() to init the GA");
  }
  EXPECT_FALSE(Controller::IsInitialized());
  EXPECT_TRUE(sdk.lines.empty());
}
