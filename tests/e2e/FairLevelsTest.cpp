// No level of the pack is won but by its puzzle. Every level file, by kind
// of cheat:
//  - a crane sweep: from the truck's start and from beside each goal, the
//    boom down and the reach out (then half out), the crane turned right
//    round and back: no goal counts anything and the level is not won;
//  - a jump: at full speed up every ramp (and off its deck's far side) and
//    at every river, the truck never gets onto ground the level says it
//    cannot reach, never crosses a river, and never wins;
//  - a shortcut: the ground the level says the truck cannot reach (and a
//    bay or finish that lies behind a bridge or a gate) has no way to it
//    from the start for a truck as narrow as it is that climbs any step it
//    can;
//  - a hoop up on a deck is out of the crane's reach from every place on
//    the ground the truck drives to, and within it from the deck.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameTest.h"
#include "LevelFiles.h"
#include "content/Content.h"
#include "content/CraneGeometry.h"
#include "content/DriveMap.h"
#include "content/LevelFile.h"
#include "content/LevelScenes.h"
#include "game/controls/Joystick.h"
#include "game/crane/TruckController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Live.h"
#include "game/objectives/BasketballNetTrigger.h"
#include "game/objectives/BridgeBlockTrigger.h"
#include "game/objectives/CartGemsTrigger.h"
#include "game/objectives/ChemicalBarrelTrigger.h"
#include "game/objectives/GoalSet.h"
#include "game/ui/UIManager.h"
#include "platform/core/Core.h"
#include "platform/input/InputModule.h"
#include "platform/math/Scalar.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace {
std::string FileName(const std::string& path) { return std::filesystem::path(path).stem().string(); }

class FairLevels : public GameUITest, public ::testing::WithParamInterface<std::string> {
 protected:
  // The file as the only level of a fresh game, from the boot, settled.
  void Open() {
    std::string error;
    std::optional<content::Level> read = content::ReadLevelFile(GetParam(), error);
    ASSERT_TRUE(read) << error;
    level = *read;
    ContentOptions options;
    options.levelFiles = {GetParam()};
    RegisterContent(options);
    SceneLoader::LoadScene(0);
    ASSERT_TRUE(RunUntilLevelStarted());
    Frames(120);
    outcome = std::make_shared<int>(0);
    GameManager::Instance.Get()->OnLevelComplete.Add([o = outcome](bool win) { *o = win ? 1 : 2; });
  }
  bool Won() const { return *outcome == 1; }
  static bool Over() { return Live(GameManager::Instance) && GameManager::Instance.Get()->gameOverInvoked; }
  static TruckController* Truck() { return Live(TruckController::Instance); }

  // The boom and the reach where their sliders would leave them.
  static void Crane(float bend, float reach) {
    TruckController* t = Truck();
    t->bendingJoint.normalizedValue = bend;
    t->bendingJoint.HandleSlidervalue(0);
    t->reachJoint.normalizedValue = reach;
    t->reachJoint.HandleSlidervalue(0);
  }
  static float BaseYaw() {
    const Vector3 v = Truck()->baseJoint.joint->targetRotation * Vector3::forward();
    return std::atan2(v.x, v.z) * Scalar::Rad2Deg;
  }
  // Turns the base at the wheel's full rate (40 degrees a second) by `by`.
  static void TurnBy(float by) {
    const float step = 40.0f / 60.0f;
    const float start = BaseYaw();
    for (float done = 0; done < std::fabs(by) && !Over(); done += step) {
      Truck()->HoldBaseAt(Quaternion::Euler(0, start + std::copysign(std::min(done + step, std::fabs(by)), by), 0));
      Frames(1);
    }
  }
  // A finger on the thumb-stick pushed towards a world direction as the
  // camera sees it; Release() lets go.
  void HoldStick(const Vector3& worldDirection) {
    Camera* cam = Camera::main();
    UIManager* ui = Live(UIManager::Instance);
    if (!cam || !ui || !ui->joystick.Get() || !ui->joystick->background.Get()) return;
    auto flat = [](Vector3 v) {
      v.y = 0;
      return v.normalized();
    };
    const Vector3 d = flat(worldDirection);
    const Vector2 stick(Vector3::Dot(d, flat(cam->transform->right())),
                        Vector3::Dot(d, flat(cam->transform->forward())));
    const Vector3 disc = ui->joystick->background->position();
    const Vector2 centre(disc.x, disc.y);
    const Vector2 at = centre + stick.normalized() * 120.0f;
    InputModule::Get().QueuePointer(1, fingerDown ? PointerAction::Move : PointerAction::Down,
                                    fingerDown ? at : centre);
    if (!fingerDown) {
      Frames(1);
      InputModule::Get().QueuePointer(1, PointerAction::Move, at);
    }
    fingerDown = true;
  }
  void Release() {
    if (fingerDown) InputModule::Get().QueuePointer(1, PointerAction::Up, Vector2(0, 0));
    fingerDown = false;
    Frames(2);
  }

  // A pose where the truck fits, beside a point at a middling reach (the
  // crane's turntable about 4.3 m from it), or none.
  std::optional<content::DriveMap::Pose> Beside(const content::DriveMap& map, const Vector3& point) const {
    const content::DriveMap::Truck truck;
    for (int k = 0; k < 24; ++k) {
      const float a = 15.0f * static_cast<float>(k) * Scalar::Deg2Rad;
      const Vector3 out(std::sin(a), 0, std::cos(a));
      // The truck across the line to the point, its turntable on it.
      for (float side : {90.0f, -90.0f}) {
        content::DriveMap::Pose p;
        p.yaw = std::atan2(out.x, out.z) * Scalar::Rad2Deg + side;
        const float y = p.yaw * Scalar::Deg2Rad;
        const Vector3 forward(std::sin(y), 0, std::cos(y));
        p.at = point + out * 4.3f - forward * content::kCraneGeometry.turntableZ;
        p.at.y = 0;
        if (map.Fits(p, truck) && map.OnLevelGround(p, truck)) {
          p.at.y = std::max(0.0f, map.Height(p.at));
          return p;
        }
      }
    }
    return std::nullopt;
  }

  // What the goals count now: the items in carts and containers, the blocks
  // in slots, the screws out (a gate let go), the hoops scored.
  int Counted() const {
    int n = 0;
    for (const content::LevelObjective* g : content::GoalsOf(level.objective)) {
      SceneObject* place = SceneObject::Find(content::PlaceNameOf(*g));
      if (g->kind == "cart" && place) n += place->GetComponent<CartGemsTrigger>()->triggeredItems;
      if (g->kind == "container" && place) n += place->GetComponent<ChemicalBarrelTrigger>()->triggeredItems;
      for (size_t k = 0; k < g->slots.size(); ++k)
        if (SceneObject* slot = SceneObject::Find("Slot" + std::to_string(k + 1)))
          n += slot->GetComponent<BridgeBlockTrigger>()->placedBlock.Get() ? 1 : 0;
      if (g->kind == "screws" && place) n += place->GetComponent<Rigidbody>()->isKinematic() ? 0 : 1;
      if (g->kind == "hoop" && place)
        if (GoalSet* set = Live(GoalSet::Instance)) n += set->Met(place->GetComponent<BasketballNetTrigger>()) ? 1 : 0;
    }
    return n;
  }

  // The ground the truck must never reach: the level's own regions, and a
  // bay or a finish that lies behind a bridge or a gate.
  std::vector<content::LevelRegion> OutOfReach() const {
    std::vector<content::LevelRegion> regions = level.unreachable;
    bool gated = false;
    for (const content::LevelObjective* g : content::GoalsOf(level.objective))
      gated = gated || g->kind == "bridge" || g->kind == "screws";
    if (!gated) return regions;
    for (const content::LevelObjective* g : content::GoalsOf(level.objective)) {
      if (g->finish) regions.push_back({g->finish->at, g->finish->size});
      if (g->kind == "park") regions.push_back({g->place.at, Vector2(g->size.x, g->size.z) * 0.8f});
    }
    return regions;
  }
  static bool InRegion(const content::LevelRegion& r, const Vector3& p) {
    return std::fabs(p.x - r.at.x) <= r.size.x * 0.5f && std::fabs(p.z - r.at.z) <= r.size.y * 0.5f;
  }

  content::Level level;
  std::shared_ptr<int> outcome = std::make_shared<int>(0);
  bool fingerDown = false;
};

TEST_P(FairLevels, NoCraneSweepCountsAnything) {
  Open();
  ASSERT_TRUE(Truck());
  const content::DriveMap map = content::DriveMap::Survey(level);
  std::vector<content::DriveMap::Pose> places;
  content::DriveMap::Pose start;
  start.at = level.truck.at;
  start.yaw = level.truck.rotation.y;
  places.push_back(start);
  for (const content::LevelObjective* g : content::GoalsOf(level.objective)) {
    std::vector<Vector3> points;
    if (g->kind == "bridge")
      for (const Vector3& s : g->slots) points.push_back(g->place.at + Quaternion::Euler(g->place.rotation) * s);
    else if (g->kind == "screws")
      for (const std::string& screw : g->screws) points.push_back(ItemStart(level, screw));
    else if (g->kind != "park" && g->kind != "finish")
      points.push_back(g->place.at);
    for (const Vector3& p : points)
      if (std::optional<content::DriveMap::Pose> beside = Beside(map, p)) places.push_back(*beside);
  }
  for (const content::DriveMap::Pose& p : places) {
    SCOPED_TRACE("the truck at (" + std::to_string(p.at.x) + ", " + std::to_string(p.at.z) + ")");
    PlaceTruck(p.at + Vector3(0, 0.4f, 0), p.yaw);
    Frames(60);
    for (float reach : {1.0f, 0.5f}) {
      Crane(0, reach);
      Frames(90);
      const float before = BaseYaw();
      TurnBy(180);
      EXPECT_GT(std::fabs(std::remainder(BaseYaw() - before, 360.0f)), 170.0f) << "the crane did not turn";
      TurnBy(180);
      TurnBy(-360);
    }
    Crane(content::kCraneGeometry.boomStoredValue, content::kCraneGeometry.reachStoredValue);
    Frames(120);
    EXPECT_EQ(Counted(), 0);
    EXPECT_FALSE(Won());
  }
}

TEST_P(FairLevels, NoJumpReachesWhatCannotBeReached) {
  Open();
  ASSERT_TRUE(Truck());
  struct RunUp {
    std::string what;
    Vector3 from, towards;  // where the run starts and the way it goes (flat)
    std::optional<content::LevelPiece> river;
  };
  std::vector<RunUp> runs;
  const content::DriveMap map = content::DriveMap::Survey(level);
  // The longest run-up (up to 24 m) back from a point along a way, on ground
  // the truck stands on.
  auto runUpTo = [&](const Vector3& at, const Vector3& way) -> std::optional<Vector3> {
    content::DriveMap::Pose p;
    p.yaw = std::atan2(way.x, way.z) * Scalar::Rad2Deg;
    std::optional<Vector3> best;
    for (float back = 4; back <= 24; back += 1) {
      p.at = at - way * back;
      p.at.y = 0;
      if (!map.Fits(p, content::DriveMap::Truck{})) {
        if (best) break;
        continue;
      }
      best = p.at;
    }
    return best;
  };
  for (const content::LevelPiece& piece : level.yard) {
    const Quaternion turn = Quaternion::Euler(piece.pose.rotation);
    if (piece.kind == "ramp") {
      const Vector3 way = turn * Vector3::forward();
      if (std::optional<Vector3> from = runUpTo(piece.pose.at, way)) runs.push_back({piece.name, *from, way, {}});
    }
    if (piece.kind == "platform")
      for (const content::LevelRamp& r : piece.ramps) {
        const float sign = r.side[0] == '-' ? -1.0f : 1.0f;
        const Vector3 out = turn * (r.side[1] == 'z' ? Vector3(0, 0, sign) : Vector3(sign, 0, 0));
        const float edge = (r.side[1] == 'z' ? piece.size.z : piece.size.x) * 0.5f;
        const Vector3 foot = Vector3(piece.pose.at.x, 0, piece.pose.at.z) + out * (edge + r.run);
        if (std::optional<Vector3> from = runUpTo(foot, -out)) runs.push_back({piece.name + " ramp", *from, -out, {}});
      }
    if (piece.kind == "river") {
      // Across it at its middle and a third of the way to each end, from
      // the side the truck starts on.
      const Vector3 across = turn * Vector3(0, 0, 1);
      const float side = Vector3::Dot(level.truck.at - piece.pose.at, across) < 0 ? -1.0f : 1.0f;
      for (float along : {-1.0f / 3, 0.0f, 1.0f / 3}) {
        const Vector3 at = piece.pose.at + turn * Vector3(along * piece.size.x, 0, side * piece.size.z * 0.5f);
        if (std::optional<Vector3> from = runUpTo(at, -across * side))
          runs.push_back({piece.name + " " + std::to_string(along), *from, -across * side, piece});
      }
    }
  }
  // Only from ground the truck can get to from its start.
  const std::vector<content::LevelRegion> regions = OutOfReach();
  {
    const content::DriveMap::Field field = map.Costs(level.truck.at, 1.2f, 0.0f, 3.0f, 0.5f);
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                              [&](const RunUp& r) {
                                for (const content::LevelRegion& region : regions)
                                  if (InRegion(region, r.from)) return true;
                                return !std::isfinite(map.CostTo(field, r.from));
                              }),
               runs.end());
  }
  if (runs.empty()) GTEST_SKIP() << "no ramp and no river to run at";
  for (size_t k = 0; k < runs.size(); ++k) {
    const RunUp& run = runs[k];
    SCOPED_TRACE(run.what);
    if (k > 0) {
      // Each run in the level afresh (a loss ends a level).
      Clean();
      Application::SetPersistentDataPath(dir.string());
      AnalyticsSdk::Install(std::make_unique<RecordingAnalyticsSdk>());
      fingerDown = false;
      Open();
    }
    PlaceTruck(run.from + Vector3(0, 0.4f, 0), std::atan2(run.towards.x, run.towards.z) * Scalar::Rad2Deg);
    Frames(30);
    const Vector3 from = Truck()->transform->position();
    float furthest = 0;
    for (int i = 0; i < 8 * 60 && !Over(); ++i) {
      HoldStick(run.towards);
      Frames(1);
      const Vector3 at = Truck()->transform->position();
      furthest = std::max(furthest, Vector3::Distance(at, from));
      for (const content::LevelRegion& r : regions)
        EXPECT_FALSE(InRegion(r, at)) << "reached (" << at.x << ", " << at.z << ")";
      if (run.river) {
        // Never past the river's far bank edge.
        const Quaternion back = Quaternion::Inverse(Quaternion::Euler(run.river->pose.rotation));
        const Vector3 local = back * (at - run.river->pose.at);
        const float side = Vector3::Dot(level.truck.at - run.river->pose.at,
                                        Quaternion::Euler(run.river->pose.rotation) * Vector3(0, 0, 1)) < 0
                               ? -1.0f
                               : 1.0f;
        EXPECT_LT(-side * local.z, run.river->size.z * 0.5f + 0.5f)
            << "over the river at (" << at.x << ", " << at.z << ")";
      }
    }
    EXPECT_GT(furthest, 4.0f) << "the truck did not run";
    EXPECT_FALSE(Won());
    Release();
  }
}

TEST_P(FairLevels, NoWayRoundThePuzzle) {
  Open();
  const std::vector<content::LevelRegion> regions = OutOfReach();
  if (regions.empty()) GTEST_SKIP() << "nothing in the level is out of the truck's reach";
  // A truck as narrow as it is (its tyres 2.35 m apart), over any step it
  // climbs (0.45 m), right to the edge of a drop.
  content::DriveMap::Options permissive;
  permissive.step = 0.45f;
  permissive.dropMargin = 0;
  const content::DriveMap map = content::DriveMap::Survey(level, permissive);
  const content::DriveMap::Field field = map.Costs(level.truck.at, 1.2f, 0.0f, 3.0f, 0.5f);
  ASSERT_TRUE(std::isfinite(map.CostTo(field, level.truck.at)));
  for (const content::LevelRegion& r : regions) {
    int reached = 0;
    for (int c = 0; c < map.Cells(); ++c)
      if (InRegion(r, map.Middle(c)) && std::isfinite(field.cost[static_cast<size_t>(c)])) ++reached;
    EXPECT_EQ(reached, 0) << "the truck can get into the region at (" << r.at.x << ", " << r.at.z << ")";
  }
}

// A hoop up on a deck: from no place on the ground the truck can drive to
// does the crane reach over its rim (the turntable behind the truck's
// middle, the reach all the way out, the rim's own radius), so the ball
// goes up the ramp with the truck.
TEST_P(FairLevels, AHoopOnADeckIsOutOfReachFromTheGround) {
  std::vector<Vector3> hoops;
  {
    std::string error;
    std::optional<content::Level> read = content::ReadLevelFile(GetParam(), error);
    ASSERT_TRUE(read) << error;
    for (const content::LevelObjective* g : content::GoalsOf(read->objective))
      if (g->kind == "hoop" && g->place.at.y > 0.5f) hoops.push_back(g->place.at);
  }
  if (hoops.empty()) GTEST_SKIP() << "no hoop on a deck";
  Open();
  // A truck as narrow as it is, over any step it climbs, right to the
  // edge of a drop.
  content::DriveMap::Options permissive;
  permissive.step = 0.45f;
  permissive.dropMargin = 0;
  const content::DriveMap map = content::DriveMap::Survey(level, permissive);
  const content::DriveMap::Field field = map.Costs(level.truck.at, 1.2f, 0.0f, 3.0f, 0.5f);
  const content::CraneGeometry& crane = content::kCraneGeometry;
  const float longest = -crane.turntableZ + crane.TipDistance(1) + 0.6f;
  for (const Vector3& hoop : hoops) {
    float nearest = 1e9f;
    int onDeck = 0;
    for (int c = 0; c < map.Cells(); ++c) {
      if (!std::isfinite(field.cost[static_cast<size_t>(c)])) continue;
      const Vector3 m = map.Middle(c);
      const float d = std::hypot(m.x - hoop.x, m.z - hoop.z);
      if (map.Height(m) < 0.2f)
        nearest = std::min(nearest, d);
      else if (std::fabs(map.Height(m) - hoop.y) < 0.2f && d < crane.TipDistance(1))
        ++onDeck;
    }
    EXPECT_GT(nearest, longest) << "the crane reaches the hoop at (" << hoop.x << ", " << hoop.z << ") from the ground";
    EXPECT_GT(onDeck, 0) << "no place on the hoop's deck, within the crane's reach of it, that the truck drives to";
  }
}

std::vector<std::string> PackFiles() { return content::LevelPackFiles(); }

INSTANTIATE_TEST_SUITE_P(Pack, FairLevels, ::testing::ValuesIn(PackFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : FileName(info.param))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });
}  // namespace
