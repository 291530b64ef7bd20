/*
 * Checks the command line's parser and the two texts that describe it, --help and the manual page.
 * ParseFlags gives either the parsed flags or nothing plus one error line, and the tests hold it
 * to both. The flag table from FlagDocs() then drives the rest: each entry is fed back to the
 * parser and looked up in both texts by a search that only moves forward, so a flag that is
 * missing or out of order fails. RoffEscape, which the manual page check relies on, has its own
 * cases at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/Flags.h"
#include "app/ManPage.h"

TEST(Flags, GoodFlagsParse) {
  // Shared by all the parses here and only printed when one of them fails.
  std::string error;
  auto f = ParseFlags({"--headless", "--frames", "200", "--data-dir", "/tmp/x", "--level", "3"}, error);
  ASSERT_TRUE(f) << error;
  EXPECT_TRUE(f->headless);
  EXPECT_EQ(f->frames, 200);
  EXPECT_EQ(f->dataDir, "/tmp/x");
  EXPECT_EQ(f->level, 3);
  EXPECT_FALSE(f->controlTest);
  EXPECT_FALSE(f->autoplay);
  auto g =
      ParseFlags({"--window", "720x1280", "--screen", "540x960", "--screenshot", "a.png", "--script", "s.txt"}, error);
  ASSERT_TRUE(g) << error;
  EXPECT_EQ(g->windowWidth, 720);
  EXPECT_EQ(g->windowHeight, 1280);
  EXPECT_EQ(g->screenWidth, 540);
  EXPECT_EQ(g->screenHeight, 960);
  EXPECT_EQ(g->screenshot, "a.png");
  EXPECT_EQ(g->script, "s.txt");
  auto h = ParseFlags({"--control-test", "--headless"}, error);
  ASSERT_TRUE(h) << error;
  EXPECT_TRUE(h->controlTest);
  EXPECT_TRUE(h->headless);
  auto a = ParseFlags({"--headless", "--autoplay", "--frames", "3000"}, error);
  ASSERT_TRUE(a) << error;
  EXPECT_TRUE(a->autoplay);
  EXPECT_EQ(a->frames, 3000);
  EXPECT_FALSE(a->fixedStep);
  auto s = ParseFlags({"--fixed-step", "--level", "1"}, error);
  ASSERT_TRUE(s) << error;
  EXPECT_TRUE(s->fixedStep);
  EXPECT_FALSE(s->headless);
  EXPECT_FALSE(s->renderScale);
  EXPECT_FALSE(s->renderQuality);
  // Both ends of the accepted range and a value between; 49 and 101 are refused in the test of bad
  // flags.
  for (int percent : {50, 75, 100}) {
    auto r = ParseFlags({"--render-scale", std::to_string(percent)}, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->renderScale, percent);
  }
  auto low = ParseFlags({"--render-quality", "low"}, error), high = ParseFlags({"--render-quality", "high"}, error);
  ASSERT_TRUE(low && high) << error;
  EXPECT_EQ(low->renderQuality, 0);
  EXPECT_EQ(high->renderQuality, 1);
}

TEST(Flags, BadFlagsGiveOneClearLine) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // A flag with its value missing and one with a bad value get different lines: only the second
  // ends in what it got. A value may start with a dash, so "--frames -1" complains about '-1'
  // rather than about an unknown flag. Levels start at 1, frames at 0, and a size with a zero side
  // is refused.
  const Case cases[] = {
      {{"--bogus"}, "cranetruck: unknown flag '--bogus' (see --help)"},
      {{"--frames"}, "cranetruck: --frames needs a number of frames"},
      {{"--frames", "ten"}, "cranetruck: --frames needs a number of frames (0 or more), got 'ten'"},
      {{"--frames", "-1"}, "cranetruck: --frames needs a number of frames (0 or more), got '-1'"},
      {{"--level", "0"}, "cranetruck: --level needs a level number (1 or more), got '0'"},
      {{"--data-dir", ""}, "cranetruck: --data-dir needs a directory, got an empty string"},
      {{"--window", "540"}, "cranetruck: --window needs a size WxH such as 540x960, got '540'"},
      {{"--screen", "0x10"}, "cranetruck: --screen needs a size WxH such as 540x960, got '0x10'"},
      {{"--script"}, "cranetruck: --script needs a file"},
      {{"--render-scale"}, "cranetruck: --render-scale needs a percent"},
      {{"--render-scale", "49"}, "cranetruck: --render-scale needs a percent from 50 to 100, got '49'"},
      {{"--render-scale", "0.5"}, "cranetruck: --render-scale needs a percent from 50 to 100, got '0.5'"},
      {{"--render-scale", "101"}, "cranetruck: --render-scale needs a percent from 50 to 100, got '101'"},
      {{"--render-quality", "medium"}, "cranetruck: --render-quality needs low or high, got 'medium'"},
  };
  for (const auto& c : cases) {
    // Fresh for each row, so a message left by the row before cannot pass for this one's.
    std::string error;
    EXPECT_FALSE(ParseFlags(c.args, error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
}

TEST(Flags, RecordAndDumpTakeAFile) {
  std::string error;
  auto f = ParseFlags({"--headless", "--record", "run.txt", "--dump", "poses.txt"}, error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->record, "run.txt");
  EXPECT_EQ(f->dump, "poses.txt");
  EXPECT_FALSE(ParseFlags({"--record"}, error));
  EXPECT_EQ(error, "cranetruck: --record needs a file");
  EXPECT_FALSE(ParseFlags({"--dump", ""}, error));
  // The string still held the --record message, so this also shows that a new error replaces the
  // old one instead of adding to it.
  EXPECT_EQ(error, "cranetruck: --dump needs a file, got an empty string");
}

// --help and the manual page are written from FlagDocs(): every flag listed
// there must be one the parser takes, with a value of the kind it names.
TEST(Flags, EveryListedFlagParsesAndHelpListsEachInOrder) {
  // One acceptable value for each kind of argument a flag can name. The empty kind stands for
  // flags without a value; a new kind in FlagDocs() needs a sample here or the test stops at it.
  const std::map<std::string, std::string> samples = {
      {"", ""},           {"N", "3"},        {"DIR", "/tmp/data"}, {"WxH", "720x1280"}, {"FILE", "events.txt"},
      {"QUALITY", "low"}, {"PERCENT", "75"}, {"CODE", "CT1-abc"}};
  const std::string usage = FlagsUsage();
  // Searching backwards from position 0 can only match at the very start, so this asks whether the
  // text begins with the heading.
  EXPECT_EQ(usage.rfind("usage: cranetruck [options]\n", 0), 0u) << usage;
  size_t at = 0;
  for (const FlagDoc& flag : FlagDocs()) {
    ASSERT_TRUE(samples.count(flag.argument))
        << flag.name << " takes an argument of an unknown kind: " << flag.argument;
    std::vector<std::string> args = {flag.name};
    if (*flag.argument) args.push_back(samples.at(flag.argument));
    std::string error;
    EXPECT_TRUE(ParseFlags(args, error)) << flag.name << ": " << error;
    if (*flag.argument) {
      EXPECT_FALSE(ParseFlags({flag.name}, error)) << flag.name << " is listed with an argument but parses without";
    }
    std::string line = std::string("  ") + flag.name + (*flag.argument ? std::string(" ") + flag.argument : "");
    // The added space ends the entry, so a flag without an argument is not found inside a longer
    // name that begins the same way.
    const size_t found = usage.find(line + " ", at);
    ASSERT_NE(found, std::string::npos) << line << " missing from --help, or out of order:\n" << usage;
    EXPECT_NE(usage.find(flag.text, found), std::string::npos) << flag.name;
    // Moving past this entry is what checks the order: a later flag printed above it is no longer
    // found.
    at = found + line.size();
  }
  // One newline for the heading and one for each flag, so 12 flags would need 13. A flag's text
  // therefore cannot contain a line break.
  EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), static_cast<long>(FlagDocs().size()) + 1) << usage;
}

TEST(ManPage, ListsEveryFlagOfHelpInTheSameOrderWithItsText) {
  const std::string page = ManPage("cranetruck 9.8.7", "2026-05-04");
  // The title line puts the date before the version, the reverse of the order ManPage takes them
  // in.
  EXPECT_EQ(page.rfind(".TH CRANETRUCK 6 \"2026-05-04\" \"cranetruck 9.8.7\" \"Games\"\n", 0), 0u) << page;
  const size_t options = page.find(".SH OPTIONS\n");
  const size_t exitStatus = page.find(".SH EXIT STATUS\n");
  ASSERT_NE(options, std::string::npos);
  ASSERT_NE(exitStatus, std::string::npos);
  size_t at = options;
  for (const FlagDoc& flag : FlagDocs()) {
    const std::string name = RoffEscape(flag.name);
    // .BI sets its arguments in bold and italic by turns and joins them without a gap, so the
    // space has to sit inside the quotes: --level with N becomes .BI "\-\-level " N.
    const std::string tag =
        *flag.argument ? ".TP\n.BI \"" + name + " \" " + RoffEscape(flag.argument) + "\n" : ".TP\n.B " + name + "\n";
    const size_t found = page.find(tag, at);
    ASSERT_NE(found, std::string::npos) << tag << "missing, or out of order";
    // The search runs to the end of the page, so this keeps a match from a later section from
    // counting as an option.
    EXPECT_LT(found, exitStatus) << flag.name;
    // The development note is joined on before escaping, so its own characters are escaped too.
    const std::string text = RoffEscape(std::string(flag.text) + (flag.developmentOnly ? kDevelopmentOnly : ""));
    // Stricter than the --help check: the text must follow its tag directly, and the extra
    // character compared is the newline that ends it.
    EXPECT_EQ(page.compare(found + tag.size(), text.size() + 1, text + "\n"), 0) << flag.name;
    at = found + tag.size();
  }
  // These may stand anywhere on the page; their order is not checked.
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "ENVIRONMENT", "FILES"})
    EXPECT_NE(page.find(std::string(".SH ") + section + "\n"), std::string::npos) << section;
}

TEST(ManPage, RoffEscapeKeepsTextLiteral) {
  struct Case {
    std::string text, roff;
  };
  // A hyphen becomes \- and a backslash \e wherever they stand. A dot or an apostrophe matters to
  // roff only at the start of a line, where it would be read as a request, so \& goes before it
  // there, after a line break too, while a dot in mid-line stays as it is.
  const Case cases[] = {
      {"--data-dir", "\\-\\-data\\-dir"},
      {"C:\\saves", "C:\\esaves"},
      {".local at the start", "\\&.local at the start"},
      {"'quoted' at the start", "\\&'quoted' at the start"},
      {"a line\n.then a dot", "a line\n\\&.then a dot"},
      {"a dot. mid-line", "a dot. mid\\-line"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RoffEscape(c.text), c.roff) << c.text;
}
