/*
 * Turns the text of an input script into a checked, frame-ordered list of events, plus the time
 * steps, settings and levels a run is replayed with. Load reads a regular file into memory under a
 * size cap and hands the text to Parse, which walks it line by line, peeling words off the front
 * of each line. Parse tracks which pointers and keys are held, so a release without a press is
 * refused before anything plays. The first error ends the parse with an empty result and a
 * message, so a caller gets a whole script or none.
 */
#include "platform/input/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>

namespace {
// Dropping '\r' as well as blanks lets files with Windows line ends parse, since lines are split
// at '\n' alone.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits off the next blank-separated word.
std::string_view NextWord(std::string_view& s) {
  // An empty result means no word is left, which callers report as a missing argument. The
  // remainder keeps its leading blank, so the next call has to trim again.
  s = Trim(s);
  size_t end = s.find_first_of(" \t");
  std::string_view word = s.substr(0, end);
  s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
  return word;
}

// Read as 64 bits and held to long's range, so a number too large for a
// 32-bit long (wasm) is still a number, one past any bound the callers set.
bool ParseLong(std::string_view text, long& out) {
  long long value = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole word must be consumed: "12x" fails instead of reading as 12. A number beyond 64 bits
  // sets ec and fails too, so only values that fit are clamped below.
  if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return false;
  out = static_cast<long>(
      std::clamp<long long>(value, std::numeric_limits<long>::min(), std::numeric_limits<long>::max()));
  return true;
}

// A level number: read as 64 bits, so one past the largest int is refused
// where long is 32 bits too (wasm).
bool ParseLevel(std::string_view text, long long& out) {
  // ParseLong would not do here: with a 32-bit long it clamps 2147483648 to 2147483647, which
  // equals kMaxLevel and would pass as a valid level.
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

bool ParseFloat(std::string_view text, float& out) {
#if defined(__cpp_lib_to_chars)
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars also accepts "inf" and "nan", so the finite check keeps them out of coordinates and
  // time steps.
  return !text.empty() && ec == std::errc() && p == text.data() + text.size() && std::isfinite(out);
#else
  // Libraries without floating-point from_chars (libc++ 13): strtof, held to
  // the same text from_chars takes (no spaces, no '+', no hexadecimal).
  if (text.empty() || text.size() > 64 || text.front() == '+' ||
      std::isspace(static_cast<unsigned char>(text.front())) || text.find_first_of("xX") != std::string_view::npos)
    return false;
  // strtof needs a terminating zero, and a string_view into the middle of the script has none,
  // hence the copy.
  const std::string copy(text);
  char* end = nullptr;
  // strtof leaves errno alone on success, so an old ERANGE would otherwise refuse a good number.
  errno = 0;
  const float value = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return false;
  out = value;
  return true;
#endif
}
}  // namespace

std::string InputScript::Excerpt(std::string_view text) {
  std::string out;
  size_t shown = 0;
  for (unsigned char c : text) {
    // The limit counts source bytes, not output characters: 40 bytes come back whole, a 41st
    // becomes "...". An escaped byte can take four characters, so the result may be longer than
    // kMaxExcerpt.
    if (shown == kMaxExcerpt) return out + "...";
    ++shown;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c >= 0x7f) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = path + ": " + why;
    return std::nullopt;
  };
  // Never blocks on a FIFO, never reads a device: only a regular file is read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail("cannot open the input script");
  struct stat st {};
  // The check uses the open descriptor, not the path, so it describes the very file that is read
  // below even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    return fail(folder ? "the input script is a folder, not a file" : "the input script is not a regular file");
  }
  // Closes the descriptor itself, so it may only be called while fd is open and its result must be
  // returned at once.
  auto tooLarge = [&] {
    ::close(fd);
    return fail("the input script is larger than " + std::to_string(kMaxFileSize >> 20) + " MB");
  };
  if (static_cast<unsigned long long>(st.st_size) > kMaxFileSize) return tooLarge();
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data arrived; nothing is lost by trying again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return fail(std::string("cannot read the input script (") + std::strerror(errno) + ")");
    }
    if (n == 0) break;
    // Tested before appending, so text never exceeds kMaxFileSize whatever size fstat reported.
    if (text.size() + static_cast<size_t>(n) > kMaxFileSize) return tooLarge();  // it grew while read
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return Parse(text, path, error);
}

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& sourceName,
                                              std::string& error) {
  InputScript script;
  script.source_ = sourceName;
  std::vector<ScriptEvent> events;
  // Pointers and keys held as of the line being parsed. They follow file order, which matches
  // playing order because frames may not decrease.
  std::set<int> pointersDown;
  std::set<KeyCode> keysDown;
  long lastFrame = 0;
  int lineNumber = 0;
  int levelLine = 0, reachedLine = 0;
  // Reads lineNumber by reference at the time of the call, so checks made after the loop must
  // first set it to the line they blame.
  auto fail = [&](const std::string& message) {
    error = sourceName + ":" + std::to_string(lineNumber) + ": " + message;
    return std::nullopt;
  };
  // A byte-order mark, as some editors write, is not part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  while (!text.empty()) {
    ++lineNumber;
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    // The cut comes before the action is known, so a '#' ends the line even inside a quoted text
    // or an @name; quoted text has to spell it \x23.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;

    ScriptEvent e;
    e.line = lineNumber;
    std::string_view frameWord = NextWord(line);
    if (!ParseLong(frameWord, e.frame) || e.frame < 0)
      return fail("expected a frame number (0 or more) first, got '" + Excerpt(frameWord) + "'");
    if (e.frame > kMaxFrame)
      return fail("frame " + Excerpt(frameWord) + " is past the last frame a script may use (" +
                  std::to_string(kMaxFrame) + ")");
    // Equal frames are allowed: several lines may share a frame and then play in file order.
    if (e.frame < lastFrame)
      return fail("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame) +
                  "; frames must not decrease");
    lastFrame = e.frame;

    std::string action(NextWord(line));
    if (action == "dt") {
      std::string_view stepWord = NextWord(line);
      float step = 0;
      if (!ParseFloat(stepWord, step) || step <= 0 || step > 3600)
        return fail("dt needs a time step in seconds (above 0, at most 3600), got '" + std::string(stepWord) + "'");
      if (!Trim(line).empty()) return fail("unexpected '" + std::string(Trim(line)) + "' after the time step");
      // Comparing with the last entry is enough, because frames never decrease and a repeat can
      // only be adjacent. This keeps timeSteps_ strictly increasing, which the binary search in
      // TimeStepAt relies on.
      if (!script.timeSteps_.empty() && script.timeSteps_.back().first == e.frame)
        return fail("a second dt for frame " + std::to_string(e.frame));
      script.timeSteps_.emplace_back(e.frame, step);
      continue;
    }
    if (action == "setting") {
      std::string_view name = NextWord(line);
      std::string_view valueWord = NextWord(line);
      if (e.frame != 0) return fail("a setting is given at frame 0, not " + std::to_string(e.frame));
      if (name.empty()) return fail("setting needs a name and 0 or 1");
      if (valueWord != "0" && valueWord != "1")
        return fail("setting " + Excerpt(name) + " needs 0 or 1, got '" + Excerpt(valueWord) + "'");
      if (!Trim(line).empty()) return fail("unexpected '" + Excerpt(Trim(line)) + "' after the setting's value");
      for (const auto& [known, value] : script.settings_)
        if (known == name) return fail("a second value for setting " + Excerpt(name));
      script.settings_.emplace_back(std::string(name), valueWord == "1");
      // Must be pushed together with settings_: LineOfSetting pairs the two vectors by index.
      script.settingLines_.push_back(lineNumber);
      continue;
    }
    if (action == "level" || action == "reached") {
      // Where a recorded run began: the level it played first, and the
      // furthest level reached (what its level select offered).
      std::string_view word = NextWord(line);
      long long value = 0;
      if (e.frame != 0) return fail(action + " is given at frame 0, not " + std::to_string(e.frame));
      if (!ParseLevel(word, value) || value < 1 || value > kMaxLevel)
        return fail(action + " needs a level number from 1 to " + std::to_string(kMaxLevel) + ", got '" +
                    Excerpt(word) + "'");
      if (!Trim(line).empty()) return fail("unexpected '" + Excerpt(Trim(line)) + "' after the level number");
      // Both actions share the checks above and differ only in the slot filled; a slot that
      // already holds a value means a repeated line.
      std::optional<int>& slot = action == "level" ? script.startLevel_ : script.reachedLevel_;
      if (slot) return fail("a second " + action + " line");
      slot = static_cast<int>(value);
      (action == "level" ? levelLine : reachedLine) = lineNumber;
      continue;
    }
    if (action == "text") {
      std::string_view rest = Trim(line);
      if (rest.size() < 2 || rest.front() != '"')
        return fail("text needs the text in double quotes, got '" + Excerpt(rest) + "'");
      std::string typed;
      size_t i = 1;
      bool closed = false;
      for (; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '"') {
          closed = true;
          // Steps past the quote so that rest.substr(i) is just what follows it. With the quote
          // last, i equals the size and substr gives an empty view.
          ++i;
          break;
        }
        if (c != '\\') {
          typed += c;
          continue;
        }
        // A backslash as the last character leaves closed false, so it is reported as a missing
        // closing quote.
        if (++i >= rest.size()) break;
        if (rest[i] == '"' || rest[i] == '\\') {
          typed += rest[i];
        } else if (rest[i] == 'x' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
          // For \x23, i stands on the 'x' and "23" in base 16 gives 35, the byte for '#'. Skipping
          // two digits here leaves the loop's own step to pass the last one.
          typed += static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16));
          i += 2;
        } else {
          return fail("text: unknown escape '\\" + Excerpt(rest.substr(i, 1)) + "' (\\\", \\\\ or \\xNN)");
        }
      }
      if (!closed) return fail("text: the closing quote is missing");
      if (!Trim(rest.substr(i)).empty())
        return fail("unexpected '" + Excerpt(Trim(rest.substr(i))) + "' after the text");
      if (typed.empty()) return fail("text: nothing to type");
      // Counts bytes after unescaping, so \x23 weighs one byte, not four.
      if (typed.size() > kMaxText) return fail("text: longer than " + std::to_string(kMaxText) + " bytes");
      e.action = ScriptEvent::Action::Text;
      e.text = std::move(typed);
      events.push_back(std::move(e));
      continue;
    }
    if (action == "key" || action == "keydown" || action == "keyup") {
      std::string_view name = NextWord(line);
      if (name.empty()) return fail(action + " needs a key name");
      if (!Trim(line).empty()) return fail("unexpected '" + Excerpt(Trim(line)) + "' after the key name");
      auto key = KeyCodeFromName(name);
      if (!key || *key == KeyCode::None) return fail("unknown key '" + Excerpt(name) + "'");
      e.key = *key;
      if (action == "keyup") {
        if (!keysDown.erase(e.key)) return fail("keyup " + std::string(name) + " without a keydown");
        e.action = ScriptEvent::Action::KeyUp;
        events.push_back(e);
      } else if (action == "keydown") {
        if (!keysDown.insert(e.key).second) return fail("keydown " + std::string(name) + " while it is held");
        e.action = ScriptEvent::Action::KeyDown;
        events.push_back(e);
      } else {
        // A tap brings its own release, which would lift a key that an earlier keydown still
        // holds.
        if (keysDown.count(e.key)) return fail("key " + std::string(name) + " while it is held");
        e.action = ScriptEvent::Action::KeyDown;
        events.push_back(e);
        e.action = ScriptEvent::Action::KeyUp;
        // Only this event's frame moves on; lastFrame stays, so the next line may still use the
        // tap's own frame.
        ++e.frame;  // a tap: released the next frame
        events.push_back(e);
      }
      continue;
    }

    if (action == "down")
      e.action = ScriptEvent::Action::Down;
    else if (action == "move")
      e.action = ScriptEvent::Action::Move;
    else if (action == "up")
      e.action = ScriptEvent::Action::Up;
    else if (action.empty())
      return fail(
          "expected an action after the frame number (down, move, up, key, keydown, keyup, text, dt, setting, level, "
          "reached)");
    else
      return fail("unknown action '" + Excerpt(action) +
                  "' (expected down, move, up, key, keydown, keyup, text, dt, setting, level or reached)");

    std::string_view idWord = NextWord(line);
    long id = 0;
    if (!ParseLong(idWord, id) || id < 0 || id > kMaxPointerId)
      return fail(action + " needs a pointer id 0.." + std::to_string(kMaxPointerId) + ", got '" + Excerpt(idWord) +
                  "'");
    e.pointerId = static_cast<int>(id);
    // Kept apart from line, which the coordinate parsing eats, so the error can quote both words.
    // For a target it is the rest of the line, so names may contain blanks.
    std::string_view rest = Trim(line);
    if (!rest.empty() && rest.front() == '@') {
      e.target = std::string(Trim(rest.substr(1)));
      if (e.target.empty()) return fail(action + " @ needs the name of a UI object");
    } else {
      std::string_view xWord = NextWord(line), yWord = NextWord(line);
      if (!ParseFloat(xWord, e.position.x) || !ParseFloat(yWord, e.position.y))
        return fail(action + " needs X Y screen pixels or @name, got '" + Excerpt(rest) + "'");
      if (!Trim(line).empty()) return fail("unexpected '" + Excerpt(Trim(line)) + "' after the coordinates");
    }

    bool held = pointersDown.count(e.pointerId) > 0;
    if (e.action == ScriptEvent::Action::Down) {
      if (held) return fail("down " + std::to_string(e.pointerId) + " while that pointer is already down");
      pointersDown.insert(e.pointerId);
    } else if (e.action == ScriptEvent::Action::Up) {
      if (!held) return fail("up " + std::to_string(e.pointerId) + " without a down");
      pointersDown.erase(e.pointerId);
    } else if (!held && e.pointerId != 0) {
      // Pointer 0 is exempt because the mouse may hover with no button held.
      return fail("move " + std::to_string(e.pointerId) + ": a finger moves only while down");
    }
    events.push_back(e);
  }

  // Taps add their release a frame later: keep frame order, then file order.
  if (script.reachedLevel_ && !script.startLevel_) {
    // These checks wait until the whole file is read, as level and reached may come in either
    // order; the error is pointed back at the reached line.
    lineNumber = reachedLine;
    return fail("reached needs a level line: the level the script starts on");
  }
  if (script.startLevel_ && script.reachedLevel_ && *script.reachedLevel_ < *script.startLevel_) {
    lineNumber = reachedLine;
    return fail("reached " + std::to_string(*script.reachedLevel_) + " is below the level the script starts on (" +
                std::to_string(*script.startLevel_) + ", line " + std::to_string(levelLine) + ")");
  }
  // For "5 key" followed by "5 down", the list holds press 5, release 6, down 5; sorting gives
  // press 5, down 5, release 6. Stability keeps events of one frame in file order.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  script.events_ = std::move(events);
  return script;
}

std::string InputScript::QuotedText(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      // Bytes from 0x80 up pass unchanged, so UTF-8 stays readable. A newline becomes \x0A, since
      // a raw one would split the line when Parse reads it back.
      out += c;
    } else if (c == '#' || b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::optional<float> InputScript::TimeStepAt(long frame) const {
  auto it = std::lower_bound(timeSteps_.begin(), timeSteps_.end(), frame,
                             [](const std::pair<long, float>& s, long f) { return s.first < f; });
  // lower_bound finds the first step at or after the frame: with steps at 5 and 9, asking for 7
  // lands on 9, which is not a match, so nothing is returned.
  if (it == timeSteps_.end() || it->first != frame) return std::nullopt;
  return it->second;
}

int InputScript::LineOfSetting(const std::string& name) const {
  for (size_t i = 0; i < settings_.size(); ++i)
    if (settings_[i].first == name) return settingLines_[i];
  // Zero cannot be mistaken for a real line, as Parse numbers lines from 1.
  return 0;
}
