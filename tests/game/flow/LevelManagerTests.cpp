#include "tests/game/flow/FlowFixture.h"

namespace {
// The level may lie past totalLevels or below 1; scene is the expected build index, not a level
// number.
struct MappingCase {
  int totalLevels, loopFromLevel, level, scene;
};
}  // namespace

// The rows past the last level fit loopFromLevel + (level - loopFromLevel) % (totalLevels -
// loopFromLevel + 1), plus 1 for the scene. With 4 levels looping from 3, level 7 gives 3 + 4 % 2
// = 3, so scene 4. With 6 levels looping from 3, level 10 gives 3 + 7 % 4 = 6, so scene 7.
TEST(LevelMapping, LevelsPastTheLastLoopOverTheLaterLevels) {
  // clang-format off
  const MappingCase cases[] = {
      // The defaults: 4 levels, loop from 3.
      {4, 3, 1, 2}, {4, 3, 2, 3}, {4, 3, 3, 4}, {4, 3, 4, 5}, {4, 3, 5, 4},
      {4, 3, 6, 5}, {4, 3, 7, 4}, {4, 3, 8, 5}, {4, 3, 9, 4},
      // Loop from the last level: every level past it replays it.
      {4, 4, 5, 5}, {4, 4, 6, 5}, {4, 4, 1000, 5},
      // Loop over everything.
      {4, 1, 5, 2}, {4, 1, 8, 5},
      // The game's build: 6 levels, loop over 3 ... 6.
      {6, 3, 6, 7}, {6, 3, 7, 4}, {6, 3, 10, 7}, {6, 3, 11, 4},
      // A huge stored number maps at once, without counting down.
      {6, 3, 2147483647, 3 + (2147483647 - 3) % 4 + 1},
      // Below 1 plays level 1, never the managers' scene.
      {4, 3, 0, 2}, {4, 3, -7, 2},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(LevelManager::SceneForLevel(c.level, c.totalLevels, c.loopFromLevel), c.scene)
        << "level " << c.level << " of " << c.totalLevels << " looping from " << c.loopFromLevel;
}

TEST_F(FlowTest, FirstRunLoadsLevelOneWithNoCoinsAndRaisesOnLevelLoadedOnce) {
  RegisterGame();
  SceneLoader::LoadScene(1);
  LevelManager* lm = Live(LevelManager::Instance);
  ASSERT_NE(lm, nullptr);
  int loaded = 0;
  int sceneWhenLoaded = -1;
  lm->OnLevelLoaded.Add([&] {
    ++loaded;
    sceneWhenLoaded = ActiveScene();
  });
  Frames(30);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(sceneWhenLoaded, 2);
  EXPECT_EQ(lm->CurrentLevel(), 1);
  EXPECT_EQ(lm->Coins(), 0);
  EXPECT_EQ(log.CountErrors(), 0);
  // The level manager is kept alive across the load.
  EXPECT_EQ(Live(LevelManager::Instance), lm);
  EXPECT_EQ(lm->sceneObject->scene(), -1);
}

namespace {
// The expected currentLevel is checked twice, in memory after the start and on disk after a pause;
// errors is the exact number of error lines for the row.
struct StoredLevelCase {
  const char* what;
  nlohmann::json prefs;
  int scene;
  int currentLevel;
  int errors;
};
}  // namespace

TEST_F(FlowTest, StoredLevelPicksTheSceneAndKeepsCounting) {
  const StoredLevelCase cases[] = {
      {"empty store", nlohmann::json::object(), 2, 1, 0},
      {"level 2", {{"currentLevel", 2}}, 3, 2, 0},
      {"last level, no loop", {{"currentLevel", 4}}, 5, 4, 0},
      {"level 5 replays level 3", {{"currentLevel", 5}, {"currentCoins", 40}}, 4, 5, 0},
      {"level 6 replays level 4", {{"currentLevel", 6}}, 5, 6, 0},
      {"damaged: level 0", {{"currentLevel", 0}}, 2, 1, 1},
      {"damaged: negative level", {{"currentLevel", -3}}, 2, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The store outlives NewRun, so each row depends on StorePrefs replacing all of it: the level
    // 5 row leaves 40 coins behind and the next row expects 0. The log is cleared so that a row
    // counts only its own errors.
    NewRun();
    log.Clear();
    StorePrefs(c.prefs);
    RegisterGame();
    EXPECT_EQ(StartFromManagers(), c.scene);
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), c.currentLevel);
    EXPECT_EQ(LevelManager::Instance->Coins(), c.prefs.value("currentCoins", 0));
    EXPECT_EQ(log.CountErrors(), c.errors);
    if (c.errors) {
      EXPECT_TRUE(log.Contains("is below 1; playing level 1")) << log.Errors()[0];
    }
    // The stored number is never reduced by the loop.
    Engine::Get().DeliverApplicationPause(true);
    // No row expects -99, so a missing key fails. For the damaged rows this also shows that the
    // repaired level 1 replaces the bad number on disk.
    EXPECT_EQ(PrefsOnDisk().value("currentLevel", -99), c.currentLevel);
  }
}

TEST_F(FlowTest, LoopFromLevelOutOfRangeIsClampedWithOneErrorLine) {
  struct Case {
    int loopFromLevel, currentLevel, scene;
    const char* message;
  };
  // The stored levels all lie past level 4, where the start of the loop decides the scene. Clamped
  // to 1, level 6 gives 1 + 5 % 4 = 2, so scene 3; clamped to 4, every later level replays level 4
  // in scene 5.
  const Case cases[] = {
      {0, 5, 2, "loopFromLevel 0 is outside 1 ... 4; using 1"},
      {-2, 6, 3, "loopFromLevel -2 is outside 1 ... 4; using 1"},
      {9, 7, 5, "loopFromLevel 9 is outside 1 ... 4; using 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    NewRun();
    log.Clear();
    StorePrefs({{"currentLevel", c.currentLevel}});
    GameSetup setup;
    setup.loopFromLevel = c.loopFromLevel;
    RegisterGame(setup);
    EXPECT_EQ(StartFromManagers(), c.scene);
    // A second load of the current level reports nothing more.
    LevelManager::Instance->LoadCurrentLevel();
    Frames(10);
    ASSERT_EQ(log.CountErrors(), 1);
    EXPECT_TRUE(log.Contains(c.message)) << log.Errors()[0];
  }
}

TEST_F(FlowTest, SettingLevelOrCoinsReachesTheDiskAtOnce) {
  RegisterGame();
  StartFromManagers();
  LevelManager::Instance->SetCurrentLevel(3);
  LevelManager::Instance->SetCoins(250);
  // No pause, no quit: the app dies here and the next run finds both.
  nlohmann::json onDisk = PrefsOnDisk();
  EXPECT_EQ(onDisk.value("currentLevel", 0), 3);
  EXPECT_EQ(onDisk.value("currentCoins", 0), 250);

  NewRun();
  RegisterGame();
  EXPECT_EQ(StartFromManagers(), 4);
  EXPECT_EQ(LevelManager::Instance->Coins(), 250);
}

// Each setter on its own, with nothing saved after it: the app dies here.
class SetterAlone : public FlowTest, public ::testing::WithParamInterface<bool> {};

// In the test above SetCoins runs last, so its save could carry the level to disk too. Here only
// one setter runs, and it has to save by itself.
TEST_P(SetterAlone, ReachesTheDiskAtOnce) {
  const bool level = GetParam();
  RegisterGame();
  StartFromManagers();
  if (level)
    LevelManager::Instance->SetCurrentLevel(6);
  else
    LevelManager::Instance->SetCoins(77);
  nlohmann::json onDisk = PrefsOnDisk();
  EXPECT_EQ(onDisk.value(level ? "currentLevel" : "currentCoins", 0), level ? 6 : 77) << onDisk.dump();
}

// The generator gives the two runs readable names in place of indices; GoogleTest accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(LevelAndCoins, SetterAlone, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "CurrentLevel" : "Coins"); });

TEST_F(FlowTest, CoinsWonOnTopOfTheLargestCountStayThereInsteadOfWrapping) {
  // Five below the largest int: a win of 100 coins would pass it by 95, so the sum has to be
  // capped before it overflows.
  StorePrefs({{"currentCoins", 2147483647 - 5}, {"currentLevel", 2}});
  RegisterGame();
  StartFromManagers();
  LevelManager::Instance->RecordWin(2, 3, 100);
  EXPECT_EQ(LevelManager::Instance->Coins(), 2147483647);
  EXPECT_EQ(PrefsOnDisk().value("currentCoins", 0), 2147483647);
  // GiveMoney adds 10000 elsewhere, so it has to respect the same ceiling as a win.
  LevelManager::Instance->GiveMoney();
  EXPECT_EQ(LevelManager::Instance->Coins(), 2147483647);
}

// A win saves the way on with what it paid: the store on disk holds the
// coins, the stars and the next level (as the start level and as reached)
// the moment the win is recorded, before any Next; a run that ends there
// (killed on the win card, or sent to the background and closed) starts on
// the next level with the coins paid once.
TEST_F(FlowTest, AWinSavesTheNextLevelWithItsCoinsBeforeAnyNext) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused, then closed" : "killed");
    StorePrefs({{"currentLevel", 2}, {"currentCoins", 40}});
    NewRun();
    RegisterGame();
    ASSERT_EQ(StartFromManagers(), 3);
    LevelManager* lm = LevelManager::Instance.Get();
    lm->RecordWin(2, 3, 30);
    EXPECT_EQ(lm->CurrentLevel(), 2);  // still the level in play
    EXPECT_EQ(lm->ResumeLevel(), 3);
    const nlohmann::json onDisk = PrefsOnDisk();
    EXPECT_EQ(onDisk.value("currentLevel", 0), 3) << onDisk.dump();
    EXPECT_EQ(onDisk.value("highestLevel", 0), 3) << onDisk.dump();
    EXPECT_EQ(onDisk.value("currentCoins", 0), 70) << onDisk.dump();
    EXPECT_EQ(onDisk.value(LevelManager::BestStarsKey(2), 0), 3) << onDisk.dump();
    if (paused) {
      Engine::Get().DeliverApplicationPause(true);
      Engine::Get().DeliverApplicationQuit();
    }
    EXPECT_EQ(PrefsOnDisk().value("currentLevel", 0), 3);

    NewRun();
    RegisterGame();
    EXPECT_EQ(StartFromManagers(), 4);
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 3);
    EXPECT_EQ(LevelManager::Instance->Coins(), 70);
  }
}

TEST(LevelAfter, CountsOnAndStopsAtTheLargestLevel) {
  EXPECT_EQ(LevelManager::LevelAfter(1), 2);
  EXPECT_EQ(LevelManager::LevelAfter(LevelManager::kMaxLevel - 1), LevelManager::kMaxLevel);
  EXPECT_EQ(LevelManager::LevelAfter(LevelManager::kMaxLevel), LevelManager::kMaxLevel);
}

TEST_F(FlowTest, GoingToTheBackgroundSavesBothKeysComingBackSavesNothing) {
  RegisterGame();
  StartFromManagers();
  LevelManager* lm = LevelManager::Instance.Get();
  lm->currentLevel = 7;  // the fields alone, not through the properties
  lm->currentCoins = 12;

  // Coming back to the foreground must not save. The key is absent altogether, which also shows
  // that starting a first run writes no level to disk.
  Engine::Get().DeliverApplicationPause(false);
  EXPECT_FALSE(PrefsOnDisk().contains("currentLevel"));

  Engine::Get().DeliverApplicationPause(true);
  EXPECT_EQ(PrefsOnDisk().value("currentLevel", 0), 7);
  EXPECT_EQ(PrefsOnDisk().value("currentCoins", 0), 12);

  // Memory now holds 8 while the disk holds 7, so the next two checks tell a save from no save:
  // resuming leaves 7, quitting writes 8.
  lm->currentLevel = 8;
  Engine::Get().DeliverApplicationPause(false);
  EXPECT_EQ(PrefsOnDisk().value("currentLevel", 0), 7);
  Engine::Get().DeliverApplicationQuit();
  EXPECT_EQ(PrefsOnDisk().value("currentLevel", 0), 8);
}

TEST_F(FlowTest, SecondCopyOfTheManagersSceneLeavesOneOfEach) {
  RegisterGame();
  ASSERT_EQ(StartFromManagers(), 2);
  LevelManager* first = LevelManager::Instance.Get();
  // Identity is compared by instance ID because a new object could be given the address of a
  // destroyed one.
  const uint64_t firstId = first->GetInstanceID();
  const uint64_t firstAudioId = AudioManager::i->GetInstanceID();
  int loaded = 0;
  first->OnLevelLoaded.Add([&] { ++loaded; });

  first->LoadLevel(1);  // a background load of scene 1, inside the frame loop
  Frames(30);
  EXPECT_EQ(CountLive<LevelManager>(), 1);
  EXPECT_EQ(CountLive<AudioManager>(), 1);
  ASSERT_TRUE(Live(LevelManager::Instance) && Live(AudioManager::i));
  EXPECT_EQ(LevelManager::Instance->GetInstanceID(), firstId);
  EXPECT_EQ(AudioManager::i->GetInstanceID(), firstAudioId);
  // Our own load of scene 1 is reported; the copy loaded nothing.
  EXPECT_EQ(loaded, 1);
  // A surviving copy would have gone on to load the current level and left scene 2 active.
  EXPECT_EQ(ActiveScene(), 1);
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(FlowTest, DevelopmentOverridePicksTheFirstLevelAndIsSavedLater) {
  StorePrefs({{"currentLevel", 2}});
  GameSetup setup;
  setup.canOverrideLevel = true;
  setup.overrideLevel = 6;
  RegisterGame(setup);
  if (!Application::isDevelopmentBuild()) {
    EXPECT_EQ(StartFromManagers(), 3);  // a release build plays the saved level
    return;
  }
  EXPECT_EQ(StartFromManagers(), 5);  // level 6 replays level 4
  EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 6);
  // Analytics gets the level number the player is on, 6, and not level 4 whose scene is replayed.
  EXPECT_EQ(analytics->lines, std::vector<std::string>{Start("level_006")});
  // Not written back until the next save.
  EXPECT_EQ(PrefsOnDisk().value("currentLevel", 0), 2);
  Engine::Get().DeliverApplicationPause(true);
  EXPECT_EQ(PrefsOnDisk().value("currentLevel", 0), 6);
}

TEST_F(FlowTest, OverrideBelowOneKeepsItsValueAndAnalyticsRejectsIt) {
  if (!Application::isDevelopmentBuild()) GTEST_SKIP() << "the override works in development builds only";
  GameSetup setup;
  setup.canOverrideLevel = true;
  setup.overrideLevel = 0;
  RegisterGame(setup);
  SceneLoader::LoadScene(1);
  Frames(20);
  EXPECT_EQ(ActiveScene(), 2);  // level 1's scene, not the managers' again
  EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 0);
  EXPECT_TRUE(analytics->lines.empty());
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Level num should start from 1"});
}

TEST_F(FlowTest, OverrideIsIgnoredUnlessSet) {
  StorePrefs({{"currentLevel", 3}});
  GameSetup setup;
  setup.overrideLevel = 1;  // canOverrideLevel stays false
  RegisterGame(setup);
  // The saved level 3 opens scene 4; an override taken by mistake would open scene 2.
  EXPECT_EQ(StartFromManagers(), 4);
}

TEST_F(FlowTest, LoadLevelTakesTheSceneIndexAsGiven) {
  RegisterGame();
  StartFromManagers();
  LevelManager* lm = LevelManager::Instance.Get();
  int loaded = 0;
  lm->OnLevelLoaded.Add([&] { ++loaded; });

  lm->LoadLevel(3);  // scene 3, not level 3
  Frames(10);
  EXPECT_EQ(ActiveScene(), 3);
  EXPECT_EQ(loaded, 1);

  lm->LoadLevel(0);  // the full restart's road back to the boot
  Frames(10);
  EXPECT_EQ(ActiveScene(), 0);
  EXPECT_EQ(loaded, 2);

  // Emptied so that the exact comparison below sees only the failed load. An unknown index leaves
  // the active scene in place and raises no event.
  log.Clear();
  lm->LoadLevel(42);  // not in the build
  Frames(10);
  EXPECT_EQ(ActiveScene(), 0);
  EXPECT_EQ(loaded, 2);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Scene with build index 42 is not registered"});
}

TEST_F(FlowTest, RestartLevelReloadsTheActiveSceneDirectly) {
  RegisterGame();
  StartFromManagers();
  // The reload builds a new game manager, so a changed ID proves the scene was really rebuilt
  // although its index stays 2.
  const uint64_t before = GameManager::Instance->GetInstanceID();
  int loaded = 0;
  LevelManager::Instance->OnLevelLoaded.Add([&] { ++loaded; });
  LevelManager::Instance->RestartLevel();  // outside a frame: at once
  EXPECT_EQ(ActiveScene(), 2);
  ASSERT_NE(Live(GameManager::Instance), nullptr);
  EXPECT_NE(GameManager::Instance->GetInstanceID(), before);
  Frames(5);
  // Listeners of OnLevelLoaded do not hear a restart, not even some frames later; code that must
  // react to one needs another signal.
  EXPECT_EQ(loaded, 0);
}

TEST_F(FlowTest, DeveloperCommandsGiveMoneyAndClearTheStore) {
  StorePrefs({{"currentCoins", 5}, {"currentLevel", 2}});
  RegisterGame();
  StartFromManagers();
  LevelManager::Instance->GiveMoney();
  EXPECT_EQ(LevelManager::Instance->Coins(), 10005);
  EXPECT_EQ(PrefsOnDisk().value("currentCoins", 0), 10005);

  LevelManager::Instance->ClearAllPrefs();
  Preferences::Save();
  EXPECT_EQ(PrefsOnDisk(), nlohmann::json::object());
}

TEST_F(FlowTest, AScenePlayedOutsideThePackPaysNothingAndItsNextStepGoesBackWhereItCameFrom) {
  RegisterGame();
  // A scene that is none of the pack's levels, with a level in it.
  SceneLoader::RegisterScene(50, "Outside", [] { SceneObject::Create("GameManager")->AddComponent<GameManager>(); });
  ASSERT_EQ(StartFromManagers(), 2);
  LevelManager* lm = Live(LevelManager::Instance);
  ASSERT_NE(lm, nullptr);
  lm->SetCoins(5);
  analytics->lines.clear();

  lm->PlayOutsidePack(50, 3, "Mine");
  EXPECT_TRUE(lm->PlaysOutsidePack());
  lm->LoadCurrentLevel();
  EXPECT_EQ(RunUntilLevelStarted(), 50);
  Seconds(1);
  GameManager::Instance->GameOver(true);
  Frames(1);
  // Stars to show, no coins, no stars kept, no analytics, the level as it was.
  EXPECT_GT(GameManager::Instance->earnedStars, 0);
  EXPECT_EQ(GameManager::Instance->earnedCoins, 0);
  EXPECT_EQ(lm->Coins(), 5);
  EXPECT_EQ(lm->BestStars(1), 0);
  EXPECT_EQ(lm->CurrentLevel(), 1);
  EXPECT_TRUE(analytics->lines.empty());

  // The next step goes on to the scene it came from, then back to the pack.
  lm->LeaveOutsidePack();
  EXPECT_EQ(lm->sceneOutsidePack, 3);
  EXPECT_EQ(lm->titleOutsidePack, "");
  lm->LeaveOutsidePack();
  EXPECT_FALSE(lm->PlaysOutsidePack());
  // Picking a level of the pack ends any play outside it.
  lm->PlayOutsidePack(50);
  EXPECT_TRUE(lm->SelectLevel(1));
  EXPECT_FALSE(lm->PlaysOutsidePack());
  lm->LoadCurrentLevel();
  EXPECT_EQ(RunUntilLevelStarted(), 2);
  EXPECT_EQ(log.CountErrors(), 0);
}
