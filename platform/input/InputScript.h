#pragma once
// Scripted input: a text file of pointer and key events, one a line,
//
//   FRAME ACTION ARGS      # comment
//
//   down ID X Y    pointer ID goes down at screen pixel (X, Y)
//   move ID X Y    pointer ID moves there
//   up   ID X Y    pointer ID goes up there
//   down ID @name  (also move/up) at the centre of the UI object named
//                  'name' (the rest of the line), found at that frame
//   key NAME       key NAME pressed this frame and released the next
//   keydown NAME / keyup NAME   hold and release a key
//   text "TEXT"    text typed (UTF-8) in double quotes; \" \\ and \xNN
//                  (a byte: \x23 for '#', which otherwise starts a comment)
//   dt SECONDS     the time step of that frame, as a window measured it (a
//                  recording made in a window keeps them; the engine caps
//                  long ones itself; frames without one use the run's own)
//   setting NAME 0|1   (frame 0 only) a player's setting the run is played
//                  with: a recording states the settings it began with, so
//                  its replay makes the same choices; the replay keeps them
//                  for itself and saves none of them
//   level N        (frame 0 only) the level the run starts on, and
//   reached N      (frame 0 only) the furthest level reached (the level
//                  select offers 1 ... N): a recording states where it began,
//                  so its replay plays the same levels whatever the replaying
//                  player has reached; the replay saves none of its progress
//
// FRAME counts the frames run since the script started (0 = the first).
// Frames must not decrease from one line to the next. Pointer 0 is the mouse
// (a 'move 0' without 'down' is the mouse moving with no button held);
// pointers 1 and up are fingers. Coordinates are pixels from the bottom-left
// corner. '#' starts a comment; blank lines are skipped.
//
// A malformed line is an error naming the file and line, quoting at most a
// short excerpt of it: nothing is loaded. A UTF-8 byte-order mark at the
// start is skipped. Only regular files of at most kMaxFileSize are read.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/math/Vector2.h"

struct ScriptEvent {
  enum class Action { Down, Move, Up, KeyDown, KeyUp, Text };
  long frame = 0;
  Action action = Action::Down;
  int pointerId = 0;
  Vector2 position;
  std::string target;  // named-target form: the UI object's name
  KeyCode key = KeyCode::None;
  std::string text;  // Text: what is typed
  int line = 0;
};

class InputScript {
 public:
  // Largest pointer id a script may use.
  static constexpr int kMaxPointerId = 31;
  // Largest frame number (about 190 days at 60 frames a second).
  static constexpr long kMaxFrame = 1000000000;
  // Largest script file: far beyond any hand-written or recorded one.
  static constexpr size_t kMaxFileSize = 64u << 20;
  // Largest level number (the game's largest int).
  static constexpr long long kMaxLevel = 2147483647;
  // Longest excerpt of the script an error quotes.
  static constexpr size_t kMaxExcerpt = 40;

  // `text` quoted for an error line: control and non-ASCII bytes escaped
  // (\n, \xNN), cut to kMaxExcerpt characters with "..." after.
  static std::string Excerpt(std::string_view text);
  // Text as a script's text line gives it: in double quotes, with '"', '\\',
  // '#' and control bytes escaped (\xNN).
  static std::string QuotedText(std::string_view text);
  // Longest text of one line.
  static constexpr size_t kMaxText = 4096;

  static std::optional<InputScript> Load(const std::string& path, std::string& error);
  // sourceName is what errors call the file.
  static std::optional<InputScript> Parse(std::string_view text, const std::string& sourceName, std::string& error);

  const std::string& source() const { return source_; }
  // In playing order (by frame, then by line).
  const std::vector<ScriptEvent>& events() const { return events_; }
  long lastFrame() const { return events_.empty() ? -1 : events_.back().frame; }
  // The recorded time step of `frame`, if the script gives one.
  std::optional<float> TimeStepAt(long frame) const;
  bool hasTimeSteps() const { return !timeSteps_.empty(); }
  // The settings the script is played with, by name, in file order.
  const std::vector<std::pair<std::string, bool>>& settings() const { return settings_; }
  // The line of the script that gives the setting `name` (0: none does).
  int LineOfSetting(const std::string& name) const;
  // The level the script starts on and the furthest reached, when it says.
  std::optional<int> startLevel() const { return startLevel_; }
  std::optional<int> reachedLevel() const { return reachedLevel_; }

 private:
  std::string source_;
  std::vector<ScriptEvent> events_;
  std::vector<std::pair<long, float>> timeSteps_;  // by frame, increasing
  std::vector<std::pair<std::string, bool>> settings_;
  std::vector<int> settingLines_;  // settings_'s lines, in the same order
  std::optional<int> startLevel_, reachedLevel_;
};
