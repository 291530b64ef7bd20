#include <gtest/gtest.h>

#include <cstdio>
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
  const Case cases[] = {
      {"0 down 1 10 20\nx down 1 1 1\n", "s.txt:2: expected a frame number (0 or more) first, got 'x'"},
      {"-1 down 0 1 1\n", "s.txt:1: expected a frame number (0 or more) first, got '-1'"},
      {"3 key R\n1 key R\n", "s.txt:2: frame 1 comes after frame 3; frames must not decrease"},
      {"0 tap 1 1 1\n", "s.txt:1: unknown action 'tap' (expected down, move, up, key, keydown or keyup)"},
      {"0\n", "s.txt:1: expected an action after the frame number (down, move, up, key, keydown, keyup)"},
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

TEST(InputScriptTest, AScriptPlaysFrameByFrame) {
  Engine::Reset();
  const std::string path = ::testing::TempDir() + "/input_script_test.txt";
  {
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
  for (int frame = 0; frame <= 7; ++frame) {
    Engine::Get().Frame(1.0f / 60.0f);
    std::string s = std::to_string(frame) + ":";
    if (Input::GetMouseButtonDown(0)) s += " down";
    if (Input::GetMouseButton(0)) s += " held";
    if (Input::GetMouseButtonUp(0)) s += " up";
    if (Input::GetAxis("Mouse X") != 0.0f)
      s += " dx=" + std::to_string(static_cast<int>(Input::GetAxis("Mouse X") * 10.0f));
    if (Input::GetKeyDown(KeyCode::Space)) s += " space";
    if (Input::GetKey(KeyCode::R)) s += " R";
    seen.push_back(s);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"0: dx=10", "1: down held", "2: held dx=40", "3: up space", "4:", "5: R",
                                            "6:", "7:"}));
  EXPECT_FALSE(InputModule::Get().scriptRunning());
  std::remove(path.c_str());
  Engine::Reset();
}
