// The yard as the truck drives it (content/DriveMap): what it sees of a
// level built from its file, and the drives it plans round what is in the
// way, as the truck steers.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "GameTest.h"
#include "content/Content.h"
#include "content/DriveMap.h"
#include "content/LevelFile.h"
#include "content/LevelScenes.h"
#include "platform/core/Core.h"
#include "platform/math/Scalar.h"

namespace {
class DriveMapTest : public GameUITest {
 protected:
  // A 40 x 40 yard with a wall across it `wall` metres long (through its
  // middle, along x), the truck at (0, -8) facing +z, and a river piece
  // (a pit) where asked; built and settled.
  void Open(float wall, bool river = false) {
    const std::string text = R"({"format": 1, "title": "Map", "parTime": 60,
      "truck": {"at": [0, 0.4, -8], "yaw": 0},
      "camera": {"offset": [0, 22, 14], "look": [0, -1, 1]},
      "yard": [{"kind": "ground", "at": [0, 0, 0], "size": [40, 40]},
               {"kind": "wall", "name": "Wall", "at": [0, 1, 0], "size": [)" +
                             std::to_string(wall) + R"(, 2, 0.6]})" +
                             (river ? R"(, {"kind": "pit", "at": [0, 0, 12], "size": [30, 3], "depth": 2})" : "") +
                             R"(],
      "objective": {"kind": "finish", "finish": {"at": [0, 0, 8], "size": [4, 4]}},
      "playArea": {"at": [0, 0, 0], "size": [40, 40]}})";
    const std::filesystem::path file = dir / "map.json";
    std::ofstream(file, std::ios::binary) << text;
    std::string error;
    std::optional<content::Level> read = content::ReadLevelFile(file.string(), error);
    ASSERT_TRUE(read) << error;
    level = *read;
    ContentOptions options;
    options.levelFiles = {file.string()};
    RegisterContent(options);
    SceneLoader::LoadScene(0);
    ASSERT_TRUE(RunUntilLevelStarted());
    Frames(10);
  }
  content::DriveMap::Pose Start() const {
    content::DriveMap::Pose p;
    p.at = level.truck.at;
    p.yaw = level.truck.rotation.y;
    return p;
  }
  content::Level level;
};

// The wall, its sides and the yard's edge are edges; open ground is not.
TEST_F(DriveMapTest, SeesWallsAndDropsAsEdges) {
  Open(20, true);
  const content::DriveMap map = content::DriveMap::Survey(level);
  EXPECT_TRUE(map.Edge({0, 0, 0})) << "the wall";
  EXPECT_FALSE(map.Edge({5, 0, 3})) << "open ground";
  EXPECT_TRUE(map.Edge({0, 0, 12})) << "the pit";
  EXPECT_TRUE(map.Edge({0, 0, 10.2f})) << "its rim, kept clear of the drop";
  EXPECT_TRUE(map.Edge({19.9f, 0, 5})) << "the yard's edge";
  EXPECT_NEAR(map.Height({5, 0, 5}), 0, 1e-3f);
  EXPECT_NEAR(map.Clearance({0, 0, 4}), 3.7f, 0.6f) << "metres to the wall";
}

// Round the end of a wall that leaves room: the way the truck can steer,
// its whole length clear of the wall.
TEST_F(DriveMapTest, PlansAWayRoundAWall) {
  Open(20);
  const content::DriveMap map = content::DriveMap::Survey(level);
  const std::vector<content::DriveMap::Pose> way = map.PlanDrive(
      Start(), [](const content::DriveMap::Pose& p) { return std::hypot(p.at.x, p.at.z - 8) < 1.0f; }, {0, 0, 8});
  ASSERT_FALSE(way.empty());
  bool round = false;
  for (const content::DriveMap::Pose& p : way) {
    EXPECT_TRUE(map.Fits(p, content::DriveMap::Truck{})) << p.at.x << " " << p.at.z;
    round = round || std::fabs(p.at.x) > 10;
  }
  EXPECT_TRUE(round) << "the way does not go round an end of the wall";
  // A metre between poses: a turn no tighter than the truck's.
  for (size_t i = 1; i < way.size(); ++i) {
    float turn = std::fabs(way[i].yaw - way[i - 1].yaw);
    turn = std::min(turn, 360 - turn);
    EXPECT_LE(turn * Scalar::Deg2Rad, 1.0f / 9.0f + 1e-3f);
  }
}

// A wall from side to side: no way to the far side, and the plain search
// of the cells agrees.
TEST_F(DriveMapTest, FindsNoWayThroughAClosedWall) {
  Open(40);
  const content::DriveMap map = content::DriveMap::Survey(level);
  content::DriveMap::Truck quick;
  quick.budget = 20000;
  EXPECT_TRUE(map.PlanDrive(
                     Start(), [](const content::DriveMap::Pose& p) { return p.at.z > 4; }, {0, 0, 8}, quick)
                  .empty());
  const content::DriveMap::Field field = map.Costs(level.truck.at, 1.2f);
  EXPECT_FALSE(std::isfinite(map.CostTo(field, {0, 0, 8})));
  EXPECT_TRUE(std::isfinite(map.CostTo(field, {10, 0, -10})));
}
}  // namespace
