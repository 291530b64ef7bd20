// The real executable in a window on a weak GPU (Mesa's software rasteriser
// with two threads): the frame loop is held to the target rate from the
// first frame, and a first run chooses and keeps low render quality.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Executable.h"
#include "GameTest.h"

namespace {
nlohmann::json ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return nlohmann::json::object();
  return nlohmann::json::parse(in);
}

class WeakGpu : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display to open a window on; set DISPLAY, e.g. run under Xvfb";
  }
  // A windowed run of the game on llvmpipe with two threads.
  Exe Play(const std::string& args) {
    return RunExecutable("--window 540x960 --data-dir \"" + dir.string() + "\" " + args,
                         "LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=2");
  }
};

TEST_F(WeakGpu, AFirstWindowedRunEndsWithLowQualitySavedAndTheNextKeepsIt) {
  // The loading screen, then level 1 at high quality: about 13 frames a
  // second on this GPU, so level 1's steady frames are too slow.
  Exe first = Play("--frames 200");
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("Render quality: low (frames take "), std::string::npos) << first.output;
  nlohmann::json prefs = ReadJson(dir / "prefs.json");
  EXPECT_EQ(prefs.value("renderQuality", -1), 0) << prefs.dump();
  EXPECT_EQ(prefs.value("renderScale", -1), 100) << prefs.dump();

  // The next run starts low and never goes back up on its own.
  Exe second = Play("--frames 200");
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(second.output.find("Render quality: low"), std::string::npos) << second.output;
  prefs = ReadJson(dir / "prefs.json");
  EXPECT_EQ(prefs.value("renderQuality", -1), 0) << prefs.dump();
  EXPECT_LE(prefs.value("renderScale", -1), 100) << prefs.dump();
  EXPECT_GE(prefs.value("renderScale", -1), 50) << prefs.dump();
}

TEST_F(WeakGpu, TheLoadingScreenIsHeldToTheDisplaysRate) {
  // A window's recording keeps each frame's time step: the boot's loading
  // screen (its first 60 frames, a second of waiting) is held to the
  // display's 60 Hz, not run as fast as it draws. Waits only lengthen frames,
  // so a busy machine cannot fail this.
  const std::filesystem::path recording = dir / "steps.txt";
  Exe run = Play("--frames 60 --record \"" + recording.string() + "\"");
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<double> steps;
  std::ifstream in(recording);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    long frame = 0;
    std::string kind;
    double seconds = 0;
    if (words >> frame >> kind >> seconds && kind == "dt" && frame > 0) steps.push_back(seconds);
  }
  ASSERT_GE(steps.size(), 50u);
  std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
  EXPECT_GE(steps[steps.size() / 2], 0.9 / 60.0);
}
}  // namespace
