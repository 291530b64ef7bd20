/*
 * Checks how a plain-text input script is read and played back. Parse and Load give back either a
 * script or a result that tests false with a message in the error string, and the failing cases
 * compare that message word for word. Two tests carry on from there: they hand the script to
 * InputModule::PlayScript, step Engine::Frame, and read the outcome through Input as game code
 * would. Those two work on the global engine and input module, so they reset the engine at both
 * ends, and a resolver that is installed has to be taken out again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputScript.h"

TEST(InputScriptTest, MalformedLinesNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Some rows start with good lines because the fault depends on what came before: a frame that
  // drops from 3 to 1, a second down for a held pointer, a reached of 2 under a level of 5.
  // Rewording a parser message means changing its row here as well.
  const Case cases[] = {
      {"0 down 1 10 20\nx down 1 1 1\n", "s.txt:2: expected a frame number (0 or more) first, got 'x'"},
      {"-1 down 0 1 1\n", "s.txt:1: expected a frame number (0 or more) first, got '-1'"},
      {"3 key R\n1 key R\n", "s.txt:2: frame 1 comes after frame 3; frames must not decrease"},
      {"0 tap 1 1 1\n",
       "s.txt:1: unknown action 'tap' (expected down, move, up, key, keydown, keyup, text, dt, setting, level or "
       "reached)"},
      {"0 text hello\n", "s.txt:1: text needs the text in double quotes, got 'hello'"},
      {"0 text \"hello\n", "s.txt:1: text: the closing quote is missing"},
      {"0 text \"a\\qb\"\n", "s.txt:1: text: unknown escape '\\q' (\\\", \\\\ or \\xNN)"},
      {"0 text \"\"\n", "s.txt:1: text: nothing to type"},
      {"0 text \"a\" b\n", "s.txt:1: unexpected 'b' after the text"},
      {"0\n",
       "s.txt:1: expected an action after the frame number (down, move, up, key, keydown, keyup, text, dt, setting, "
       "level, reached)"},
      {"0 down 1 10\n", "s.txt:1: down needs X Y screen pixels or @name, got '10'"},
      {"0 down 1 10 abc\n", "s.txt:1: down needs X Y screen pixels or @name, got '10 abc'"},
      {"0 down 1 1 2 3\n", "s.txt:1: unexpected '3' after the coordinates"},
      {"0 down 99 1 2\n", "s.txt:1: down needs a pointer id 0..31, got '99'"},
      {"0 down 1 @\n", "s.txt:1: down @ needs the name of a UI object"},
      {"0 up 1 5 5\n", "s.txt:1: up 1 without a down"},
      {"0 down 1 5 5\n1 down 1 5 5\n", "s.txt:2: down 1 while that pointer is already down"},
      {"0 move 2 5 5\n", "s.txt:1: move 2: a finger moves only while down"},
      {"# ok\n\n0 key Banana\n", "s.txt:3: unknown key 'Banana'"},
      {"0 key\n", "s.txt:1: key needs a key name"},
      {"0 keyup R\n", "s.txt:1: keyup R without a keydown"},
      {"5 setting touchDrive 1\n", "s.txt:1: a setting is given at frame 0, not 5"},
      {"0 setting\n", "s.txt:1: setting needs a name and 0 or 1"},
      {"0 setting touchDrive yes\n", "s.txt:1: setting touchDrive needs 0 or 1, got 'yes'"},
      {"0 setting touchDrive 1 2\n", "s.txt:1: unexpected '2' after the setting's value"},
      {"0 setting soundOn 1\n0 setting soundOn 0\n", "s.txt:2: a second value for setting soundOn"},
      {"4 level 3\n", "s.txt:1: level is given at frame 0, not 4"},
      {"0 level 0\n", "s.txt:1: level needs a level number from 1 to 2147483647, got '0'"},
      {"0 level three\n", "s.txt:1: level needs a level number from 1 to 2147483647, got 'three'"},
      {"0 reached 2147483648\n", "s.txt:1: reached needs a level number from 1 to 2147483647, got '2147483648'"},
      {"0 level 3 4\n", "s.txt:1: unexpected '4' after the level number"},
      {"0 level 3\n0 level 4\n", "s.txt:2: a second level line"},
      {"0 level 5\n0 reached 2\n", "s.txt:2: reached 2 is below the level the script starts on (5, line 1)"},
      {"0 key R\n0 reached 2\n", "s.txt:2: reached needs a level line: the level the script starts on"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, "s.txt", error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  EXPECT_FALSE(InputScript::Load("/nonexistent/dir/script.txt", error));
  EXPECT_EQ(error, "/nonexistent/dir/script.txt: cannot open the input script");
}

TEST(InputScriptTest, SettingsAtTheStartAreKeptInFileOrderApartFromTheEvents) {
  std::string error;
  auto script = InputScript::Parse("0 setting touchDrive 1\n0 setting soundOn 0\n0 key Space\n", "s.txt", error);
  ASSERT_TRUE(script) << error;
  // A vector of pairs makes the order part of the check: soundOn sorts before touchDrive, so
  // keeping the settings sorted by name would fail here.
  EXPECT_EQ(script->settings(), (std::vector<std::pair<std::string, bool>>{{"touchDrive", true}, {"soundOn", false}}));
  EXPECT_EQ(script->events().size(), 2u);  // the key's press and release only
}

// A recording states the level it began on and the furthest reached.
TEST(InputScriptTest, TheLevelAndTheReachAtTheStartAreKept) {
  std::string error;
  auto script = InputScript::Parse("0 level 17\n0 reached 30\n0 key Space\n", "s.txt", error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->startLevel(), 17);
  EXPECT_EQ(script->reachedLevel(), 30);
  EXPECT_EQ(script->events().size(), 2u);
  auto bare = InputScript::Parse("0 key Space\n", "s.txt", error);
  ASSERT_TRUE(bare) << error;
  // With neither line given both results test false, which a stated level cannot do, since the
  // parser refuses numbers below 1.
  EXPECT_FALSE(bare->startLevel());
  EXPECT_FALSE(bare->reachedLevel());
}

TEST(InputScriptTest, AScriptPlaysFrameByFrame) {
  Engine::Reset();
  const std::string path = ::testing::TempDir() + "/input_script_test.txt";
  {
    // The inner block closes the stream before Load opens the same path; otherwise the text could
    // still sit in the buffer.
    std::ofstream out(path);
    out << "# a drag with the mouse, then keys\n"
           "0 move 0 10 10   # hover\n"
           "1 down 0 10 10\n"
           "2 move 0 40 10\n"
           "2 move 0 50 30\n"
           "3 up 0 50 30\n"
           "3 key Space\n"
           "5 keydown r\n"
           "6 keyup R\n";
  }
  std::string error;
  auto script = InputScript::Load(path, error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->lastFrame(), 6);
  InputModule::Get().PlayScript(*script);
  std::vector<std::string> seen;
  // The first Frame call after PlayScript plays script frame 0, and the loop runs one frame past
  // the script's last, 6, to see that nothing lingers.
  for (int frame = 0; frame <= 7; ++frame) {
    Engine::Get().Frame(1.0f / 60.0f);
    std::string s = std::to_string(frame) + ":";
    if (Input::GetMouseButtonDown(0)) s += " down";
    if (Input::GetMouseButton(0)) s += " held";
    if (Input::GetMouseButtonUp(0)) s += " up";
    // The axis is a tenth of the distance in pixels. On frame 2 the pointer goes from 10 to 40 to
    // 50, the axis reads 4.0 and dx prints as 40, so two moves in one frame add up.
    if (Input::GetAxis("Mouse X") != 0.0f)
      s += " dx=" + std::to_string(static_cast<int>(Input::GetAxis("Mouse X") * 10.0f));
    if (Input::GetKeyDown(KeyCode::Space)) s += " space";
    if (Input::GetKey(KeyCode::R)) s += " R";
    seen.push_back(s);
  }
  // A release frame no longer counts as held: frame 3 has up without held, and frame 6 has no R.
  // The r and R in the script name the same key.
  EXPECT_EQ(seen, (std::vector<std::string>{"0: dx=10", "1: down held", "2: held dx=40", "3: up space", "4:", "5: R",
                                            "6:", "7:"}));
  EXPECT_FALSE(InputModule::Get().scriptRunning());
  std::remove(path.c_str());
  Engine::Reset();
}

TEST(InputScriptTest, BadInputIsQuotedShortAndEscaped) {
  struct Case {
    std::string text, error;
  };
  // Ten megabytes in one word: the message may quote just its first 40 characters and an ellipsis,
  // and must stay under 200 in total.
  const std::string huge(10 << 20, 'z');
  const Case cases[] = {
      {"99999999999999999 key R\n",
       "s.txt:1: frame 99999999999999999 is past the last frame a script may use (1000000000)"},
      {"1000000001 down 1 5 5\n", "s.txt:1: frame 1000000001 is past the last frame a script may use (1000000000)"},
      {"0 " + huge + " 1 1 1\n", "s.txt:1: unknown action '" + std::string(40, 'z') +
                                     "...' (expected down, move, up, "
                                     "key, keydown, keyup, text, dt, setting, level or reached)"},
      {"0 key \x01\xff\\\n", "s.txt:1: unknown key '\\x01\\xff\\\\'"},
      {"0 down 1 " + huge + " 5\n",
       "s.txt:1: down needs X Y screen pixels or @name, got '" + std::string(40, 'z') + "...'"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, "s.txt", error)) << c.text.substr(0, 60);
    EXPECT_EQ(error, c.error);
    EXPECT_LT(error.size(), 200u);
  }
  // The last frame a script may use still plays, and a tap there ends a frame later.
  std::string error;
  auto last = InputScript::Parse("1000000000 key R\n", "s.txt", error);
  ASSERT_TRUE(last) << error;
  // lastFrame() can thus be one above kMaxFrame, because the release of the tap is an event of its
  // own.
  EXPECT_EQ(last->lastFrame(), InputScript::kMaxFrame + 1);
}

TEST(InputScriptTest, AByteOrderMarkAtTheStartIsSkipped) {
  std::string error;
  // The literal is split after \xBF because a hex escape swallows any hex digits that follow, and
  // the 0 of the frame number is one.
  auto script = InputScript::Parse(
      "\xEF\xBB\xBF"
      "0 key R\n",
      "s.txt", error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->events().size(), 2u);
  EXPECT_EQ(script->events()[0].key, KeyCode::R);
  // Anywhere else it is not a frame number.
  EXPECT_FALSE(
      InputScript::Parse("0 key R\n\xEF\xBB\xBF"
                         "1 key R\n",
                         "s.txt", error));
  EXPECT_EQ(error, "s.txt:2: expected a frame number (0 or more) first, got '\\xef\\xbb\\xbf1'");
}

TEST(InputScriptTest, OnlyARegularFileOfASaneSizeIsRead) {
  const std::string dir = ::testing::TempDir() + "/input_script_files";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/folder");
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
  { std::ofstream huge(dir + "/huge"); }
  std::filesystem::resize_file(dir + "/huge", InputScript::kMaxFileSize + 1);  // sparse: costs no disk
  struct Case {
    std::string path, error;
  };
  const Case cases[] = {
      {dir + "/folder", dir + "/folder: the input script is a folder, not a file"},
      {dir + "/fifo", dir + "/fifo: the input script is not a regular file"},  // no writer: must not block
      {"/dev/zero", "/dev/zero: the input script is not a regular file"},      // endless
      {dir + "/huge", dir + "/huge: the input script is larger than 64 MB"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Load(c.path, error)) << c.path;
    EXPECT_EQ(error, c.error);
  }
  std::filesystem::remove_all(dir);
}

// A lift aimed at a control that is hidden by then still lifts the finger,
// where it is, so it is not held down for the rest of the run.
TEST(InputScriptTest, AnUpOnAHiddenObjectLiftsThePointerWhereItIs) {
  Engine::Reset();
  bool shown = true;
  // The lambda reads shown by reference, so the test can hide the object in the middle of
  // playback. Without a position the script has no point to aim at.
  InputModule::Get().SetTargetResolver([&](const std::string& name) -> std::optional<Vector2> {
    if (name == "Grab" && shown) return Vector2{100, 200};
    return std::nullopt;
  });
  std::string error;
  auto script = InputScript::Parse("0 down 1 @Grab\n2 move 1 120 210\n4 up 1 @Grab\n", "tap.txt", error);
  ASSERT_TRUE(script) << error;
  InputModule::Get().PlayScript(*script);
  LogCapture log;
  for (int frame = 0; frame <= 3; ++frame) Engine::Get().Frame(1.0f / 60.0f);
  ASSERT_EQ(Input::touchCount(), 1);
  shown = false;  // the button hides before the lift
  Engine::Get().Frame(1.0f / 60.0f);
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_EQ(log.Errors()[0],
            "tap.txt:3: no active UI object named 'Grab' at frame 4; the pointer is lifted where it is");
  // The touch is still listed during the frame it ends in, with phase Ended, and is gone one frame
  // later.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // The position is that of the last move, not the (100, 200) where the object used to be.
  EXPECT_EQ(Input::GetTouch(0).position.x, 120);
  EXPECT_EQ(Input::GetTouch(0).position.y, 210);
  Engine::Get().Frame(1.0f / 60.0f);
  EXPECT_EQ(Input::touchCount(), 0);
  // The resolver refers to a local of this test, so it must go before the function returns.
  InputModule::Get().SetTargetResolver(nullptr);
  Engine::Reset();
}
