/*
 * Assembles a roff manual page as one string, section by section in a fixed order. Running text
 * passes through RoffEscape, by way of Paragraphs for the description and Item for the tagged
 * entries, while the macro lines are written as roff already and must not be escaped again. The
 * options come from FlagDocs, with the same suffix for development-only flags as in FlagsUsage.
 */
#include "app/ManPage.h"

#include "app/Flags.h"

std::string RoffEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      // A dot or quote is special only at the start of a line, so the zero-width \& goes in just
      // there: ".corrupt" becomes "\&.corrupt", while "prefs.json" stays as it is. The start of
      // the text counts as the start of a line.
      if ((c == '.' || c == '\'') && (out.empty() || out.back() == '\n')) out += "\\&";
      out += c;
    }
  }
  return out;
}

namespace {
std::string Paragraphs(std::initializer_list<const char*> paragraphs) {
  std::string out;
  bool first = true;
  for (const char* p : paragraphs) {
    // The section heading already opens the first paragraph, so .PP goes only between paragraphs.
    if (!first) out += ".PP\n";
    // The newline lets the next macro begin its own line, the only place roff recognises it.
    out += RoffEscape(p) + "\n";
    first = false;
  }
  return out;
}

// A tagged paragraph: the tag in bold (its argument in italics), then text.
std::string Item(const std::string& tag, const std::string& argument, const std::string& text) {
  std::string out = ".TP\n.B " + RoffEscape(tag) + "\n";
  // Replaces the plain form built above. .BI alternates bold and italic and joins its arguments
  // without a space, so the blank sits inside the quotes: --frames with N gives .BI "\-\-frames "
  // N.
  if (!argument.empty()) out = ".TP\n.BI \"" + RoffEscape(tag) + " \" " + RoffEscape(argument) + "\n";
  return out + RoffEscape(text) + "\n";
}
}  // namespace

std::string ManPage(const std::string& version, const std::string& date) {
  std::string page;
  // The quotes keep a version with a space in it, such as "cranetruck 1.0.0", a single argument of
  // .TH.
  page += ".TH CRANETRUCK 6 \"" + date + "\" \"" + RoffEscape(version) + "\" \"Games\"\n";
  page += ".SH NAME\ncranetruck \\- drive a crane truck through physics puzzles\n";
  page += ".SH SYNOPSIS\n.B cranetruck\n.RI [ options ]\n";
  page += ".SH DESCRIPTION\n";
  page += Paragraphs({
      "Crane Truck is a small physics puzzle game in portrait. You drive a crane truck and work its crane: a "
      "turntable base (the steering wheel), a bending boom and a telescopic reach (two self-centring sliders) and a "
      "hook with a grapple claw (the grab and drop buttons). Each level has one goal: gems into a cart, barrels "
      "into a container, a ball through a hoop, the truck parked in a bay, blocks into a bridge gap, screws out of "
      "a gate. Levels 1 and 2 walk you through every control.",
      "The mouse is a finger; real multi-touch works where the screen has it. Drag the thumb-stick to drive. "
      "Progress (the level reached, coins and stars) and the settings are saved as they change.",
      "Without --headless the game opens its window; where no display can be opened it says so in one line and "
      "runs headless. Headless, SIGINT and SIGTERM end the run as closing the game does, saving on the way out.",
  });
  page += ".SH OPTIONS\n";
  for (const FlagDoc& flag : FlagDocs()) {
    // A switch has an empty argument and so gets the bold-only tag.
    page += Item(flag.name, flag.argument, std::string(flag.text) + (flag.developmentOnly ? kDevelopmentOnly : ""));
  }
  page += ".SH EXIT STATUS\n";
  page += Item("0", "", "the run ended: the player closed the game, or the frames of --frames ran");
  page += Item("1", "", "a file the run was asked to write (--screenshot, --record, --dump) could not be written");
  page += Item("2", "", "a bad flag, or a malformed line in a --script file; one line on standard error says which");
  page += ".SH ENVIRONMENT\n";
  page += Item("XDG_DATA_HOME", "",
               "the data folder is $XDG_DATA_HOME/cranetruck when this is an absolute path (--data-dir overrides it)");
  page += Item("HOME", "", "otherwise the data folder is ~/.local/share/cranetruck");
  page += Item("CRANETRUCK_ASSETS_DIR", "",
               "a folder searched first for the game's assets (its fonts, sounds and the other files of "
               "share/cranetruck)");
  page += ".SH FILES\n";
  page += Item("~/.local/share/cranetruck/prefs.json", "",
               "the saved progress and settings; a damaged one is kept aside as prefs.json.corrupt (then "
               ".corrupt.1, .corrupt.2 ...) and the game starts afresh");
  page += Item("~/.local/share/cranetruck/analytics.jsonl", "",
               "the level starts, wins, losses and restarts the game reports, one JSON line each, kept on this "
               "machine");
  page += Item("share/cranetruck/", "",
               "the game's assets, found beside the folder of the executable (/usr/share/cranetruck for "
               "/usr/games/cranetruck), wherever the game is installed");
  // .PP ends the indented list, so this closing line returns to the normal margin.
  page += ".PP\nRemoving the game leaves the data folder; delete it to forget the saved progress.\n";
  return page;
}
