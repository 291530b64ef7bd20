// The road from the boot to the first level, with the game's own scenes:
// in process (frame by frame) and through the real executable.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Executable.h"
#include "GameTest.h"
#include "content/Content.h"
#include "content/LevelFile.h"
#include "game/flow/GameAnalyticsController.h"
#include "game/flow/GameInit.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "platform/core/Core.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/MainThreadDispatcher.h"
#include "platform/services/SocialSdk.h"
#include "platform/storage/Preferences.h"

namespace {
nlohmann::json ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return nlohmann::json::object();
  return nlohmann::json::parse(in);
}

std::string StartLine(const std::string& progression) {
  return ProgressionEventLine(ProgressionStatus::Start, progression);
}

class BootToLevel : public GameTest {
 protected:
  void StorePrefs(const nlohmann::json& prefs) { std::ofstream(dir / "prefs.json") << prefs.dump(); }

  struct Load {
    int scene;
    int64_t frame;
  };
  struct Run {
    std::vector<Load> loads;
    int64_t bootLoadFrame = -1;  // the frame the boot started loading scene 1
    float bootWaited = 0;        // game time from the sixth frame wait to that start
  };

  // The app's road: content, scene 0, 200 frames of 1/60 s, then the
  // player leaves (background, quit).
  Run PlayTheGame(const ContentOptions& options = {}) {
    Run run;
    RegisterContent(options);
    SceneLoader::LoadScene(0);
    SceneLoader::sceneLoaded().Add([&run](int index) { run.loads.push_back({index, Time::frameCount()}); });
    float afterSixFrames = 0;
    for (int frame = 1; frame <= 200; ++frame) {
      Engine::Get().Frame(1.f / 60.f);
      if (frame == 7) afterSixFrames = Time::time();
      if (run.bootLoadFrame >= 0 || SceneLoader::ActiveScene().buildIndex != 0) continue;
      SceneObject* boot = SceneObject::Find("GameInit");
      GameInit* init = boot ? boot->GetComponent<GameInit>() : nullptr;
      if (init && init->asyncOperation) {
        run.bootLoadFrame = Time::frameCount();
        run.bootWaited = Time::time() - afterSixFrames;
      }
    }
    Engine::Get().DeliverApplicationPause(true);
    Engine::Get().DeliverApplicationQuit();
    return run;
  }

  LogCapture log;
};
}  // namespace

TEST_F(BootToLevel, FromAnEmptyDataFolderTheBootLoadsTheManagersThenLevelOne) {
  Run run = PlayTheGame();
  // Six frames (2 ... 7), then one second of game time.
  EXPECT_GE(run.bootLoadFrame, 7 + 60);
  EXPECT_LE(run.bootLoadFrame, 7 + 61);
  EXPECT_GE(run.bootWaited, 1.f - 1e-4f);
  ASSERT_EQ(run.loads.size(), 2u);
  EXPECT_EQ(run.loads[0].scene, 1);
  EXPECT_EQ(run.loads[1].scene, 2);
  EXPECT_GT(run.loads[0].frame, run.bootLoadFrame);
  EXPECT_GT(run.loads[1].frame, run.loads[0].frame);
  EXPECT_TRUE(Live(LevelManager::Instance));
  EXPECT_TRUE(Live(GameManager::Instance));

  EXPECT_EQ(ReadLines(dir / "analytics.jsonl"), std::vector<std::string>{StartLine("level_001")});
  nlohmann::json prefs = ReadJson(dir / "prefs.json");
  EXPECT_EQ(prefs.value("currentLevel", -1), 1);
  EXPECT_EQ(prefs.value("currentCoins", -1), 0);
  EXPECT_EQ(prefs.value(GameAnalyticsController::VersionKey(), ""), Application::version());
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

// The game builds its 24 levels and loops over 7 ... 24, so a stored level
// 5 is played in its own scene, level 24 in its own, and level 25 replays
// level 7 (scene 8).
TEST_F(BootToLevel, StoredLevelPicksItsSceneAndTheStartEventKeepsTheNumber) {
  struct Case {
    int stored, scene;
    const char* progression;
  };
  ASSERT_EQ(content::LevelPackFiles().size(), 24u);
  for (const Case& c :
       {Case{5, 6, "level_005"}, Case{25, 8, "level_025"}, Case{24, 25, "level_024"}, Case{44, 9, "level_044"}}) {
    SCOPED_TRACE(c.stored);
    Clean();
    std::filesystem::remove(dir / "analytics.jsonl");
    StorePrefs({{"currentLevel", c.stored}, {"currentCoins", 30}});
    Run run = PlayTheGame();
    ASSERT_EQ(run.loads.size(), 2u);
    EXPECT_EQ(run.loads[1].scene, c.scene);
    EXPECT_EQ(ReadLines(dir / "analytics.jsonl"), std::vector<std::string>{StartLine(c.progression)});
    nlohmann::json prefs = ReadJson(dir / "prefs.json");
    EXPECT_EQ(prefs.value("currentLevel", -1), c.stored);
    EXPECT_EQ(prefs.value("currentCoins", -1), 30);
  }
}

TEST_F(BootToLevel, LevelFlagPlaysTheGivenLevelInADevelopmentBuild) {
  StorePrefs({{"currentLevel", 2}});
  ContentOptions options;
  options.levelOverride = 27;  // 24 levels, loop from 7: level 27 plays level 9
  Run run = PlayTheGame(options);
  if (!Application::isDevelopmentBuild()) {
    ASSERT_EQ(run.loads.size(), 2u);
    EXPECT_EQ(run.loads[1].scene, 3);  // a release build plays the saved level
    return;
  }
  ASSERT_EQ(run.loads.size(), 2u);
  EXPECT_EQ(run.loads[1].scene, 10);
  EXPECT_EQ(ReadLines(dir / "analytics.jsonl"), std::vector<std::string>{StartLine("level_027")});
  EXPECT_EQ(ReadJson(dir / "prefs.json").value("currentLevel", -1), 27);
}

TEST_F(BootToLevel, TheExecutableSavesProgressAndLogsTheLevelStart) {
  Exe first = RunExecutable("--headless --frames 200 --data-dir \"" + dir.string() + "\"");
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(first.output, "");
  EXPECT_EQ(ReadLines(dir / "analytics.jsonl"), std::vector<std::string>{StartLine("level_001")});
  nlohmann::json prefs = ReadJson(dir / "prefs.json");
  EXPECT_EQ(prefs.value("currentLevel", -1), 1);
  EXPECT_EQ(prefs.value("currentCoins", -1), 0);
  EXPECT_EQ(prefs.value(GameAnalyticsController::VersionKey(), ""), Application::version());

  // The next run picks up the stored level.
  prefs["currentLevel"] = 5;
  StorePrefs(prefs);
  std::filesystem::remove(dir / "analytics.jsonl");
  Exe second = RunExecutable("--headless --frames 200 --data-dir \"" + dir.string() + "\"");
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(ReadLines(dir / "analytics.jsonl"), std::vector<std::string>{StartLine("level_005")});
  EXPECT_EQ(ReadJson(dir / "prefs.json").value("currentLevel", -1), 5);
}

// A reader that goes away (`cranetruck --headless --autoplay | head -1`)
// ends nothing: with its output a pipe no one reads any more, every line is
// lost, and the run plays its frames out, saves on the way out and ends
// with status 0.
TEST_F(BootToLevel, TheExecutablePlaysOnWhenItsOutputIsClosed) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ::close(fds[0]);  // the reader is gone before the first line
  const std::string data = dir.string();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    execl(CRANETRUCK_EXE, CRANETRUCK_EXE, "--headless", "--autoplay", "--frames", "1500", "--data-dir", data.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(fds[1]);
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Level 1 won on the way, level 2 started, and both kept.
  EXPECT_EQ(ReadJson(dir / "prefs.json").value("currentLevel", -1), 2);
  const std::vector<std::string> events = ReadLines(dir / "analytics.jsonl");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), StartLine("level_002"));
}
