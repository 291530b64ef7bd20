#include <gtest/gtest.h>

#include "app/Flags.h"

TEST(Flags, GoodFlagsParse) {
  std::string error;
  auto f = ParseFlags({"--headless", "--frames", "200", "--data-dir", "/tmp/x", "--level", "3"}, error);
  ASSERT_TRUE(f) << error;
  EXPECT_TRUE(f->headless);
  EXPECT_EQ(f->frames, 200);
  EXPECT_EQ(f->dataDir, "/tmp/x");
  EXPECT_EQ(f->level, 3);
}

TEST(Flags, BadFlagsGiveOneClearLine) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--bogus"}, "cranetruck: unknown flag '--bogus' (see --help)"},
      {{"--frames"}, "cranetruck: --frames needs a number of frames"},
      {{"--frames", "ten"}, "cranetruck: --frames needs a number of frames (0 or more), got 'ten'"},
      {{"--frames", "-1"}, "cranetruck: --frames needs a number of frames (0 or more), got '-1'"},
      {{"--level", "0"}, "cranetruck: --level needs a level number (1 or more), got '0'"},
      {{"--data-dir", ""}, "cranetruck: --data-dir needs a directory, got an empty string"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseFlags(c.args, error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
}
