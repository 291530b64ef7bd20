// The real executable, stopped the hard ways. SIGTERM (and SIGINT) end a
// headless run the way a player closing the game does, saving on the way
// out. SIGKILL at random moments while the bot plays and the game saves
// leaves files that parse and progress that never goes backwards: each kill
// comes at a random moment after the run's first save. The number of kills
// is small in CI; CRANETRUCK_KILL_ROUNDS asks for more. Killed on the win
// card, the game has saved the way on with the win.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "GameTest.h"

namespace fs = std::filesystem;

namespace {
class ProcessKill : public GameTest {
 protected:
  // Starts the game with its output in a file; returns its process id.
  pid_t Launch(std::vector<std::string> args) {
    args.insert(args.begin(), CRANETRUCK_EXE);
    const std::string out = (dir / "output.txt").string();
    pid_t pid = fork();
    if (pid == 0) {
      int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }
  // Waits (bounded) until the analytics file holds `fragment`.
  bool WaitForAnalytics(const std::string& fragment, double seconds = 120) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      for (const std::string& line : ReadLines(dir / "analytics.jsonl"))
        if (line.find(fragment) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  int Wait(pid_t pid) {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return status;
  }
  std::string Output() const { return ReadText(dir / "output.txt"); }
  static std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> DataArgs() const { return {"--headless", "--data-dir", dir.string()}; }
  // When the store was last written; the oldest time while there is none.
  fs::file_time_type StoreWritten() const {
    std::error_code e;
    const fs::file_time_type t = fs::last_write_time(dir / "prefs.json", e);
    return e ? fs::file_time_type::min() : t;
  }
  // Waits (bounded) until the run started after `store` and `events` has
  // saved: the store written again and an analytics event more on disk.
  bool WaitForTheRunsFirstSave(fs::file_time_type store, size_t events, double seconds = 120) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (StoreWritten() != store && ReadLines(dir / "analytics.jsonl").size() > events) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

class QuitSignal : public ProcessKill, public ::testing::WithParamInterface<int> {};
}  // namespace

TEST_P(QuitSignal, EndsAHeadlessRunThroughTheQuitPathThatSaves) {
  pid_t pid = Launch(DataArgs());
  ASSERT_GT(pid, 0);
  const bool started = WaitForAnalytics("level_001");
  ASSERT_EQ(kill(pid, started ? GetParam() : SIGKILL), 0);  // no game is left running, whatever came
  if (!started) Wait(pid);
  ASSERT_TRUE(started) << Output();
  const int status = Wait(pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                 << Output();
  EXPECT_EQ(WEXITSTATUS(status), 0) << Output();
  const nlohmann::json prefs = nlohmann::json::parse(ReadText(dir / "prefs.json"));
  EXPECT_EQ(prefs.value("currentLevel", 0), 1);
  EXPECT_EQ(prefs.value(GameAnalyticsController::VersionKey(), ""), Application::version());
}

INSTANTIATE_TEST_SUITE_P(TermAndInt, QuitSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "Term" : "Int"); });

TEST_F(ProcessKill, KilledAtRandomMomentsWhileItPlaysLeavesFilesThatParseAndProgressThatHolds) {
  int rounds = 5;
  if (const char* env = std::getenv("CRANETRUCK_KILL_ROUNDS"); env && std::atoi(env) > 0) rounds = std::atoi(env);
  std::mt19937 random(19);
  std::uniform_int_distribution<int> lifeMillis(200, 1500);
  int level = 1, coins = 0;
  size_t lines = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::string> args = DataArgs();
    args.push_back("--autoplay");
    const fs::file_time_type storeBefore = StoreWritten();
    pid_t pid = Launch(args);
    ASSERT_GT(pid, 0);
    // A kill before the run's first save would test nothing: the moment is
    // random among the saves of play that follow it.
    const bool saved = WaitForTheRunsFirstSave(storeBefore, lines);
    if (!saved) {
      kill(pid, SIGKILL);
      Wait(pid);
    }
    ASSERT_TRUE(saved) << "the run saved nothing in two minutes\n" << Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(lifeMillis(random)));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    const int status = Wait(pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "ended by itself, status " << status << "\n" << Output();

    ASSERT_TRUE(fs::exists(dir / "prefs.json"));
    const nlohmann::json prefs = nlohmann::json::parse(ReadText(dir / "prefs.json"), nullptr, false);
    ASSERT_FALSE(prefs.is_discarded()) << "torn store:\n" << ReadText(dir / "prefs.json");
    EXPECT_GE(prefs.value("currentLevel", 1), level);
    EXPECT_GE(prefs.value("currentCoins", 0), coins);
    level = prefs.value("currentLevel", 1);
    coins = prefs.value("currentCoins", 0);
    // Every event line parses; a kill in the middle of a write may cut the
    // last one short, and the next run starts a fresh line after it.
    const std::vector<std::string> now = ReadLines(dir / "analytics.jsonl");
    EXPECT_GE(now.size(), lines);
    int torn = 0;
    for (const std::string& line : now)
      if (nlohmann::json::parse(line, nullptr, false).is_discarded()) ++torn;
    EXPECT_LE(torn, round + 1);
    lines = now.size();
    EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt")) << "a kill left a store that did not parse";
  }
  // And the game still starts where it was.
  std::vector<std::string> args = DataArgs();
  args.insert(args.end(), {"--frames", "120"});
  const int status = Wait(Launch(args));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << Output();
  EXPECT_GE(nlohmann::json::parse(ReadText(dir / "prefs.json")).value("currentLevel", 0), level);
}

// Killed on the win card, before Next: the win saved the next level with
// its coins, so the next start plays the next level and nothing is paid
// twice. Round after round (a development build's Space wins the level).
TEST_F(ProcessKill, KilledOnTheWinCardBeforeNextStartsOnTheNextLevelHavingPaidOnce) {
  if (!Application::isDevelopmentBuild()) GTEST_SKIP() << "the win key needs a development build";
  const std::string script = (dir / "win.txt").string();
  std::ofstream(script) << "400 key Space\n";
  int coins = 0;
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    char progression[24];  // "level_" and any int
    std::snprintf(progression, sizeof progression, "level_%03d", level);
    const std::string complete = ProgressionEventLine(ProgressionStatus::Complete, progression);
    std::vector<std::string> args = DataArgs();
    args.insert(args.end(), {"--script", script});
    pid_t pid = Launch(args);
    ASSERT_GT(pid, 0);
    const bool won = WaitForAnalytics(complete);
    // The win's one write follows its event in the same frame.
    if (won) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(kill(pid, SIGKILL), 0);  // also when the win never came: no game is left running
    ASSERT_TRUE(WIFSIGNALED(Wait(pid))) << Output();
    ASSERT_TRUE(won) << Output();

    const nlohmann::json prefs = nlohmann::json::parse(ReadText(dir / "prefs.json"));
    EXPECT_EQ(prefs.value("currentLevel", 0), level + 1) << prefs.dump();
    EXPECT_EQ(prefs.value("highestLevel", 0), level + 1) << prefs.dump();
    const int paid = prefs.value("currentCoins", 0) - coins;
    EXPECT_GE(paid, 10) << prefs.dump();
    EXPECT_LE(paid, 30) << prefs.dump();
    coins = prefs.value("currentCoins", 0);
    // Each level was started and won once.
    const std::vector<std::string> lines = ReadLines(dir / "analytics.jsonl");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), complete), 1);
  }
  // A run that ends by itself starts on level 4 and pays nothing more.
  std::vector<std::string> args = DataArgs();
  args.insert(args.end(), {"--frames", "300"});
  const int status = Wait(Launch(args));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << Output();
  const std::vector<std::string> lines = ReadLines(dir / "analytics.jsonl");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), ProgressionEventLine(ProgressionStatus::Start, "level_004"));
  EXPECT_EQ(nlohmann::json::parse(ReadText(dir / "prefs.json")).value("currentCoins", 0), coins);
}
