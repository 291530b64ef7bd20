// The windowed loop's pacing to the target frame rate, on given times.
#include <gtest/gtest.h>

#include "platform/core/FramePacer.h"

namespace {
TEST(FramePacerTest, FramesStartOnePeriodApartWhateverTheyCost) {
  FramePacer pacer;
  double now = 0.0;
  for (int i = 0; i < 10; ++i) {
    now += i % 2 ? 0.004 : 0.011;  // uneven work, all shorter than 1/60 s
    const double wait = pacer.WaitAfterFrame(now, 60);
    now += wait;
    EXPECT_NEAR(now, (i + 1) / 60.0 + 0.011, 1e-9) << "frame " << i;
  }
}

TEST(FramePacerTest, NoTargetNeverWaitsAndASlowFrameIsNotMadeUpWithABurst) {
  FramePacer pacer;
  EXPECT_EQ(pacer.WaitAfterFrame(1.0, 0), 0.0);
  EXPECT_EQ(pacer.WaitAfterFrame(1.0, -1), 0.0);
  EXPECT_NEAR(pacer.WaitAfterFrame(1.0, 50), 0.02, 1e-12);
  // A 100 ms stall: the next frame starts at once, then the rhythm resumes
  // from there (not four frames back to back).
  EXPECT_EQ(pacer.WaitAfterFrame(1.12, 50), 0.0);
  EXPECT_NEAR(pacer.WaitAfterFrame(1.125, 50), 0.015, 1e-9);
  // A new target starts a new rhythm.
  EXPECT_NEAR(pacer.WaitAfterFrame(2.0, 100), 0.01, 1e-12);
}
}  // namespace
