// The render quality's choices and its automatic choice from frame times.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/AmbientOcclusion.h"
#include "platform/render/QualityGovernor.h"
#include "platform/render/RenderQuality.h"

namespace {
// Checks how render quality settings turn into concrete choices, and how a governor lowers them
// from measured frame times. The level and the scale are static state of RenderQuality shared by
// the whole process, so the fixture puts both back to high and 100 before and after each test.
// RunScene feeds a governor one scene's worth of frames, and the tests then read the outcome from
// RenderQuality as well as from the change returned. A governor kept across several runs shows how
// its decisions add up from scene to scene. The scale formula and the pixel rounding are also
// checked directly.
class RenderQualityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RenderQuality::SetLevel(RenderQuality::kHigh);
    RenderQuality::SetScalePercent(100);
  }
  void TearDown() override {
    RenderQuality::SetLevel(RenderQuality::kHigh);
    RenderQuality::SetScalePercent(100);
    Engine::Reset();
  }
};

struct MapCase {
  int width, height;
  RenderQuality::Level level;
  int size;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class ShadowMapSizeTest : public RenderQualityTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(ShadowMapSizeTest, FollowsTheViewAndTheQuality) {
  const MapCase& c = GetParam();
  RenderQuality::SetLevel(c.level);
  EXPECT_EQ(RenderQuality::ShadowMapSize(c.width, c.height), c.size);
}

// The rows fit doubling the longer side and rounding up to a power of two between 512 and 2048:
// 480 gives 960, so 1024, while 3840 is held at 2048. An empty view still gets 512. The first two
// rows differ only in level and expect the same size.
INSTANTIATE_TEST_SUITE_P(
    Views, ShadowMapSizeTest,
    ::testing::Values(MapCase{540, 960, RenderQuality::kHigh, 2048}, MapCase{540, 960, RenderQuality::kLow, 2048},
                      MapCase{320, 480, RenderQuality::kHigh, 1024}, MapCase{200, 240, RenderQuality::kLow, 512},
                      MapCase{1080, 1920, RenderQuality::kLow, 2048}, MapCase{4000, 3000, RenderQuality::kHigh, 2048},
                      MapCase{0, 0, RenderQuality::kLow, 512}));

TEST_F(RenderQualityTest, LowDropsMultisamplingAndOcclusionByDefault) {
  EXPECT_TRUE(RenderQuality::multisampling());
  EXPECT_TRUE(RenderQuality::ambientOcclusionByDefault());
  // The level is read when the component is added, so the object made here starts enabled and the
  // one made after the switch to low starts disabled. It is a starting value, which SetEnabled can
  // override.
  EXPECT_TRUE(SceneObject::Create("High")->AddComponent<AmbientOcclusion>()->isActiveAndEnabled());
  RenderQuality::SetLevel(RenderQuality::kLow);
  EXPECT_FALSE(RenderQuality::multisampling());
  auto* ao = SceneObject::Create("Low")->AddComponent<AmbientOcclusion>();
  EXPECT_FALSE(ao->isActiveAndEnabled());
  ao->SetEnabled(true);  // the player may still switch it on
  EXPECT_TRUE(ao->isActiveAndEnabled());
  // Stored values: anything unknown means high.
  EXPECT_EQ(RenderQuality::FromInt(0), RenderQuality::kLow);
  EXPECT_EQ(RenderQuality::FromInt(1), RenderQuality::kHigh);
  EXPECT_EQ(RenderQuality::FromInt(7), RenderQuality::kHigh);
}

struct GovernorCase {
  const char* name;
  double frameMs;
  // The target rate; -1 stands for no target and is judged as 60.
  int fps;
  RenderQuality::Level expected;
};

// Frames of one scene load: a loading screen that draws no world (passed
// over), then the scene's frames, slow at first and one in ten hitching.
// Returns the changes made and the frame (of the scene's world frames) of
// the last.
struct SceneRun {
  // changedAt counts from 0 over the world frames and stays -1 when nothing changed.
  int changes = 0, changedAt = -1;
  QualityGovernor::Change last = QualityGovernor::Change::None;
};
SceneRun RunScene(QualityGovernor& governor, double frameMs, int fps, int frames = 300) {
  SceneRun run;
  // Starts a new judgement. Without it a governor that has already judged one scene would not take
  // another step in the next.
  governor.SceneLoaded();
  // These 200 ms frames are far over any target used here, so counting them would distort the
  // sample; the false argument marks them as drawing no world.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(governor.Observe(0.2, fps, false), QualityGovernor::Change::None);
  for (int i = 0; i < frames; ++i) {
    // The first test wins, so frame 0 takes 500 ms and not 90. Frames 10, 20 and so on take 90 ms,
    // too few to move the median away from frameMs, though they would shift a mean.
    const double ms = i < 5 ? 500.0 : i % 10 == 0 ? 90.0 : frameMs;
    const QualityGovernor::Change change = governor.Observe(ms / 1000.0, fps);
    if (change != QualityGovernor::Change::None) {
      ++run.changes;
      run.changedAt = i;
      run.last = change;
    }
  }
  return run;
}

class QualityGovernorTest : public RenderQualityTest, public ::testing::WithParamInterface<GovernorCase> {};

TEST_P(QualityGovernorTest, JudgesTheMedianSteadyFrameOfTheSceneOnce) {
  const GovernorCase& c = GetParam();
  QualityGovernor governor;
  const SceneRun run = RunScene(governor, c.frameMs, c.fps);
  // The default 300 frames must cover settling and sampling together, or the governor would still
  // be judging here.
  EXPECT_FALSE(governor.judging());
  EXPECT_EQ(RenderQuality::level(), c.expected);
  // Even at 110 ms the scale is untouched, because one scene allows one step and quality goes
  // before scale.
  EXPECT_EQ(RenderQuality::scalePercent(), 100);
  if (c.expected == RenderQuality::kLow) {
    EXPECT_EQ(run.changes, 1);
    EXPECT_EQ(run.last, QualityGovernor::Change::LowQuality);
    // The change comes on the very frame that completes the sample; the index starts at 0, hence
    // the minus one.
    EXPECT_EQ(run.changedAt, QualityGovernor::kSettleFrames + QualityGovernor::kSampleFrames - 1);
  } else {
    EXPECT_EQ(run.changes, 0);
  }
}

// A 60 fps period is 16.67 ms, so 16.7 ms is slightly over and must still pass as on target, while
// 22 ms must not. The same 30 ms fails against 60 fps and passes against 30 fps, whose period is
// 33.3 ms. The lambda names the cases, and gtest accepts only letters, digits and underscores
// there.
INSTANTIATE_TEST_SUITE_P(Machines, QualityGovernorTest,
                         ::testing::Values(GovernorCase{"fastGpu", 6.0, 60, RenderQuality::kHigh},
                                           GovernorCase{"vsyncBound", 16.7, 60, RenderQuality::kHigh},
                                           GovernorCase{"softwareGpu", 110.0, 60, RenderQuality::kLow},
                                           GovernorCase{"justTooSlow", 22.0, 60, RenderQuality::kLow},
                                           GovernorCase{"noTargetMeans60", 30.0, -1, RenderQuality::kLow},
                                           GovernorCase{"slowTarget", 30.0, 30, RenderQuality::kHigh}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderQualityTest, EachSlowSceneLowersOneStepAndNothingComesBackUp) {
  QualityGovernor governor;
  // Frames of 75 ms at high quality; low quality costs 50 ms at full scale,
  // and a frame's cost follows the scene's area.
  auto frameMs = [] {
    // Sides shrink by s, so area shrinks by s squared: at 55% the cost is 2 + 48 x 0.3025 = 16.5
    // ms. Callers evaluate this before a run starts, so the frame time stays fixed within that
    // run.
    const double s = RenderQuality::scalePercent() / 100.0;
    return RenderQuality::level() == RenderQuality::kHigh ? 75.0 : 2.0 + 48.0 * s * s;
  };
  EXPECT_EQ(RunScene(governor, frameMs(), 60).last, QualityGovernor::Change::LowQuality);
  EXPECT_EQ(RenderQuality::level(), RenderQuality::kLow);
  EXPECT_EQ(RenderQuality::scalePercent(), 100);
  // 50 ms against a period of 16.7: sqrt(1/3) of the sides, on a 5% step.
  SceneRun run = RunScene(governor, frameMs(), 60);
  EXPECT_EQ(run.changes, 1);
  EXPECT_EQ(run.last, QualityGovernor::Change::LowerScale);
  EXPECT_EQ(RenderQuality::scalePercent(), 55);
  // 16.5 ms now: within the target, so it stays.
  EXPECT_EQ(RunScene(governor, frameMs(), 60).changes, 0);
  EXPECT_EQ(RenderQuality::scalePercent(), 55);
  // A heavier level: lower again, not below the floor, then no further.
  EXPECT_EQ(RunScene(governor, 3.0 * frameMs(), 60).last, QualityGovernor::Change::LowerScale);
  EXPECT_EQ(RenderQuality::scalePercent(), RenderQuality::kMinScalePercent);
  EXPECT_EQ(RunScene(governor, 200.0, 60).changes, 0);
  EXPECT_EQ(RenderQuality::scalePercent(), RenderQuality::kMinScalePercent);
  // Fast frames later bring nothing back.
  EXPECT_EQ(RunScene(governor, 2.0, 60).changes, 0);
  EXPECT_EQ(RenderQuality::level(), RenderQuality::kLow);
  EXPECT_EQ(RenderQuality::scalePercent(), RenderQuality::kMinScalePercent);
}

TEST_F(RenderQualityTest, AHeldScaleLeavesOnlyTheQualityToChoose) {
  QualityGovernor governor;
  governor.HoldScale();
  // Holding the scale stops the governor's own changes, not a direct call like this one.
  RenderQuality::SetScalePercent(80);
  EXPECT_EQ(RunScene(governor, 100.0, 60).last, QualityGovernor::Change::LowQuality);
  EXPECT_EQ(RunScene(governor, 100.0, 60).changes, 0);
  EXPECT_EQ(RenderQuality::scalePercent(), 80);
  RenderQuality::SetScalePercent(100);
}

TEST_F(RenderQualityTest, AHeldQualityLeavesOnlyTheScaleToChoose) {
  QualityGovernor governor;
  governor.HoldQuality();
  // With quality held, the first slow scene goes straight to the scale, even though the level is
  // still high.
  EXPECT_EQ(RunScene(governor, 50.0, 60).last, QualityGovernor::Change::LowerScale);
  EXPECT_EQ(RenderQuality::level(), RenderQuality::kHigh);
  EXPECT_EQ(RenderQuality::scalePercent(), 55);
  // A second governor starts from the 55% the first one left, since the scale belongs to
  // RenderQuality and not to the governor.
  QualityGovernor both;
  both.HoldQuality();
  both.HoldScale();
  EXPECT_EQ(RunScene(both, 200.0, 60).changes, 0);
  EXPECT_EQ(RenderQuality::level(), RenderQuality::kHigh);
  EXPECT_EQ(RenderQuality::scalePercent(), 55);
}

TEST_F(RenderQualityTest, DisplayedIntervalsCountWhereTheyAreLongerThanTheFrame) {
  // A page: each frame's own work is 4 ms, but frames are shown 40 ms apart.
  QualityGovernor governor;
  governor.SceneLoaded();
  QualityGovernor::Change change = QualityGovernor::Change::None;
  for (int i = 0; i < QualityGovernor::kSettleFrames + QualityGovernor::kSampleFrames; ++i) {
    // The interval is reported before Observe so that it belongs to the frame being judged; the
    // longer of the two times counts, here 40 ms against a period of 16.7.
    governor.ReportDisplayedInterval(0.040);
    // Each pass overwrites change, so the check after the loop sees the answer of the last sampled
    // frame.
    change = governor.Observe(0.004, 60);
  }
  EXPECT_EQ(change, QualityGovernor::Change::LowQuality);
  // Shown at the display's rate, the same short frames are fine.
  QualityGovernor shown;
  // The first governor has lowered the shared level, which would make the final check for high
  // fail.
  RenderQuality::SetLevel(RenderQuality::kHigh);
  shown.SceneLoaded();
  for (int i = 0; i < QualityGovernor::kSettleFrames + QualityGovernor::kSampleFrames; ++i) {
    shown.ReportDisplayedInterval(1.0 / 60.0);
    EXPECT_EQ(shown.Observe(0.004, 60), QualityGovernor::Change::None);
  }
  EXPECT_EQ(RenderQuality::level(), RenderQuality::kHigh);
}

struct ScaleCase {
  double frameMs, periodMs;
  int from, to;
};
// No resetting fixture is needed: the frame time, period and starting scale all arrive as
// arguments.
class ScaleForTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleForTest, ShrinksTheSidesByTheSquareRootOfTheOverrunOnWholeSteps) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(QualityGovernor::ScaleFor(c.frameMs / 1000.0, c.periodMs / 1000.0, c.from), c.to);
}

// The product is rounded down to a multiple of 5: 22 ms gives 87.0, so 85. The last row has the
// same ratio as the 20 ms row, 0.833, and so the same result at another target rate.
INSTANTIATE_TEST_SUITE_P(Frames, ScaleForTest,
                         ::testing::Values(ScaleCase{50.0, 50.0 / 3.0, 100, 55},   // sqrt(1/3) = 0.577
                                           ScaleCase{22.0, 50.0 / 3.0, 100, 85},   // 0.870
                                           ScaleCase{20.0, 50.0 / 3.0, 100, 90},   // 0.913
                                           ScaleCase{16.8, 50.0 / 3.0, 100, 95},   // at least one step
                                           ScaleCase{30.0, 50.0 / 3.0, 80, 55},    // 80 x 0.745 = 59.6
                                           ScaleCase{18.0, 50.0 / 3.0, 55, 50},    // the floor
                                           ScaleCase{200.0, 50.0 / 3.0, 100, 50},  // never below it
                                           ScaleCase{40.0, 1000.0 / 30.0, 100, 90}));

TEST_F(RenderQualityTest, TheScaleStaysWithinItsFloorAndTheWindow) {
  RenderQuality::SetScalePercent(20);
  EXPECT_EQ(RenderQuality::scalePercent(), RenderQuality::kMinScalePercent);
  RenderQuality::SetScalePercent(250);
  EXPECT_EQ(RenderQuality::scalePercent(), 100);
  EXPECT_EQ(RenderQuality::ScaledSide(540, 100), 540);
  EXPECT_EQ(RenderQuality::ScaledSide(540, 55), 297);
  // 479.5 rounds up to 480. A side is at least one pixel, even when the window's side is 0.
  EXPECT_EQ(RenderQuality::ScaledSide(959, 50), 480);
  EXPECT_EQ(RenderQuality::ScaledSide(1, 50), 1);
  EXPECT_EQ(RenderQuality::ScaledSide(0, 70), 1);
}
}  // namespace
