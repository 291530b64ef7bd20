#include <gtest/gtest.h>

#include <string>

#include "platform/core/Core.h"
#include "platform/render/RenderBackend.h"
#include "tests/NoDisplay.h"

TEST(FitWindow, KeepsASizeThatFitsAndShrinksOneThatDoesNotToTheSameShape) {
  struct Case {
    WindowSize asked, max, opened;
  };
  const Case cases[] = {
      {{540, 960}, {1280, 1024}, {540, 960}},        // fits
      {{1280, 1024}, {1280, 1024}, {1280, 1024}},    // exactly
      {{540, 1920}, {1280, 1024}, {288, 1024}},      // too tall: the height sets the scale
      {{16384, 16384}, {1280, 1024}, {1024, 1024}},  // both too large, square
      {{4000, 1000}, {1280, 1024}, {1280, 320}},     // too wide: the width sets the scale
      {{16384, 1}, {1280, 1024}, {1280, 1}},         // never below one pixel
      {{16384, 16384}, {0, 0}, {1, 1}},              // a display without a size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.asked.width) + "x" + std::to_string(c.asked.height));
    EXPECT_EQ(FitWindow(c.asked, c.max), c.opened);
  }
}

// Needs a display (Xvfb); skips when none opens, unless the run needs one.
TEST(WindowedBackend, AHugeWindowOpensAtTheLargestSizeWithOneLine) {
  Engine::Reset();
  LogCapture log;
  std::string error;
  auto backend = RenderBackend::CreateWindowed(16384, 16384, &error);
  if (!backend) SKIP_WITHOUT_DISPLAY(error);
  EXPECT_LT(Screen::width(), 16384);
  EXPECT_EQ(Screen::width(), Screen::height());  // the shape is kept
  ASSERT_EQ(log.Lines().size(), 1u) << (log.Lines().empty() ? "" : log.Lines()[0].text);
  EXPECT_FALSE(log.Lines()[0].error);
  EXPECT_EQ(log.Lines()[0].text.rfind("Window 16384x16384 is larger than the largest (", 0), 0u) << log.Lines()[0].text;
  backend.reset();
  Engine::Reset();
}
