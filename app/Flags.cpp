/*
 * Turns command-line arguments into a Flags value and builds the help text from a static table.
 * ParseFlags walks the arguments once, left to right; a flag that takes a value consumes the
 * argument after it, and numbers and sizes go through two strict helpers. The first bad argument
 * ends the parse with a line in error and no Flags. The table is not consulted while parsing, so a
 * new flag has to be added both there and in the chain of comparisons.
 */
#include "app/Flags.h"

#include <algorithm>
#include <charconv>

namespace {
// Succeeds only when the whole text is one decimal number that fits a long: "12" and "-3" pass,
// while "", "+5", " 5" and "12x" fail. After "12x" out already holds 12, so its value means
// nothing once this returns false.
bool ParseLong(const std::string& text, long& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

// "WxH" with both sides in 1 .. 16384.
bool ParseSize(const std::string& text, int& w, int& h) {
  // Splits at the first x: "540x960" gives "540" and "960", while "1x2x3" leaves "2x3" for the
  // height, which ParseLong rejects.
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  long lw = 0, lh = 0;
  if (!ParseLong(text.substr(0, x), lw) || !ParseLong(text.substr(x + 1), lh)) return false;
  if (lw < 1 || lh < 1 || lw > 16384 || lh > 16384) return false;
  // Written only after both sides pass, so a bad size leaves the caller's values as they were. The
  // range check makes the narrowing to int lossless.
  w = static_cast<int>(lw);
  h = static_cast<int>(lh);
  return true;
}
}  // namespace

const std::vector<FlagDoc>& FlagDocs() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<FlagDoc> docs = {
      {"--headless", "", "run without a window (fixed 1/60 s frames)", false},
      {"--fixed-step", "", "fixed 1/60 s frames in a window too (reproducible runs)", false},
      {"--frames", "N", "run N frames, then quit as a player closing the game would", false},
      {"--data-dir", "DIR", "where saved progress and analytics go (default: XDG data home)", false},
      {"--level", "N", "play level N", true},
      {"--control-test", "", "try the touch controls on their own", true},
      {"--autoplay", "", "a bot plays the levels through the on-screen controls", false},
      {"--window", "WxH", "window size in pixels (default 540x960)", false},
      {"--screen", "WxH", "virtual screen of a headless run (default 1080x1920)", false},
      {"--script", "FILE", "play timed pointer and key events from FILE", false},
      {"--screenshot", "FILE", "write the last frame drawn as a PNG", false},
      {"--render-quality", "QUALITY", "draw at low or high quality this run (not saved)", false},
      {"--render-scale", "PERCENT", "draw the 3D scene at 50 to 100 percent of the window's sides this run (not saved)",
       false},
      {"--record", "FILE", "write every pointer and key event received to FILE, as a script", false},
      {"--dump", "FILE", "write the final pose of every rigid body", true},
      {"--check-level", "FILE", "the bot plays the level file headless: exit 0 when won, 1 when not, 2 when it is bad",
       false},
      {"--edit", "FILE", "open a level file in the level editor (a new level when there is none)", false},
      {"--level-code", "CODE", "play a level from its share code (it joins \"My levels\")", false},
      {"--help", "", "list the flags and exit", false},
  };
  return docs;
}

std::string FlagsUsage() {
  std::string usage = "usage: cranetruck [options]\n";
  for (const FlagDoc& flag : FlagDocs()) {
    std::string left = std::string("  ") + flag.name;
    if (*flag.argument) left += std::string(" ") + flag.argument;
    // Pads to 20 columns, or to one space past the text when that is longer: "  --headless" grows
    // from 12 characters to 20, "  --render-quality QUALITY" from 26 to 27. The text after it
    // therefore never touches the flag.
    left.resize(std::max<size_t>(left.size() + 1, 20), ' ');
    usage += left + flag.text + (flag.developmentOnly ? kDevelopmentOnly : "") + "\n";
  }
  return usage;
}

std::optional<Flags> ParseFlags(const std::vector<std::string>& args, std::string& error) {
  Flags f;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Returns the argument after the current flag and moves i onto it, so the loop does not read
    // it again as a flag. It is taken whatever it looks like: "--script --headless" names a file
    // "--headless". With no argument left it sets error and returns null, and the caller gives up
    // at once.
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = "cranetruck: " + a + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--headless") {
      f.headless = true;
    } else if (a == "--fixed-step") {
      f.fixedStep = true;
    } else if (a == "--help" || a == "-h") {
      // Only noted here: parsing goes on, so a bad flag after --help still ends in an error
      // instead of the help text.
      f.help = true;
    } else if (a == "--control-test") {
      f.controlTest = true;
    } else if (a == "--autoplay") {
      f.autoplay = true;
    } else if (a == "--frames") {
      const std::string* v = value("a number of frames");
      if (!v) return std::nullopt;
      // Parsed straight into the field, since a rejected value is dropped together with f. 0 is a
      // real budget; the default of -1 stands for no limit.
      if (!ParseLong(*v, f.frames) || f.frames < 0) {
        error = "cranetruck: --frames needs a number of frames (0 or more), got '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--data-dir") {
      const std::string* v = value("a directory");
      if (!v) return std::nullopt;
      // main takes an empty dataDir to mean that the flag was not given, so an empty value is
      // refused instead of quietly choosing the default folder. The file flags below do the same
      // for their fields.
      if (v->empty()) {
        error = "cranetruck: --data-dir needs a directory, got an empty string";
        return std::nullopt;
      }
      f.dataDir = *v;
    } else if (a == "--level") {
      const std::string* v = value("a level number");
      if (!v) return std::nullopt;
      long n = 0;
      // The upper bound also keeps the cast to int below lossless.
      if (!ParseLong(*v, n) || n < 1 || n > 100000) {
        error = "cranetruck: --level needs a level number (1 or more), got '" + *v + "'";
        return std::nullopt;
      }
      f.level = static_cast<int>(n);
    } else if (a == "--render-quality") {
      const std::string* v = value("low or high");
      if (!v) return std::nullopt;
      if (*v != "low" && *v != "high") {
        error = "cranetruck: --render-quality needs low or high, got '" + *v + "'";
        return std::nullopt;
      }
      // The optional stays empty without the flag, which lets main tell an explicit low (0) from
      // no choice at all.
      f.renderQuality = *v == "high" ? 1 : 0;
    } else if (a == "--render-scale") {
      const std::string* v = value("a percent");
      if (!v) return std::nullopt;
      long n = 0;
      if (!ParseLong(*v, n) || n < 50 || n > 100) {
        error = "cranetruck: --render-scale needs a percent from 50 to 100, got '" + *v + "'";
        return std::nullopt;
      }
      f.renderScale = static_cast<int>(n);
    } else if (a == "--window" || a == "--screen") {
      const std::string* v = value("a size WxH");
      if (!v) return std::nullopt;
      // The references pick the pair of fields that ParseSize fills; the other pair keeps its
      // values.
      int& w = a == "--window" ? f.windowWidth : f.screenWidth;
      int& h = a == "--window" ? f.windowHeight : f.screenHeight;
      if (!ParseSize(*v, w, h)) {
        error = "cranetruck: " + a + " needs a size WxH such as 540x960, got '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--record" || a == "--dump") {
      const std::string* v = value("a file");
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "cranetruck: " + a + " needs a file, got an empty string";
        return std::nullopt;
      }
      (a == "--record" ? f.record : f.dump) = *v;
    } else if (a == "--check-level") {
      const std::string* v = value("a level file");
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "cranetruck: --check-level needs a level file, got an empty string";
        return std::nullopt;
      }
      f.checkLevel = *v;
    } else if (a == "--edit" || a == "--level-code") {
      const std::string* v = value(a == "--edit" ? "a level file" : "a level's share code");
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "cranetruck: " + a + " needs " + (a == "--edit" ? "a level file" : "a level's share code") +
                ", got an empty string";
        return std::nullopt;
      }
      (a == "--edit" ? f.edit : f.levelCode) = *v;
    } else if (a == "--script" || a == "--screenshot") {
      const std::string* v = value("a file");
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "cranetruck: " + a + " needs a file, got an empty string";
        return std::nullopt;
      }
      (a == "--script" ? f.script : f.screenshot) = *v;
    } else {
      error = "cranetruck: unknown flag '" + a + "' (see --help)";
      return std::nullopt;
    }
  }
  // A repeated flag is no error, the later value wins: "--frames 10 --frames 20" gives 20.
  return f;
}
