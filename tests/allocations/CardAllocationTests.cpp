// The win and lose cards write their lines without a heap allocation: each
// line is written into its label's own text, whose room is kept from the
// card's first frame. Counted as the level benchmark counts them.
#include <gtest/gtest.h>

#include <string>

#include "bench/AllocationCount.h"
#include "game/flow/GameManager.h"
#include "game/ui/PlayerMenus.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace {
Text* Label(const char* name) {
  UIRect* rt = SceneObject::Create(name)->AddComponent<UIRect>();
  rt->SetAnchors({0, 0}, {1, 1});
  Text* text = rt->sceneObject->AddComponent<Text>();
  text->fontSize = 40;
  return text;
}

TEST(CardAllocationTest, TheWinAndLoseCardsAreWrittenWithoutAnAllocation) {
  Engine::Reset();
  auto* rewards = SceneObject::Create("rewards")->AddComponent<RewardsDisplay>([](RewardsDisplay& r) {
    r.coinsText = Label("coins");
    r.starsText = Label("stars");
    r.earnedText = Label("earned");
    r.parText = Label("par");
    r.lossText = Label("loss");
  });
  GameManager* gm = SceneObject::Create("game")->AddComponent<GameManager>();
  ASSERT_EQ(GameManager::Instance.Get(), gm);
  rewards->OnFrame();  // the first frame keeps the room and measures the coins (the font loads)
  // Made before counting: a reason longer than any string keeps in place.
  const std::string reason = "The container slid off the ship's deck into the harbour";
  struct Case {
    const char* what;
    bool over;
    int stars, coins, best;
    const char* lossReason;
    const char *stars_, *earned, *par;
    const char* loss;  // null: a win leaves the lose card's line as it was
  };
  const Case cases[] = {
      {"a win paying coins", true, 3, 20, 1, "", "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85", "+20 coins   0:42",
       "Par 1:30: 3 stars within it, 2 within 2:15", nullptr},
      {"a win below the best", true, 2, 0, 3, "", "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x86", "0:42   best kept: 3 stars",
       "Par 1:30: 3 stars within it, 2 within 2:15", nullptr},
      {"a loss with its reason", true, 0, 0, 0, nullptr, "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x86", "", "",
       "The container slid off the ship's deck into the harbour\nHave another go!"},
      {"a loss without one", true, 0, 0, 0, "", "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x86", "", "",
       "That did not go to plan.\nHave another go!"},
      {"a win again", true, 3, 20, 1, "", "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85", "+20 coins   0:42",
       "Par 1:30: 3 stars within it, 2 within 2:15", nullptr},
  };
  gm->levelTime = 42;
  gm->parTime = 90;
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      gm->gameOverInvoked = c.over;
      gm->earnedStars = c.stars;
      gm->earnedCoins = c.coins;
      gm->bestStarsBefore = c.best;
      if (c.lossReason)
        gm->lossReason.clear();
      else
        gm->lossReason.assign(reason);  // into its kept room after the first round
      const long long made = AllocationsDuring([&] { rewards->OnFrame(); });
      if (round > 0) {
        EXPECT_EQ(made, 0) << c.what;
      }
      EXPECT_EQ(rewards->starsText->GetText(), c.stars_) << c.what;
      EXPECT_EQ(rewards->earnedText->GetText(), c.earned) << c.what;
      EXPECT_EQ(rewards->parText->GetText(), c.par) << c.what;
      if (c.loss) {
        EXPECT_EQ(rewards->lossText->GetText(), c.loss) << c.what;
      }
      EXPECT_EQ(rewards->coinsText->GetText(), "0") << c.what;
    }
  Engine::Reset();
}
}  // namespace
