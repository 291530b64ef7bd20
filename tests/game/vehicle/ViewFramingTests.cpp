// Framing clear of covers: the least move of a camera that keeps its
// direction, so every point shows on screen outside every cover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/vehicle/ViewFraming.h"

namespace {
constexpr float kFov = 55, kAspect = 9.0f / 16.0f;

bool ClearOf(const std::vector<Vector3>& points, const ViewFraming::Shift& s, const std::vector<ViewCover>& covers) {
  for (const Vector3& p : points) {
    if (p.z <= 0.3f) continue;  // behind the camera: left out
    const Vector3 v = ViewFraming::Viewport(p, s, kFov, kAspect);
    if (v.z <= 0 || v.x <= 0 || v.x >= 1 || v.y <= 0 || v.y >= 1) return false;
    for (const ViewCover& c : covers)
      if (v.x > c.x0 && v.x < c.x1 && v.y > c.y0 && v.y < c.y1) return false;
  }
  return true;
}

struct FramingCase {
  const char* name;
  std::vector<Vector3> points;
  std::vector<ViewCover> covers;
  bool moves;
};
void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.name; }

class ViewFramingTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(ViewFramingTest, MovesOnlyWhenACoverHidesAPointAndThenClearsThemAll) {
  const FramingCase& c = GetParam();
  const ViewFraming::Shift s = ViewFraming::ClearOfCovers(c.points, kFov, kAspect, c.covers);
  EXPECT_EQ(!(s == ViewFraming::Shift{}), c.moves)
      << c.name << ": right " << s.right << " up " << s.up << " back " << s.back;
  EXPECT_GE(s.back, 0.0f);
  EXPECT_TRUE(ClearOf(c.points, s, c.covers)) << c.name;
}

// Ten metres in front: a spread of points round the middle of the screen.
const std::vector<Vector3> kSpread{{-2, -2, 10}, {2, -2, 10}, {-2, 2, 10}, {2, 2, 10}, {0, -3, 12}};
// A band of controls over the bottom 40 % of the screen, a top bar over the
// top 10 %, and a large stick on the right half up to 65 %.
const ViewCover kBand{0, 0, 1, 0.4f}, kBar{0, 0.9f, 1, 1}, kStick{0.55f, 0.4f, 1, 0.65f};

INSTANTIATE_TEST_SUITE_P(
    Covers, ViewFramingTest,
    ::testing::Values(FramingCase{"NothingCovered", kSpread, {}, false},
                      FramingCase{"CoversBesideThePoints", kSpread, {{0, 0, 1, 0.05f}, {0, 0.95f, 1, 1}}, false},
                      FramingCase{"ABandOverTheLowerPoints", kSpread, {kBand, kBar}, true},
                      FramingCase{"AStickBesideTheBand", kSpread, {kBand, kBar, kStick}, true},
                      FramingCase{"APointOffScreen", {{0, 0, 10}, {9, 0, 10}}, {kBar}, true},
                      FramingCase{"PointsBehindAreLeftOut", {{0, 0, 10}, {0, 0, -5}}, {kBar}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The camera only backs off as far as it must: a little more room would have
// done with less.
TEST(ViewFraming, BacksOffNoFurtherThanNeeded) {
  const std::vector<ViewCover> covers{{0, 0, 1, 0.6f}, kBar};
  const ViewFraming::Shift s = ViewFraming::ClearOfCovers(kSpread, kFov, kAspect, covers);
  ASSERT_GT(s.back, 0.0f);
  ViewFraming::Shift less = s;
  less.back *= 0.5f;
  EXPECT_FALSE(ClearOf(kSpread, less, covers)) << "back " << s.back << " up " << s.up;
}
}  // namespace
