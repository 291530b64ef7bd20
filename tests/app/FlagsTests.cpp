/*
 * Checks the command-line parser from both sides: argument lists it must turn into fields, and
 * lists it must refuse with an exact message. A refusal is a result that tests false, with the
 * reason written to the string passed in. Whole messages are compared, so rewording one means
 * changing it here too.
 */
#include <gtest/gtest.h>

#include "app/Flags.h"

TEST(Flags, GoodFlagsParse) {
  std::string error;
  auto f = ParseFlags({"--headless", "--frames", "200", "--data-dir", "/tmp/x", "--level", "3"}, error);
  // The assertion stops the test before an empty result is dereferenced, and prints the parser's
  // own message.
  ASSERT_TRUE(f) << error;
  EXPECT_TRUE(f->headless);
  EXPECT_EQ(f->frames, 200);
  EXPECT_EQ(f->dataDir, "/tmp/x");
  EXPECT_EQ(f->level, 3);
  EXPECT_FALSE(f->controlTest);
  EXPECT_FALSE(f->autoplay);
  // The window and screen sizes differ, so swapping the two, or width with height, would show.
  auto g = ParseFlags({"--window", "720x1280", "--screen", "540x960", "--screenshot", "a.png", "--script", "s.txt"},
                      error);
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
}

TEST(Flags, BadFlagsGiveOneClearLine) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Covers missing, malformed and out-of-range values. The limits differ: frames may be 0 but
  // levels start at 1, so '-1' and '0' are each the first whole number too low.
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
  };
  for (const auto& c : cases) {
    // A fresh string per case, so the previous case's message cannot satisfy the comparison.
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
  // The string is reused from here on, so each refusal has to replace the message before it.
  EXPECT_FALSE(ParseFlags({"--record"}, error));
  EXPECT_EQ(error, "cranetruck: --record needs a file");
  EXPECT_FALSE(ParseFlags({"--dump", ""}, error));
  EXPECT_EQ(error, "cranetruck: --dump needs a file, got an empty string");
}
