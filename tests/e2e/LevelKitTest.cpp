// The level kit's later pieces, built from small level files: the platform
// and its ramps, the mover, goal sets (every goal met at once, the bay or
// finish opening last), the items a cart or container wants, the colours of
// items and places; and the one line each new field's fault gives.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameTest.h"
#include "LevelFiles.h"
#include "content/Content.h"
#include "content/DriveMap.h"
#include "content/LevelFile.h"
#include "content/LevelScenes.h"
#include "content/LevelWriter.h"
#include "game/crane/TruckController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Live.h"
#include "game/level/Mover.h"
#include "game/objectives/CartGemsTrigger.h"
#include "game/objectives/ChemicalBarrelTrigger.h"
#include "game/objectives/GoalSet.h"
#include "game/objectives/ParkingTrigger.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace {
class LevelKit : public GameUITest {
 protected:
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const std::filesystem::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // The file as the only level of a fresh game, from the boot, settled.
  void Play(const std::string& text) {
    const std::filesystem::path file = Write("kit.json", text);
    ContentOptions options;
    options.levelFiles = {file.string()};
    RegisterContent(options);
    ASSERT_EQ(content::RegisteredLevelCount(), 1) << ::testing::PrintToString(log.Errors());
    SceneLoader::LoadScene(0);
    ASSERT_TRUE(RunUntilLevelStarted());
    Frames(30);
    outcome = std::make_shared<int>(0);
    GameManager::Instance.Get()->OnLevelComplete.Add([o = outcome](bool win) { *o = win ? 1 : 2; });
  }
  bool Won() const { return *outcome == 1; }
  // An item set down at rest inside a place (as if let go there).
  static void Put(const std::string& item, const Vector3& at) {
    SceneObject* go = SceneObject::Find(item);
    ASSERT_TRUE(go) << item;
    Rigidbody* rb = go->GetComponent<Rigidbody>();
    go->transform()->SetPosition(at);
    rb->SetPosition(at);
    rb->SetVelocity(Vector3::zero());
    rb->SetAngularVelocity(Vector3::zero());
    Frames(60);
  }
  static float GroundBelow(float x, float z) {
    RaycastHit hit;
    return Physics::Raycast({x, 20, z}, Vector3::down(), hit, 40, Physics::DefaultRaycastLayers, TriggerQuery::Ignore)
               ? hit.point.y
               : -100.0f;
  }
  std::shared_ptr<int> outcome = std::make_shared<int>(0);
  LogCapture log;
};

// A yard, a truck and whatever the case adds.
std::string LevelWith(const std::string& yard, const std::string& items, const std::string& objective) {
  return R"({"format": 1, "title": "Kit", "parTime": 60,
    "truck": {"at": [0, 0.4, 0], "yaw": 0},
    "camera": {"offset": [0, 22, 14], "look": [0, -1, 1]},
    "yard": [{"kind": "ground", "at": [0, 0, 0], "size": [60, 60]})" +
         yard + R"(],
    "items": [)" +
         items + R"(],
    "objective": )" +
         objective + R"(,
    "playArea": {"at": [0, 0, 0], "size": [60, 60]}})";
}

// The deck's top where its file puts it, its sides sheer, and its ramp a
// slope from the ground up to the deck's edge.
TEST_F(LevelKit, APlatformStandsAtItsHeightWithItsRampUpToIt) {
  Play(LevelWith(R"(, {"kind": "platform", "name": "Deck", "at": [10, 2, -10], "size": [8, 6],
                       "ramps": [{"side": "+z", "width": 4, "run": 8}, {"side": "-x", "width": 3, "run": 6}]})",
                 "", R"({"kind": "finish", "finish": {"at": [-10, 0, 10], "size": [4, 4]}})"));
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});
  EXPECT_NEAR(GroundBelow(10, -10), 2, 1e-3f) << "the deck";
  EXPECT_NEAR(GroundBelow(13.5f, -8), 2, 1e-3f) << "its corner";
  EXPECT_NEAR(GroundBelow(15, -10), 0, 1e-3f) << "beside it";
  // The +z ramp: its foot 8 m out from the deck's +z edge (z = -7), up 2 m.
  EXPECT_NEAR(GroundBelow(10, -3), 1, 0.03f) << "half way up the +z ramp";
  EXPECT_NEAR(GroundBelow(10, 1.1f), 0, 0.03f) << "the ramp's foot";
  EXPECT_NEAR(GroundBelow(12.5f, -3), 0, 1e-3f) << "beside the +z ramp (4 m wide)";
  // The -x ramp: from x = 6 (the deck's -x edge) out to x = 0.
  EXPECT_NEAR(GroundBelow(3, -10), 1, 0.03f) << "half way up the -x ramp";
  // The truck drives up it: the bot's map of the yard finds the way.
  const content::Level* level = content::BuiltLevel();
  ASSERT_TRUE(level);
  const content::DriveMap map = content::DriveMap::Survey(*level);
  const content::DriveMap::Field field = map.Costs(level->truck.at, 1.6f);
  EXPECT_TRUE(std::isfinite(map.CostTo(field, {10, 0, -10}))) << "no way onto the deck";
}

// A mover slides from its place to `to` and back, resting at each end, and
// knows where it will be.
TEST_F(LevelKit, AMoverSlidesToAndFroAndKnowsWhenItWillBeWhere) {
  Play(LevelWith(R"(, {"kind": "mover", "name": "Door", "at": [0, 1, -10], "size": [4, 2, 0.5], "to": [6, 1, -10],
                       "period": 2, "pause": 1})",
                 "", R"({"kind": "finish", "finish": {"at": [-10, 0, 10], "size": [4, 4]}})"));
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});
  SceneObject* door = SceneObject::Find("Door");
  ASSERT_TRUE(door);
  Mover* m = door->GetComponent<Mover>();
  ASSERT_TRUE(m);
  EXPECT_EQ(door->layer, content::kMoverLayer);
  EXPECT_TRUE(door->GetComponent<Rigidbody>()->isKinematic());
  // Out over 2 s, a second's rest at the far end, back over 2 s.
  const float predicted = m->ProgressIn(1.5f);
  Frames(90);
  EXPECT_NEAR(m->Progress(), predicted, 0.03f);
  float furthest = 0;
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    furthest = std::max(furthest, door->transform()->position().x);
  }
  EXPECT_NEAR(furthest, 6, 0.05f);
  const float back = m->ProgressIn(1.0f);
  Frames(60);
  EXPECT_NEAR(m->Progress(), back, 0.03f);
  EXPECT_LT(door->transform()->position().x, 5.0f) << "on its way back";
}

// Two carts of a set: a gem in one is not the win, a gem in each is; a gem
// in the other's cart counts for neither.
TEST_F(LevelKit, ASetIsWonWhenEveryGoalIsMetAtOnce) {
  Play(LevelWith("", R"({"kind": "gem", "name": "Red", "at": [-6, 0.4, 6], "color": "cart"},
                        {"kind": "gem", "name": "Blue", "at": [6, 0.4, 6], "color": "container"})",
                 R"({"kind": "all", "goals": [
                      {"kind": "cart", "count": 1, "wants": ["Red"], "cart": {"name": "RedCart", "at": [-6, 0, -8], "color": "cart"}},
                      {"kind": "cart", "count": 1, "wants": ["Blue"], "cart": {"name": "BlueCart", "at": [6, 0, -8], "color": "container"}}]})"));
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});
  ASSERT_TRUE(Live(GoalSet::Instance));
  CartGemsTrigger* red = SceneObject::Find("RedCart")->GetComponent<CartGemsTrigger>();
  CartGemsTrigger* blue = SceneObject::Find("BlueCart")->GetComponent<CartGemsTrigger>();
  // The colours as the file gives them.
  EXPECT_NEAR(SceneObject::Find("RedCart")
                  ->transform()
                  ->GetChild(0)
                  ->sceneObject->GetComponent<MeshRenderer>()
                  ->material.color.r,
              0.95f, 1e-3f);
  Put("Blue", {-6, 1.2f, -8});  // the wrong cart
  EXPECT_EQ(red->triggeredItems, 0);
  EXPECT_FALSE(Won());
  Put("Red", {-6, 1.2f, -7.6f});
  EXPECT_EQ(red->triggeredItems, 1);
  EXPECT_FALSE(Won()) << "one goal of two";
  Put("Blue", {6, 1.2f, -8});
  EXPECT_EQ(blue->triggeredItems, 1);
  EXPECT_TRUE(Won());
}

// A set whose bay closes it: parked before the cart is full counts for
// nothing, however long; once the cart is full the parked truck wins after
// its hold.
TEST_F(LevelKit, ABayInASetOpensOnceTheOtherGoalsAreMet) {
  Play(LevelWith("", R"({"kind": "gem", "at": [-6, 0.4, 6]})",
                 R"({"kind": "all", "goals": [
                      {"kind": "park", "bay": {"at": [8, 0, 8], "size": [4.4, 8.2]}, "time": 2},
                      {"kind": "cart", "count": 1, "cart": {"at": [-6, 0, -8]}}]})"));
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});
  PlaceTruck({8, 0.4f, 8}, 0);
  Frames(5 * 60);
  EXPECT_FALSE(Won()) << "parked with the cart empty";
  ParkingTrigger* bay = SceneObject::Find("ParkingBay")->GetComponent<ParkingTrigger>();
  EXPECT_EQ(bay->triggeredItems, static_cast<int>(bay->detectors.size())) << "the truck is in the bay";
  Put("Gem1", {-6, 1.2f, -8});
  EXPECT_FALSE(Won()) << "the hold starts when the bay opens";
  Frames(3 * 60);
  EXPECT_TRUE(Won());
}

// A container in a set counts only barrels (a gem is no barrel), the cart
// only gems.
TEST_F(LevelKit, APlaceCountsOnlyItsOwnKindOfItem) {
  Play(LevelWith("", R"({"kind": "gem", "at": [-6, 0.4, 6]}, {"kind": "barrel", "at": [6, 0.5, 6]})",
                 R"({"kind": "all", "goals": [
                      {"kind": "cart", "count": 1, "cart": {"at": [-6, 0, -8]}},
                      {"kind": "container", "count": 1, "container": {"at": [6, 0, -8]}}]})"));
  Put("Gem1", {6, 1.0f, -8});
  Put("Barrel1", {-6, 1.2f, -8});
  EXPECT_EQ(SceneObject::Find("Cart")->GetComponent<CartGemsTrigger>()->triggeredItems, 0);
  EXPECT_EQ(SceneObject::Find("Container")->GetComponent<ChemicalBarrelTrigger>()->triggeredItems, 0);
  EXPECT_FALSE(Won());
}

struct KitFault {
  const char* name;
  const char* yard;
  const char* items;
  const char* objective;
  const char* says;
};
const KitFault kKitFaults[] = {
    {"PlatformUnderground", R"(, {"kind": "platform", "at": [0, 0, 5], "size": [4, 4]})", "", "",
     "yard[1].at must put the deck's top from 0.2 to 20 above the ground, not 0"},
    {"RampSide",
     R"(, {"kind": "platform", "at": [0, 1, 5], "size": [4, 4], "ramps": [{"side": "up", "width": 2, "run": 4}]})", "",
     "", "yard[1].ramps[0].side \"up\" is not a side of the platform"},
    {"RampTooSteep",
     R"(, {"kind": "platform", "at": [0, 2, 5], "size": [4, 4], "ramps": [{"side": "+z", "width": 2, "run": 4}]})", "",
     "", "yard[1].ramps[0].run must be at least 6, not 4"},
    {"RampWiderThanItsSide",
     R"(, {"kind": "platform", "at": [0, 1, 5], "size": [4, 6], "ramps": [{"side": "+x", "width": 7, "run": 4}]})", "",
     "", "yard[1].ramps[0].width must be at most 6, not 7"},
    {"MoverGoesNowhere", R"(, {"kind": "mover", "at": [0, 1, 5], "size": [4, 2, 1], "period": 2})", "", "",
     "yard[1].to and turn are both missing"},
    {"MoverPeriod", R"(, {"kind": "mover", "at": [0, 1, 5], "size": [4, 2, 1], "to": [4, 1, 5], "period": 0})", "", "",
     "yard[1].period must be at least 0.2, not 0"},
    {"EmptySet", "", R"({"kind": "gem", "at": [2, 0.4, 2]})", R"({"kind": "all", "goals": []})",
     "objective.goals is empty"},
    {"SetInASet", "", R"({"kind": "gem", "at": [2, 0.4, 2]})",
     R"({"kind": "all", "goals": [{"kind": "all", "goals": []}]})",
     "objective.goals[0].kind \"all\" is not a goal kind"},
    {"TwoBaysInASet", "", "",
     R"({"kind": "all", "goals": [{"kind": "park", "bay": {"at": [5, 0, 5], "size": [4, 8]}}, {"kind": "park", "bay": {"at": [-5, 0, 5], "size": [4, 8]}}]})",
     "objective.goals[1].kind \"park\" is a goal of the set already"},
    {"TwoFinishes", "", "",
     R"({"kind": "all", "goals": [{"kind": "finish", "finish": {"at": [5, 0, 5], "size": [4, 4]}}, {"kind": "park", "bay": {"at": [-5, 0, 5], "size": [4, 8]}, "time": 2}, {"kind": "finish", "finish": {"at": [9, 0, 5], "size": [4, 4]}}]})",
     "objective.goals[2].kind \"finish\" is a goal of the set already"},
    {"WantsNoItem", "", R"({"kind": "gem", "at": [2, 0.4, 2]})",
     R"({"kind": "cart", "count": 1, "wants": ["Gem9"], "cart": {"at": [5, 0, 5]}})",
     "objective.wants[0] \"Gem9\" is no item of the level"},
    {"WantsTheWrongKind", "", R"({"kind": "gem", "at": [2, 0.4, 2]}, {"kind": "barrel", "at": [4, 0.5, 2]})",
     R"({"kind": "cart", "count": 1, "wants": ["Barrel1"], "cart": {"at": [5, 0, 5]}})",
     "objective.wants[0] \"Barrel1\" is a barrel, not a gem"},
    {"WantsTwice", "", R"({"kind": "gem", "at": [2, 0.4, 2]})",
     R"({"kind": "cart", "count": 1, "wants": ["Gem1", "Gem1"], "cart": {"at": [5, 0, 5]}})",
     "objective.wants[1] \"Gem1\" is named twice"},
    {"CountAboveWants", "", R"({"kind": "gem", "at": [2, 0.4, 2]}, {"kind": "gem", "at": [3, 0.4, 2]})",
     R"({"kind": "cart", "count": 2, "wants": ["Gem1"], "cart": {"at": [5, 0, 5]}})",
     "objective.count must be from 1 to 1, not 2"},
    {"TwoCartsOneName", "", R"({"kind": "gem", "at": [2, 0.4, 2]})",
     R"({"kind": "all", "goals": [{"kind": "cart", "count": 1, "cart": {"at": [5, 0, 5], "name": "Big"}}, {"kind": "cart", "count": 1, "cart": {"at": [-5, 0, 5], "name": "Big"}}]})",
     "objective.goals[1].name \"Big\" is the name of another goal"},
    {"ItemColour", "", R"({"kind": "gem", "at": [2, 0.4, 2], "color": "mauve"})",
     R"({"kind": "cart", "count": 1, "cart": {"at": [5, 0, 5]}})",
     "items[0].color \"mauve\" is not a colour of the palette"},
};

TEST_F(LevelKit, EachNewFieldsFaultIsOneLine) {
  for (const KitFault& c : kKitFaults) {
    SCOPED_TRACE(c.name);
    const std::string objective =
        *c.objective ? c.objective : R"({"kind": "finish", "finish": {"at": [-10, 0, 10], "size": [4, 4]}})";
    std::string error;
    EXPECT_FALSE(content::ParseLevel(LevelWith(c.yard, c.items, objective), "kit.json", error));
    EXPECT_EQ(error.find("Level file 'kit.json': "), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// Written back and read again, the new fields are the same level.
TEST_F(LevelKit, TheNewFieldsReadTheSameWrittenBack) {
  const std::string text = LevelWith(
      R"(, {"kind": "platform", "name": "Deck", "at": [10, 2, -10], "size": [8, 6], "ramps": [{"side": "+z", "width": 4, "run": 8}]},
                   {"kind": "mover", "name": "Door", "at": [0, 1, -10], "size": [4, 2, 0.5], "to": [6, 1, -10], "turn": 30, "period": 2, "pause": 1, "delay": 0.5})",
      R"({"kind": "gem", "name": "Red", "at": [-6, 0.4, 6], "color": "cart"}, {"kind": "gem", "at": [6, 0.4, 6]})",
      R"({"kind": "all", "goals": [
                     {"kind": "cart", "count": 1, "wants": ["Red"], "cart": {"name": "RedCart", "at": [-6, 0, -8], "color": [0.9, 0.1, 0.1]}},
                     {"kind": "cart", "count": 1, "cart": {"at": [6, 0, -8]}},
                     {"kind": "park", "bay": {"at": [8, 0, 8], "size": [4.4, 8.2]}}]})");
  std::string error;
  std::optional<content::Level> read = content::ParseLevel(text, "kit.json", error);
  ASSERT_TRUE(read) << error;
  const std::string written = content::LevelFileText(*read);
  std::optional<content::Level> again = content::ParseLevel(written, "written", error);
  ASSERT_TRUE(again) << error << "\n" << written;
  EXPECT_EQ(content::LevelFileText(*again), written);
  ASSERT_EQ(again->objective.goals.size(), 3u);
  EXPECT_EQ(again->objective.goals[0].name, "RedCart");
  EXPECT_EQ(again->objective.goals[0].wants, std::vector<std::string>{"Red"});
  EXPECT_EQ(again->objective.goals[1].name, "Cart2");
  EXPECT_EQ(again->yard[1].ramps.size(), 1u);
  EXPECT_TRUE(again->yard[2].hasTo);
  EXPECT_EQ(again->yard[2].turn, 30);
  EXPECT_TRUE(again->items[0].hasColor);
}
}  // namespace
