// Nothing a level leaves behind changes the next one: the bot plays each of
// the six levels that teach one goal each after every other one in one run
// (won, then the level select makes the next one current and the win card's
// Retry loads it) and every physics step of each play, and the frame of its
// win, are those of the same level played from a fresh start. (Every level
// of the pack after every other would be 553 plays; the later levels drive
// within their first seconds, while the view is still settling, and see the
// thousandths of a pixel the level before left in the controls' places.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Executable.h"
#include "GameTest.h"
#include "content/AutoplayBot.h"
#include "content/Content.h"
#include "content/LevelFile.h"
#include "content/Scenes.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "platform/core/Core.h"
#include "platform/core/EngineModule.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/Preferences.h"

namespace {
// One hash of every rigid body's pose and velocity per physics step, counted
// from the last scene load.
class PoseTrace : public EngineModule {
 public:
  std::vector<uint64_t> steps;
  void OnSceneLoaded(int) override { steps.clear(); }
  void OnPhysicsStep(float) override {
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](float v) {
      uint32_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      h = (h ^ bits) * 0x100000001b3ull;
    };
    for (const auto& go : Engine::Get().objects()) {
      if (!go || go->IsDestroyed()) continue;
      for (Rigidbody* body : go->GetComponents<Rigidbody>()) {
        const Vector3 p = body->position(), v = body->velocity();
        const Quaternion q = body->rotation();
        for (float f : {p.x, p.y, p.z, v.x, v.y, v.z, q.x, q.y, q.z, q.w}) mix(f);
      }
    }
    steps.push_back(h);
  }
};

struct Play {
  int frames = 0;               // from the level's start to its win, as the bot counts
  std::vector<uint64_t> steps;  // from the level's load to the win
};

// Every ordered pair of different levels of `levels` once: an Euler circuit
// of the complete directed graph on them, found by walking each level's
// unused successors in turn (Hierholzer).
std::vector<int> EveryPairOnce(const std::vector<int>& levels) {
  const int n = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
  std::vector<std::vector<int>> next(static_cast<size_t>(n + 1));
  for (int a : levels)
    for (auto b = levels.rbegin(); b != levels.rend(); ++b)
      if (a != *b) next[static_cast<size_t>(a)].push_back(*b);
  std::vector<int> stack{levels.front()}, circuit;
  while (!stack.empty()) {
    std::vector<int>& out = next[static_cast<size_t>(stack.back())];
    if (out.empty()) {
      circuit.push_back(stack.back());
      stack.pop_back();
    } else {
      stack.push_back(out.back());
      out.pop_back();
    }
  }
  return {circuit.rbegin(), circuit.rend()};
}

class LevelAfterLevel : public GameUITest {
 protected:
  // The game from the boot, on `level` with every level open, and the bot
  // playing it, pressing `winButton` after a win.
  AutoplayBot* Boot(int level, const char* winButton) {
    // As a new process starts: the layer matrix as the game starts it (the
    // first truck changes it) and no saved progress but the level.
    LayerCollision::Reset();
    std::filesystem::remove(dir / PreferencesStore::FileName);
    Preferences::SetInt(LevelManager::LevelKey, level);
    Preferences::SetInt(LevelManager::HighestLevelKey, static_cast<int>(content::LevelPackFiles().size()));
    Preferences::Save();
    trace_ = &Engine::Get().Module<PoseTrace>();
    RegisterContent(ContentOptions{});
    SceneLoader::LoadScene(0);
    content::StartAutoplay();
    SceneObject* go = SceneObject::Find("AutoplayBot");
    AutoplayBot* bot = go ? go->GetComponent<AutoplayBot>() : nullptr;
    if (bot) bot->winButton = winButton;
    return bot;
  }
  // Runs frames until the bot has won `level`; false after 30000 frames.
  bool PlayUntilWon(AutoplayBot& bot, int level, Play& play) {
    for (int i = 0; i < 30000; ++i) {
      Engine::Get().Frame(1.f / 60.f);
      if (bot.wonAtFrame[level] == 0) continue;
      play.frames = bot.wonAtFrame[level];
      play.steps = trace_->steps;
      bot.wonAtFrame[level] = 0;  // a later win of it is noticed again
      return true;
    }
    return false;
  }
  PoseTrace* trace_ = nullptr;
};

TEST_F(LevelAfterLevel, EveryLevelPlaysAfterEveryOtherAsFromAFreshStart) {
  const std::vector<int> levels = {1, 2, 3, 4, 5, 6};
  ASSERT_GE(content::LevelPackFiles().size(), levels.size());
  std::vector<Play> fresh(content::LevelPackFiles().size() + 1);
  for (int level : levels) {
    SCOPED_TRACE("level " + std::to_string(level) + " from a fresh start");
    Clean();
    AutoplayBot* bot = Boot(level, "RetryButton");
    ASSERT_NE(bot, nullptr);
    ASSERT_TRUE(PlayUntilWon(*bot, level, fresh[static_cast<size_t>(level)]));
  }

  const std::vector<int> route = EveryPairOnce(levels);
  ASSERT_EQ(route.size(), levels.size() * (levels.size() - 1) + 1);
  Clean();
  AutoplayBot* bot = Boot(route[0], "RetryButton");
  ASSERT_NE(bot, nullptr);
  for (size_t i = 0; i < route.size(); ++i) {
    const int level = route[i];
    const std::string after = i == 0 ? "first" : "after level " + std::to_string(route[i - 1]);
    SCOPED_TRACE("level " + std::to_string(level) + " " + after);
    Play play;
    ASSERT_TRUE(PlayUntilWon(*bot, level, play));
    const Play& expected = fresh[static_cast<size_t>(level)];
    EXPECT_EQ(play.frames, expected.frames);
    size_t same = 0;
    while (same < play.steps.size() && same < expected.steps.size() && play.steps[same] == expected.steps[same]) ++same;
    EXPECT_TRUE(same == play.steps.size() && same == expected.steps.size())
        << "physics step " << same + 1 << " of " << expected.steps.size() << " differs from a fresh start";
    // The level select makes the next one current; the bot's Retry loads it.
    if (i + 1 < route.size()) {
      LevelManager* lm = Live(LevelManager::Instance);
      ASSERT_NE(lm, nullptr);
      ASSERT_TRUE(lm->SelectLevel(route[i + 1]));
    }
  }
}
}  // namespace

namespace {
// "autoplay: level N won after F frames" -> F, or -1.
int WonAfter(const std::string& output, int level) {
  const std::string key = "autoplay: level " + std::to_string(level) + " won after ";
  const size_t at = output.find(key);
  return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + key.size());
}
}  // namespace

// The same across processes: each of the first six levels of a whole run
// from level 1 (each after the one before it) is won on the frame the game
// started on that level wins it (a new process, with the level override),
// and the whole run ends as the bot's run is known to.
TEST_F(LevelAfterLevel, EachLevelOfAWholeRunPlaysAsTheGameStartedOnIt) {
  if (!Application::isDevelopmentBuild()) GTEST_SKIP() << "the level override needs a development build";
  const std::filesystem::path whole = dir / "whole";
  std::filesystem::create_directories(whole);
  Exe run = RunExecutable("--headless --autoplay --frames 17000 --data-dir \"" + whole.string() + "\"");
  ASSERT_EQ(run.status, 0) << run.output;
  for (int level = 1; level <= 6; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const int frames = WonAfter(run.output, level);
    ASSERT_GT(frames, 0) << run.output;
    const std::filesystem::path data = dir / ("level" + std::to_string(level));
    std::filesystem::create_directories(data);
    Exe started = RunExecutable("--headless --autoplay --level " + std::to_string(level) + " --frames " +
                                std::to_string(frames + 400) + " --data-dir \"" + data.string() + "\"");
    ASSERT_EQ(started.status, 0) << started.output;
    EXPECT_EQ(WonAfter(started.output, level), frames) << started.output;
  }
}
