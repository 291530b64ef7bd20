// Recording the input a run receives, in the script format, and the time
// steps a script may carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputScript.h"

TEST(InputRecordingTest, EveryAppliedEventIsKeptAsAScriptLineAndPlaysBackTheSame) {
  Engine::Reset();
  InputModule& input = InputModule::Get();
  std::vector<std::string> lines;
  input.StartRecording([&](const std::string& line) { lines.push_back(line); });

  input.RecordTimeStep(1.f / 30.f);
  input.QueuePointer(0, PointerAction::Move, {10.5f, 20.25f});  // hovering
  input.QueuePointer(2, PointerAction::Move, {1, 1});           // a finger not down: ignored
  Engine::Get().Frame(1.f / 30.f);
  input.QueuePointer(1, PointerAction::Down, {100, 200});
  input.QueuePointer(1, PointerAction::Down, {100, 200});  // already down: changes nothing
  input.QueueKey(KeyCode::Space, true);
  Engine::Get().Frame(1.f / 60.f);
  Engine::Get().Frame(1.f / 60.f);
  input.QueuePointer(1, PointerAction::Move, {110, 230});
  input.QueuePointer(1, PointerAction::Move, {120, 260});  // two moves in one frame stay two lines
  input.QueueKey(KeyCode::Space, false);
  input.QueueKey(KeyCode::Space, false);
  Engine::Get().Frame(1.f / 60.f);
  input.QueuePointer(1, PointerAction::Up, {120, 260});
  input.QueuePointer(1, PointerAction::Up, {120, 260});
  Engine::Get().Frame(1.f / 60.f);
  input.StopRecording();
  input.QueueKey(KeyCode::R, true);
  Engine::Get().Frame(1.f / 60.f);

  EXPECT_EQ(lines,
            (std::vector<std::string>{"0 dt 0.0333333351", "0 move 0 10.5 20.25", "1 down 1 100 200", "1 keydown Space",
                                      "3 move 1 110 230", "3 move 1 120 260", "3 keyup Space", "4 up 1 120 260"}));

  // The lines are a script that asks for the same: played back and recorded
  // again, they come out unchanged.
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::string error;
  auto script = InputScript::Parse(text, "recording", error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->TimeStepAt(0), 1.f / 30.f);
  EXPECT_FALSE(script->TimeStepAt(1));

  Engine::Reset();
  InputModule& again = InputModule::Get();
  std::vector<std::string> replayed;
  again.PlayScript(*script);
  again.StartRecording([&](const std::string& line) { replayed.push_back(line); });
  for (long frame = 0; frame <= 5; ++frame) {
    if (auto step = script->TimeStepAt(frame)) again.RecordTimeStep(*step);
    Engine::Get().Frame(1.f / 60.f);
  }
  EXPECT_EQ(replayed, lines);
  Engine::Reset();
}

// A step must be above 0 and at most 3600, with nothing after it and one per frame. The first
// seven scripts break one of these rules each and must fail with the exact message. For a repeated
// dt the message names the second line, not the first.
TEST(InputRecordingTest, TimeStepLinesAreCheckedLikeTheRest) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"0 dt\n", "s.txt:1: dt needs a time step in seconds (above 0, at most 3600), got ''"},
      {"0 dt 0\n", "s.txt:1: dt needs a time step in seconds (above 0, at most 3600), got '0'"},
      {"0 dt -0.1\n", "s.txt:1: dt needs a time step in seconds (above 0, at most 3600), got '-0.1'"},
      {"0 dt 4000\n", "s.txt:1: dt needs a time step in seconds (above 0, at most 3600), got '4000'"},
      {"0 dt nan\n", "s.txt:1: dt needs a time step in seconds (above 0, at most 3600), got 'nan'"},
      {"0 dt 0.02 x\n", "s.txt:1: unexpected 'x' after the time step"},
      {"4 dt 0.02\n4 dt 0.03\n", "s.txt:2: a second dt for frame 4"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, "s.txt", error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  // Also shows that a comment may follow the value and that a dt can share its frame with other
  // actions.
  auto script = InputScript::Parse("0 dt 0.02\n3 dt 0.05  # a slow frame\n3 key R\n", "s.txt", error);
  ASSERT_TRUE(script) << error;
  EXPECT_TRUE(script->hasTimeSteps());
  EXPECT_EQ(script->TimeStepAt(0), 0.02f);
  // A frame without a dt line gives an empty result, not 0 and not the previous step, so the
  // caller has to choose a step itself.
  EXPECT_FALSE(script->TimeStepAt(1));
  EXPECT_EQ(script->TimeStepAt(3), 0.05f);
  // The time steps are kept apart from the events. "key" counts twice because it stands for a
  // press and a release.
  EXPECT_EQ(script->events().size(), 2u);  // the key's press and release
}

// Typed text reaches the frame it is typed in (Input::inputString), and a
// recording keeps it as a text line that plays back the same bytes: quotes,
// a backslash, '#' (a comment otherwise), a line break and an emoji.
TEST(InputRecordingTest, TypedTextIsKeptAsATextLineAndPlaysBackTheSame) {
  Engine::Reset();
  InputModule& input = InputModule::Get();
  std::vector<std::string> lines;
  input.StartRecording([&](const std::string& line) { lines.push_back(line); });
  const std::string typed = "Say \"hi\" \\ #1\n\xF0\x9F\x98\x80";
  input.QueueText("Say ");
  input.QueueText(typed.substr(4));
  Engine::Get().Frame(1.f / 60.f);
  EXPECT_EQ(Input::inputString(), typed);
  Engine::Get().Frame(1.f / 60.f);
  EXPECT_EQ(Input::inputString(), "");
  input.StopRecording();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "0 text \"\\\"hi\\\" \\\\ \\x231\\x0A\xF0\x9F\x98\x80\"");

  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::string error;
  auto script = InputScript::Parse(text, "recording", error);
  ASSERT_TRUE(script) << error;
  Engine::Reset();
  InputModule::Get().PlayScript(*script);
  Engine::Get().Frame(1.f / 60.f);
  EXPECT_EQ(Input::inputString(), typed);
  Engine::Reset();
}
