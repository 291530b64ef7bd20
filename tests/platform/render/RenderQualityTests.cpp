// The render quality's choices and its automatic choice from frame times.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/AmbientOcclusion.h"
#include "platform/render/QualityGovernor.h"
#include "platform/render/RenderQuality.h"

namespace {
class RenderQualityTest : public ::testing::Test {
 protected:
  void SetUp() override { RenderQuality::SetLevel(RenderQuality::kHigh); }
  void TearDown() override {
    RenderQuality::SetLevel(RenderQuality::kHigh);
    Engine::Reset();
  }
};

struct MapCase {
  int width, height;
  RenderQuality::Level level;
  int size;
};

class ShadowMapSizeTest : public RenderQualityTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(ShadowMapSizeTest, FollowsTheViewAndTheQuality) {
  const MapCase& c = GetParam();
  RenderQuality::SetLevel(c.level);
  EXPECT_EQ(RenderQuality::ShadowMapSize(c.width, c.height), c.size);
}

INSTANTIATE_TEST_SUITE_P(Views, ShadowMapSizeTest,
                         ::testing::Values(MapCase{540, 960, RenderQuality::kHigh, 2048},
                                           MapCase{540, 960, RenderQuality::kLow, 2048},
                                           MapCase{320, 480, RenderQuality::kHigh, 1024},
                                           MapCase{200, 240, RenderQuality::kLow, 512},
                                           MapCase{1080, 1920, RenderQuality::kLow, 2048},
                                           MapCase{4000, 3000, RenderQuality::kHigh, 2048},
                                           MapCase{0, 0, RenderQuality::kLow, 512}));

TEST_F(RenderQualityTest, LowDropsMultisamplingAndOcclusionByDefault) {
  EXPECT_TRUE(RenderQuality::multisampling());
  EXPECT_TRUE(RenderQuality::ambientOcclusionByDefault());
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
  int fps;
  RenderQuality::Level expected;
};

class QualityGovernorTest : public RenderQualityTest, public ::testing::WithParamInterface<GovernorCase> {};

TEST_P(QualityGovernorTest, DecidesOnceFromTheMedianSteadyFrame) {
  const GovernorCase& c = GetParam();
  QualityGovernor governor;
  int decisions = 0, decidedAt = -1;
  for (int i = 0; i < 300; ++i) {
    // Start-up frames are slow everywhere and one frame in ten hitches.
    const double ms = i < QualityGovernor::kWarmUpFrames ? 500.0 : i % 10 == 0 ? 90.0 : c.frameMs;
    if (governor.Observe(ms / 1000.0, c.fps)) {
      ++decisions;
      decidedAt = i;
    }
  }
  EXPECT_EQ(decisions, 1);
  EXPECT_EQ(decidedAt, QualityGovernor::kWarmUpFrames + QualityGovernor::kSampleFrames - 1);
  EXPECT_TRUE(governor.decided());
  EXPECT_EQ(RenderQuality::level(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, QualityGovernorTest,
    ::testing::Values(GovernorCase{"fastGpu", 6.0, 60, RenderQuality::kHigh},
                      GovernorCase{"vsyncBound", 16.7, 60, RenderQuality::kHigh},
                      GovernorCase{"softwareGpu", 110.0, 60, RenderQuality::kLow},
                      GovernorCase{"justTooSlow", 22.0, 60, RenderQuality::kLow},
                      GovernorCase{"noTargetMeans60", 30.0, -1, RenderQuality::kLow},
                      GovernorCase{"slowTarget", 30.0, 30, RenderQuality::kHigh}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
