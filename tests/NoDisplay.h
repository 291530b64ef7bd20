#pragma once
// A rendering test that finds no display to draw on. Without one it is
// skipped with the reason, unless the run was promised one
// (CRANETRUCK_DISPLAY_REQUIRED=1: scripts/test.sh sets it once its display is
// up, as in CI): then the test fails, so a run never passes with its
// rendering tests quietly skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline bool DisplayRequired() {
  const char* required = std::getenv("CRANETRUCK_DISPLAY_REQUIRED");
  return required && std::string(required) == "1";
}

// In a test body or a fixture's SetUp, where the window did not open:
// `error` says why.
#define SKIP_WITHOUT_DISPLAY(error)                                                                  \
  do {                                                                                               \
    if (DisplayRequired()) {                                                                         \
      FAIL() << "no display to draw on (" << (error) << "), and this run must draw "                 \
             << "(CRANETRUCK_DISPLAY_REQUIRED=1, as in CI)";                                         \
    } else {                                                                                         \
      GTEST_SKIP() << "no display to draw on (" << (error) << "); set DISPLAY, e.g. run under Xvfb"; \
    }                                                                                                \
  } while (0)
