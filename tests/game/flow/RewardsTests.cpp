// Stars and coins for a win, the best stars kept per level, and the level
// select that replays an earlier level.
#include "game/flow/LevelRewards.h"
#include "tests/game/flow/FlowFixture.h"

namespace {
struct StarCase {
  float seconds, par;
  int stars;
};

class StarsAgainstPar : public ::testing::TestWithParam<StarCase> {};

TEST_P(StarsAgainstPar, TimeTakenGivesTheStars) {
  const StarCase c = GetParam();
  EXPECT_EQ(LevelRewards::StarsFor(c.seconds, c.par), c.stars) << c.seconds << " s against par " << c.par;
  EXPECT_EQ(LevelRewards::CoinsFor(c.stars), 10 * c.stars);
}

// A win pays 10 coins for each star above the level's best so far.
TEST(LevelRewards, OnlyStarsAboveTheBestPay) {
  struct Case {
    int stars, best, coins;
  };
  for (const Case& c :
       {Case{3, 0, 30}, Case{1, 0, 10}, Case{2, 2, 0}, Case{1, 3, 0}, Case{3, 1, 20}, Case{3, 2, 10}, Case{5, -1, 30}})
    EXPECT_EQ(LevelRewards::CoinsForNewStars(c.stars, c.best), c.coins) << c.stars << " stars, best " << c.best;
}

INSTANTIATE_TEST_SUITE_P(Rewards, StarsAgainstPar,
                         ::testing::Values(StarCase{0, 60, 3}, StarCase{59.9f, 60, 3}, StarCase{60, 60, 3},
                                           StarCase{60.1f, 60, 2}, StarCase{90, 60, 2}, StarCase{90.1f, 60, 1},
                                           StarCase{1e6f, 60, 1}, StarCase{-5, 60, 3},
                                           StarCase{500, 0, 3},  // no par set: never fewer than three
                                           StarCase{500, -1, 3}));

// Sets the par of the level scene's game manager while it is built.
void ParTime(float par) { SceneObject::Find("GameManager")->GetComponent<GameManager>()->parTime = par; }

GameSetup WithPar(float par) {
  GameSetup setup;
  setup.levelExtras = [par](int) { ParTime(par); };
  return setup;
}
}  // namespace

TEST_F(FlowTest, AWinPaysStarsAndCoinsAndKeepsTheBestStarsOfTheLevel) {
  StorePrefs({{"currentCoins", 5}});
  RegisterGame(WithPar(10));
  StartFromManagers();
  Seconds(12);  // within half as long again: two stars
  GameManager* gm = GameManager::Instance.Get();
  gm->GameOver(true);
  EXPECT_EQ(gm->earnedStars, 2);
  EXPECT_EQ(gm->earnedCoins, 20);
  EXPECT_NEAR(gm->levelTime, 12, 0.05f);
  EXPECT_EQ(LevelManager::Instance->Coins(), 25);
  EXPECT_EQ(PrefsOnDisk().value("currentCoins", 0), 25);
  EXPECT_EQ(PrefsOnDisk().value("bestStars_1", 0), 2);

  // The same level again, slower: one star, the best stays two, and a
  // replay pays only for stars above the best: nothing.
  LevelManager::Instance->RestartLevel();
  RunUntilLevelStarted();
  Seconds(20);
  GameManager::Instance->GameOver(true);
  EXPECT_EQ(GameManager::Instance->earnedStars, 1);
  EXPECT_EQ(GameManager::Instance->earnedCoins, 0);
  EXPECT_EQ(LevelManager::Instance->BestStars(1), 2);
  EXPECT_EQ(LevelManager::Instance->Coins(), 25);

  // And quick: three, one above the best, paid.
  LevelManager::Instance->RestartLevel();
  RunUntilLevelStarted();
  Seconds(3);
  GameManager::Instance->GameOver(true);
  EXPECT_EQ(GameManager::Instance->earnedCoins, 10);
  EXPECT_EQ(LevelManager::Instance->Coins(), 35);
  EXPECT_EQ(LevelManager::Instance->BestStars(1), 3);
  EXPECT_EQ(PrefsOnDisk().value("bestStars_1", 0), 3);

  // Three again: nothing more.
  LevelManager::Instance->RestartLevel();
  RunUntilLevelStarted();
  Seconds(3);
  GameManager::Instance->GameOver(true);
  EXPECT_EQ(GameManager::Instance->earnedCoins, 0);
  EXPECT_EQ(LevelManager::Instance->Coins(), 35);
  EXPECT_EQ(PrefsOnDisk().value("currentCoins", 0), 35);
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(FlowTest, ALossPaysNothingAndPlaysTheLossSoundWhenThereIsOne) {
  RegisterGame(WithPar(10));
  StartFromManagers();
  AudioManager::i->loseAudio.clip = TestClip("lose");
  Seconds(1);
  Audio().Clear();
  GameManager::Instance->GameOver(false);
  EXPECT_EQ(GameManager::Instance->earnedStars, 0);
  EXPECT_EQ(LevelManager::Instance->Coins(), 0);
  EXPECT_FALSE(PrefsOnDisk().contains("bestStars_1"));
  auto starts = AudioStarts();
  ASSERT_FALSE(starts.empty());
  for (const AudioRecord& r : starts) EXPECT_EQ(r.clip, "lose");
}

TEST_F(FlowTest, TheLevelSelectOpensLevelsUpToTheHighestReachedAndReplaysReportTheLevelPlayed) {
  StorePrefs({{"currentLevel", 3}, {"bestStars_2", 2}});
  RegisterGame();
  ASSERT_EQ(StartFromManagers(), 4);
  LevelManager* lm = LevelManager::Instance.Get();
  // A store from before the level select: the saved level is the furthest.
  EXPECT_EQ(lm->HighestLevel(), 3);
  EXPECT_EQ(lm->BestStars(2), 2);
  EXPECT_EQ(lm->BestStars(3), 0);

  EXPECT_FALSE(lm->SelectLevel(4));
  EXPECT_FALSE(lm->SelectLevel(0));
  EXPECT_EQ(log.CountErrors(), 2);
  EXPECT_TRUE(log.Contains("level 4 is not open yet (levels 1 ... 3)"));
  EXPECT_EQ(lm->CurrentLevel(), 3);

  analytics->lines.clear();
  ASSERT_TRUE(lm->SelectLevel(2));
  lm->LoadCurrentLevel();
  EXPECT_EQ(RunUntilLevelStarted(), 3);
  EXPECT_EQ(analytics->lines, std::vector<std::string>{Start("level_002")});
  GameManager::Instance->GameOver(true);
  EXPECT_EQ(analytics->lines.back(), Complete("level_002"));
  // Replaying level 2 keeps level 3 open, across runs too; its win saves
  // level 3 as the way on, with the win.
  EXPECT_EQ(lm->HighestLevel(), 3);
  EXPECT_EQ(lm->CurrentLevel(), 2);
  EXPECT_EQ(PrefsOnDisk().value("currentLevel", 0), 3);
  EXPECT_EQ(PrefsOnDisk().value("highestLevel", 0), 3);

  NewRun();
  RegisterGame();
  ASSERT_EQ(StartFromManagers(), 4);
  EXPECT_EQ(LevelManager::Instance->HighestLevel(), 3);
  EXPECT_TRUE(LevelManager::Instance->SelectLevel(3));
}
