#pragma once
// Command-line flags of the game executable.
#include <optional>
#include <string>
#include <vector>

struct Flags {
  bool headless = false;
  bool fixedStep = false;  // fixed 1/60 s frames with a window too
  bool help = false;
  long frames = -1;  // run this many frames, then quit as a player would
  std::string dataDir;
  std::optional<int> level;                     // development override of the level to play
  bool controlTest = false;                     // development: open the control-test scene instead of the boot
  bool autoplay = false;                        // a bot plays the levels through the on-screen controls
  int windowWidth = 540, windowHeight = 960;    // --window WxH
  int screenWidth = 1080, screenHeight = 1920;  // --screen WxH: the headless virtual screen
  std::string screenshot;                       // PNG of the last frame drawn
  std::string script;                           // timed pointer and key events
  std::string record;                           // where to write the events received, as a script
  std::string dump;                             // development: the final poses of every body
  std::optional<int> renderQuality;             // --render-quality low|high (0, 1) for this run
  std::optional<int> renderScale;               // --render-scale PERCENT for this run
  std::string checkLevel;                       // a level file the bot plays headless, to prove it
  std::string edit;                             // open this level file in the level editor
  std::string levelCode;                        // play a level from its share code (kept in "My levels")
};

// One flag as the player reads about it. This list is the one source of
// --help and of the manual page (app/ManPage.h), in this order.
struct FlagDoc {
  const char* name;      // "--frames"
  const char* argument;  // what follows it ("N", "FILE"), or "" for a switch
  const char* text;      // what it does, one line
  bool developmentOnly;  // only development builds act on it
};
const std::vector<FlagDoc>& FlagDocs();
// What both add to a development-only flag's text.
inline constexpr const char* kDevelopmentOnly = " (development builds only)";

// Parses argv; on a bad flag returns nothing and sets error to one line.
std::optional<Flags> ParseFlags(const std::vector<std::string>& args, std::string& error);
// The --help text: a usage line, then each flag of FlagDocs() on its own line.
std::string FlagsUsage();
