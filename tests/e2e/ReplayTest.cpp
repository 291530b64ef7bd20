// A run recorded with --record and played back with --script ends the same:
// the same analytics lines and the same final poses of every body.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Executable.h"
#include "GameTest.h"
#include "content/UINames.h"

namespace {

std::string Quoted(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

int CountContaining(const std::vector<std::string>& lines, const std::string& what) {
  int n = 0;
  for (const auto& line : lines) n += line.find(what) != std::string::npos ? 1 : 0;
  return n;
}

class Replay : public GameTest {
 protected:
  // Runs the game in data folder `name` (fresh), returns its analytics lines.
  std::vector<std::string> Play(const std::string& name, const std::string& args) {
    const std::filesystem::path data = dir / name;
    Exe run = RunExecutable("--headless --frames 1200 --data-dir " + Quoted(data) + " --dump " +
                            Quoted(dir / (name + ".dump")) + " " + args);
    EXPECT_EQ(run.status, 0) << run.output;
    return ReadLines(data / "analytics.jsonl");
  }
  std::vector<std::string> Dump(const std::string& name) { return ReadLines(dir / (name + ".dump")); }
};
}  // namespace

TEST_F(Replay, ARecordedBotRunPlayedBackEndsTheSame) {
  const std::filesystem::path recording = dir / "bot.txt";
  std::vector<std::string> played = Play("bot", "--level 1 --autoplay --record " + Quoted(recording));
  // The bot parks in the bay: level 1 is won and level 2 starts.
  ASSERT_EQ(played.size(), 3u);
  EXPECT_NE(played[1].find("\"complete\""), std::string::npos) << played[1];
  std::vector<std::string> script = ReadLines(recording);
  EXPECT_GT(CountContaining(script, " down "), 0);
  EXPECT_EQ(CountContaining(script, " dt "), 0);  // a headless run steps the fixed 1/60 s

  EXPECT_EQ(Play("replay", "--level 1 --script " + Quoted(recording)), played);
  std::vector<std::string> poses = Dump("bot");
  ASSERT_GT(poses.size(), 5u);
  EXPECT_EQ(Dump("replay"), poses);
}

TEST_F(Replay, TimeStepsOfAScriptAreKeptInTheRecordingAndSteppedAgain) {
  // Uneven frames, as a window has them, while the thumb-stick is pushed.
  const std::filesystem::path script = dir / "uneven.txt";
  {
    std::ofstream out(script);
    for (int frame = 0; frame < 600; ++frame) {
      out << frame << " dt " << (frame % 3 == 0 ? "0.031" : "0.012") << "\n";
      if (frame == 120) out << "120 down 1 @" << ui_names::kJoystickBackground << "\n";
      if (frame == 130) out << "130 move 1 300 980\n";
      if (frame == 400) out << "400 up 1 300 980\n";
    }
  }
  const std::filesystem::path recording = dir / "recorded.txt";
  std::vector<std::string> played =
      Play("first", "--level 3 --script " + Quoted(script) + " --record " + Quoted(recording));
  std::vector<std::string> lines = ReadLines(recording);
  EXPECT_EQ(CountContaining(lines, " dt "), 600);
  EXPECT_EQ(CountContaining(lines, "@"), 0);  // named targets are kept as the points they hit

  EXPECT_EQ(Play("second", "--level 3 --script " + Quoted(recording)), played);
  EXPECT_EQ(Dump("second"), Dump("first"));
  // The same input at the fixed 1/60 s ends elsewhere: the steps matter.
  const std::filesystem::path fixed = dir / "fixed.txt";
  std::ofstream(fixed) << "120 down 1 @" << ui_names::kJoystickBackground << "\n130 move 1 300 980\n400 up 1 300 980\n";
  Play("fixed", "--level 3 --script " + Quoted(fixed));
  EXPECT_NE(Dump("fixed"), Dump("first"));
}

TEST_F(Replay, ARecordingCarriesThePlayersSettingsAndItsReplayPlaysWithThemWithoutSavingThem) {
  // Touch drive and the left-handed layout on: the same touches drive
  // differently and land on other controls than with the defaults.
  const auto withSettings = [&](const std::string& name, const std::string& prefs) {
    std::filesystem::create_directories(dir / name);
    std::ofstream(dir / name / "prefs.json") << prefs;
  };
  withSettings("player", R"({"touchDrive": 1, "mirroredControls": 1})");
  const std::filesystem::path script = dir / "drive.txt";
  std::ofstream(script) << "120 down 1 @" << ui_names::kJoystickBackground
                        << "\n130 move 1 300 980\n400 up 1 300 980\n";
  const std::filesystem::path recording = dir / "recorded.txt";
  std::vector<std::string> played =
      Play("player", "--level 3 --script " + Quoted(script) + " --record " + Quoted(recording));
  std::vector<std::string> lines = ReadLines(recording);
  EXPECT_EQ(CountContaining(lines, "0 setting touchDrive 1"), 1);
  EXPECT_EQ(CountContaining(lines, "0 setting mirroredControls 1"), 1);
  EXPECT_EQ(CountContaining(lines, "0 setting largeControls 0"), 1);

  // Replayed by someone whose own choices are the defaults, saved.
  withSettings("replayer", R"({"touchDrive": 0, "mirroredControls": 0})");
  EXPECT_EQ(Play("replayer", "--level 3 --script " + Quoted(recording)), played);
  EXPECT_EQ(Dump("replayer"), Dump("player"));
  std::string prefs;
  for (const auto& l : ReadLines(dir / "replayer" / "prefs.json")) prefs += l;
  EXPECT_NE(prefs.find("\"touchDrive\": 0"), std::string::npos) << prefs;
  EXPECT_NE(prefs.find("\"mirroredControls\": 0"), std::string::npos) << prefs;
  // Without the settings the same touches end elsewhere.
  std::vector<std::string> bare;
  for (const auto& l : lines)
    if (l.find(" setting ") == std::string::npos) bare.push_back(l);
  std::ofstream out(dir / "bare.txt");
  for (const auto& l : bare) out << l << "\n";
  out.close();
  Play("bare", "--level 3 --script " + Quoted(dir / "bare.txt"));
  EXPECT_NE(Dump("bare"), Dump("player"));

  // A setting the game does not have stops the run with one line.
  std::ofstream(dir / "unknown.txt") << "0 setting soundOn 1\n0 setting turbo 1\n";
  Exe run = RunExecutable("--headless --frames 10 --data-dir " + Quoted(dir / "u") + " --script " +
                          Quoted(dir / "unknown.txt"));
  EXPECT_EQ(WEXITSTATUS(run.status), 2);
  EXPECT_NE(run.output.find("unknown.txt:2: unknown setting 'turbo' (the settings are soundOn, "), std::string::npos)
      << run.output;
}

// A recording started from saved progress (no --level) states where it
// began: its first level and the furthest reached. Its replay in a folder
// with other progress (here none) plays those levels, the level select
// offering the same (a level picked there is picked again), and ends the
// same; the replaying player's progress is left as it was.
TEST_F(Replay, ARecordingStatesTheLevelItBeganOnAndItsReplayPlaysIt) {
  const std::filesystem::path player = dir / "player";
  std::filesystem::create_directories(player);
  std::ofstream(player / "prefs.json") << R"({"currentLevel": 3, "highestLevel": 5, "currentCoins": 70})";
  // The level select, then level 5 on it.
  std::ofstream(dir / "taps.txt") << "200 down 1 @LevelPill\n202 up 1 @LevelPill\n"
                                     "260 down 1 @LevelButton5\n262 up 1 @LevelButton5\n";
  const std::filesystem::path recording = dir / "recorded.txt";
  std::vector<std::string> played =
      Play("player", "--script " + Quoted(dir / "taps.txt") + " --record " + Quoted(recording));
  ASSERT_EQ(played, (std::vector<std::string>{ProgressionEventLine(ProgressionStatus::Start, "level_003"),
                                              ProgressionEventLine(ProgressionStatus::Start, "level_005")}));
  const std::vector<std::string> lines = ReadLines(recording);
  EXPECT_EQ(CountContaining(lines, "0 level 3"), 1);
  EXPECT_EQ(CountContaining(lines, "0 reached 5"), 1);

  // Another player, who has reached level 2.
  const std::filesystem::path other = dir / "replayer";
  std::filesystem::create_directories(other);
  const std::string progress = R"({"currentLevel": 2, "highestLevel": 2, "currentCoins": 5})";
  std::ofstream(other / "prefs.json") << progress;
  EXPECT_EQ(Play("replayer", "--script " + Quoted(recording)), played);
  EXPECT_EQ(Dump("replayer"), Dump("player"));
  std::ifstream in(other / "prefs.json");
  const nlohmann::json kept = nlohmann::json::parse(in);
  EXPECT_EQ(kept.value("currentLevel", 0), 2);
  EXPECT_EQ(kept.value("highestLevel", 0), 2);
  EXPECT_EQ(kept.value("currentCoins", 0), 5);
}
