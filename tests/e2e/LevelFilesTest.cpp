// Every level file of the pack (assets/levels/) and the README's example
// (docs/example-level.json), each played as the only
// level of a fresh game: it loads with no error line; the bot wins it
// (--check-level); leaving the play area loses it; an item dropped off the
// edge comes back; its goal shows from the start on a 9:16 phone, clear of
// the controls, the top bar and the banner; and no part of the crane alone
// completes it. Then the faults of a bad file: one line each, never a
// crash, and the game plays the next good level.
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Executable.h"
#include "GameTest.h"
#include "LevelFiles.h"
#include "content/Content.h"
#include "content/LevelFile.h"
#include "content/LevelScenes.h"
#include "content/LevelWriter.h"
#include "game/crane/TruckController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/objectives/BridgeBlockTrigger.h"
#include "game/objectives/CartGemsTrigger.h"
#include "game/objectives/ChemicalBarrelTrigger.h"
#include "game/objectives/ClawHandled.h"
#include "game/objectives/ParkingTrigger.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPanel.h"
#include "game/vehicle/CameraController.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace {
std::string FileName(const std::string& path) { return std::filesystem::path(path).stem().string(); }

class LevelFiles : public GameUITest, public ::testing::WithParamInterface<std::string> {
 protected:
  // The file as the only level of a fresh game, from the boot, settled.
  void Open(int width = 1080, int height = 1920) {
    Screen::Set(width, height, 160, 60);
    std::string error;
    std::optional<content::Level> read = content::ReadLevelFile(GetParam(), error);
    ASSERT_TRUE(read) << error;
    level = *read;
    ContentOptions options;
    options.levelFiles = {GetParam()};
    RegisterContent(options);
    SceneLoader::LoadScene(0);
    ASSERT_TRUE(RunUntilLevelStarted());
    outcome = std::make_shared<int>(0);
    GameManager::Instance.Get()->OnLevelComplete.Add([o = outcome](bool win) { *o = win ? 1 : 2; });
  }
  bool Won() const { return *outcome == 1; }
  bool Lost() const { return *outcome == 2; }
  static bool Over() { return Live(GameManager::Instance) && GameManager::Instance.Get()->gameOverInvoked; }

  content::Level level;
  std::shared_ptr<int> outcome = std::make_shared<int>(0);
  LogCapture log;
};

TEST_P(LevelFiles, LoadsWithNoErrorLine) {
  Open();
  Seconds(1);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});
  EXPECT_EQ(SceneLoader::ActiveScene().buildIndex, 2);
  EXPECT_TRUE(Live(TruckController::Instance));
  EXPECT_FALSE(Over());
  ASSERT_EQ(content::RegisteredLevelCount(), 1);
  EXPECT_EQ(content::PackLevel(1)->title, level.title);
}

TEST_P(LevelFiles, TheBotWinsIt) {
  const Exe exe = RunExecutable("--check-level \"" + GetParam() + "\"");
  EXPECT_EQ(exe.status, 0) << exe.output;
  EXPECT_NE(exe.output.find(GetParam() + ": won in "), std::string::npos) << exe.output;
}

TEST_P(LevelFiles, LeavingThePlayAreaLosesIt) {
  Open();
  const Vector3 middle = PlayAreaMiddle(level);
  const Vector2 half = PlayAreaHalf(level);
  // Just past the edge on the +x side, beside the ground.
  PlaceTruck(middle + Vector3(half.x + 3, 0.4f, 0), 90);
  int frames = 0;
  for (; frames < 2 * 60 && !Over(); ++frames) Frames(1);
  EXPECT_TRUE(Lost()) << "still playing after " << frames << " frames";
  EXPECT_TRUE(log.Contains("The truck left the play area"));
}

TEST_P(LevelFiles, AnItemDroppedOffTheEdgeComesBack) {
  Open();
  if (level.items.empty()) GTEST_SKIP() << "no items";
  const Vector3 middle = PlayAreaMiddle(level);
  const Vector2 half = PlayAreaHalf(level);
  for (const content::LevelItem& i : level.items) {
    SCOPED_TRACE(i.name);
    SceneObject* item = SceneObject::Find(i.name);
    ASSERT_TRUE(item);
    const Vector3 start = item->transform()->position();
    // Beyond the -x edge of the ground.
    const Vector3 off = middle + Vector3(-half.x - 6, 1, 0);
    Rigidbody* rb = item->GetComponent<Rigidbody>();
    // Carried there by the claw (a screw leaves its seat no other way).
    ClawHandled::Of(item)->Held(Live(TruckController::Instance)->sceneObject, {});
    item->transform()->SetPosition(off);
    rb->SetPosition(off);
    rb->SetVelocity(Vector3::zero());
    ClawHandled::Of(item)->LetGo();
    bool fell = false;
    for (int f = 0; f < 8 * 60; ++f) {
      Frames(1);
      if (item->transform()->position().y < -1) fell = true;
      if (fell && Vector3::Distance(item->transform()->position(), start) < 0.3f) break;
    }
    EXPECT_TRUE(fell);
    EXPECT_LT(Vector3::Distance(item->transform()->position(), start), 0.3f);
  }
  EXPECT_FALSE(Over());
}

// Once the banner's message is in (the longest arrow delay and its slide).
TEST_P(LevelFiles, ItsGoalShowsFromTheStartOnAPhone) {
  Open(540, 960);
  float delay = 0;
  for (const content::LevelArrowStep& s : level.arrow) delay = std::max(delay, s.delay);
  Seconds(std::min(delay, 2.0f) + 1.5f);
  CameraController* follow = Live(CameraController::Instance);
  ASSERT_TRUE(follow);
  const GoalPoints goal = GoalOf(level);
  ASSERT_FALSE(goal.points.empty());
  ExpectSeen(follow->mainCam.Get(), goal.points, ScreenCovers(), 540, 960, "the goal");
}

// A body of the truck's own that is not its chassis (each part of the crane
// is one) in each of the goal's volumes, a long bar (the boom, the reach)
// and a block (the claw): nothing counts and nothing is won.
TEST_P(LevelFiles, NoCranePartAloneCompletesIt) {
  Open();
  TruckController* truck = Live(TruckController::Instance);
  ASSERT_TRUE(truck);
  const GoalPoints goal = GoalOf(level);
  ASSERT_FALSE(goal.middles.empty());
  for (const Vector3& size : {Vector3(0.6f, 0.6f, 0.6f), Vector3(0.3f, 0.3f, 3.4f), Vector3(3.4f, 0.3f, 0.3f)})
    for (const Vector3& at : goal.middles) {
      SceneObject* part = SceneObject::Create("CranePart");
      part->layer = truck->sceneObject->layer;
      part->transform()->SetPosition(at);
      part->AddComponent<BoxCollider>([&](BoxCollider& b) { b.SetSize(size); });
      part->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetIsKinematic(true); });
      Seconds(level.objective.kind == "park" ? level.objective.time + 1.0f : 1.0f);
      Object::Destroy(part);
      Frames(2);
    }
  EXPECT_FALSE(Over()) << (Won() ? "won" : "lost");
  for (const content::LevelObjective* goal : content::GoalsOf(level.objective)) {
    SceneObject* place = SceneObject::Find(content::PlaceNameOf(*goal));
    if (goal->kind == "cart") {
      ASSERT_TRUE(place);
      EXPECT_EQ(place->GetComponent<CartGemsTrigger>()->triggeredItems, 0) << place->name;
    }
    if (goal->kind == "container") {
      ASSERT_TRUE(place);
      EXPECT_EQ(place->GetComponent<ChemicalBarrelTrigger>()->triggeredItems, 0) << place->name;
    }
    for (size_t k = 0; k < goal->slots.size(); ++k) {
      SceneObject* slot = SceneObject::Find("Slot" + std::to_string(k + 1));
      ASSERT_TRUE(slot);
      EXPECT_FALSE(slot->GetComponent<BridgeBlockTrigger>()->placedBlock.Get());
    }
  }
}

// The pack's files and the README's example level.
// Written back (the level editor's writer) and read again, a file is the
// same level: the writer and the reader speak the same format.
TEST_P(LevelFiles, ReadsTheSameWrittenBack) {
  std::string error;
  std::optional<content::Level> read = content::ReadLevelFile(GetParam(), error);
  ASSERT_TRUE(read) << error;
  const std::string text = content::LevelFileText(*read);
  std::optional<content::Level> again = content::ParseLevel(text, "written", error);
  ASSERT_TRUE(again) << error << "\n" << text;
  EXPECT_EQ(content::LevelFileText(*again), text);
  EXPECT_EQ(again->yard.size(), read->yard.size());
  EXPECT_EQ(again->items.size(), read->items.size());
  EXPECT_EQ(again->objective.kind, read->objective.kind);
}

std::vector<std::string> PackFiles() {
  std::vector<std::string> files = content::LevelPackFiles();
  files.push_back(CRANETRUCK_EXAMPLE_LEVEL);
  return files;
}

INSTANTIATE_TEST_SUITE_P(Pack, LevelFiles, ::testing::ValuesIn(PackFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : FileName(info.param))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// The pack itself: 24 levels, in name order.
TEST(LevelPack, HoldsTheGamesLevelsInNameOrder) {
  const std::vector<std::string> files = content::LevelPackFiles();
  ASSERT_EQ(files.size(), 24u);
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
  for (const std::string& f : files) EXPECT_EQ(std::filesystem::path(f).extension(), ".json") << f;
}

// ---- Bad files -------------------------------------------------------------------

class BadLevelFiles : public GameUITest {
 protected:
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const std::filesystem::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // A good level's text with one change.
  static std::string Good() {
    std::ifstream in(content::LevelPackFiles().at(2), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  }
};

struct FaultCase {
  const char* name;
  const char* from;
  const char* to;
  const char* says;  // what the one line says after the file's name
};

const FaultCase kFaults[] = {
    {"UnknownKind", "\"kind\": \"pit\"", "\"kind\": \"stairs\"", "yard[8].kind \"stairs\" is not a piece kind"},
    {"MissingField", "\"truck\": {\"at\": [0, 0.4, 0], ", "\"truck\": {", "truck.at is missing"},
    {"WrongType", "\"parTime\": 150", "\"parTime\": \"slow\"", "parTime must be a number, not text"},
    {"OutOfRange", "\"Barrel3\", \"at\": [-0.5, 0.5, -6.2], \"mass\": 6",
     "\"Barrel3\", \"at\": [-0.5, 0.5, -6.2], \"mass\": -1", "items[2].mass must be above 0, not -1"},
    {"VolumeWithNoSize", "\"size\": [5, 5], \"depth\"", "\"size\": [5, 0], \"depth\"",
     "yard[8].size must be above 0 on both sides"},
    {"UnknownField", "\"parTime\": 150", "\"parTime\": 150, \"partime\": 150", "partime is not a field here"},
    {"MoreThanThereAre", "\"count\": 3", "\"count\": 4", "objective.count must be from 1 to 3, not 4"},
    {"TargetOfNothing", "\"target\": \"Container\"", "\"target\": \"Crate\"",
     "arrow[0].target \"Crate\" is no object of the level"},
    {"NotJson", "\"format\": 1,", "\"format\": 1", "is not JSON: parse error at line"},
};

TEST_F(BadLevelFiles, EachFaultIsOneLineNamingTheFileAndTheField) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = Write(std::string(c.name) + ".json", Replace(Good(), c.from, c.to));
    std::string error;
    EXPECT_FALSE(content::ReadLevelFile(file.string(), error));
    EXPECT_EQ(error.find("Level file '" + file.string() + "': "), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// --check-level on a bad file: its one line and exit code 2, nothing played.
TEST_F(BadLevelFiles, CheckLevelSaysTheLineAndExitsWithTwo) {
  for (const FaultCase& c : {kFaults[0], kFaults[3], kFaults[8]}) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = Write(std::string(c.name) + ".json", Replace(Good(), c.from, c.to));
    std::string error;
    EXPECT_FALSE(content::ReadLevelFile(file.string(), error));
    const Exe exe = RunExecutable("--check-level \"" + file.string() + "\"");
    EXPECT_EQ(WEXITSTATUS(exe.status), 2) << exe.output;
    EXPECT_EQ(exe.output, error + "\n");
  }
}

// A pack with a bad file between two good ones: one line, and the game's
// level 2 is the good file after it; nothing of the bad one is built.
TEST_F(BadLevelFiles, TheGamePlaysTheNextGoodLevel) {
  const std::vector<std::string> pack = content::LevelPackFiles();
  const std::filesystem::path bad = Write("bad.json", Replace(Good(), "\"kind\": \"pit\"", "\"kind\": \"stairs\""));
  ContentOptions options;
  options.levelFiles = {pack.at(0), bad.string(), pack.at(3)};
  LogCapture log;
  RegisterContent(options);
  EXPECT_EQ(content::RegisteredLevelCount(), 2);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find(bad.string()), std::string::npos);
  SceneLoader::LoadScene(3);  // level 2
  ASSERT_EQ(SceneLoader::ActiveScene().buildIndex, 3);
  EXPECT_TRUE(SceneObject::Find("BasketballNet"));
  EXPECT_FALSE(SceneObject::Find("Container"));
  EXPECT_FALSE(SceneLoader::IsRegistered(4));
}

// A draft (made in the editor, not yet with its truck's start or its
// objective) reads, but is not played: one line says what it lacks.
TEST_F(BadLevelFiles, ADraftReadsButIsNotPlayed) {
  std::string text =
      Replace(Good(), "\"truck\": {\"at\": [0, 0.4, 0], \"yaw\": 0, \"grab\": \"fixed\"},", "\"cleared\": \"no\",");
  const std::filesystem::path draft = Write("draft.json", text);
  std::string error;
  std::optional<content::Level> level = content::ReadLevelFile(draft.string(), error);
  ASSERT_TRUE(level) << error;
  EXPECT_FALSE(level->hasTruck);
  EXPECT_EQ(
      content::UnplayableReason(*level),
      "Level file '" + draft.string() + "': truck is missing: a draft cannot be played without its truck's start");
  ContentOptions options;
  options.levelFiles = {draft.string(), content::LevelPackFiles().at(0)};
  LogCapture log;
  RegisterContent(options);
  EXPECT_EQ(content::RegisteredLevelCount(), 1);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{content::UnplayableReason(*level)});
  // Not a draft, the same file lacks a field.
  EXPECT_FALSE(content::ParseLevel(Replace(text, "\"cleared\": \"no\",", ""), "x", error));
  EXPECT_EQ(error, "Level file 'x': truck is missing");
}

// No good file at all: one line for each and one that says there is no
// level; the boot and the managers still come up, and nothing crashes.
TEST_F(BadLevelFiles, NoGoodFileLeavesTheGameWithoutALevelButRunning) {
  ContentOptions options;
  options.levelFiles = {Write("a.json", "[]").string(), (dir / "missing.json").string()};
  LogCapture log;
  RegisterContent(options);
  EXPECT_EQ(content::RegisteredLevelCount(), 0);
  SceneLoader::LoadScene(0);
  Frames(300);
  EXPECT_TRUE(Live(LevelManager::Instance));
  EXPECT_FALSE(Live(GameManager::Instance));
  const std::vector<std::string> errors = log.Errors();
  ASSERT_GE(errors.size(), 3u);
  EXPECT_NE(errors[0].find("a.json': must be a level (an object {...}), not a list"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("missing.json': is not a file that can be read"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("no level file could be read"), std::string::npos) << errors[2];
}
}  // namespace

namespace {
// ---- The kit's pieces ----------------------------------------------------------

// A level of every yard piece the kit knows, built from its file: each stands
// where its file puts it (rays down find the ground, the ramp's slope, the
// pit's floor and the river's loss), drawn in its colour, solid or not as
// its kind is.
TEST_F(BadLevelFiles, EveryPieceKindBuildsWhereItsFileSays) {
  const std::filesystem::path file = Write("kit.json", R"({
    "format": 1, "title": "Kit", "parTime": 60,
    "truck": {"at": [0, 0.4, 0], "yaw": 0},
    "camera": {"offset": [0, 22, 14], "look": [0, -1, 1]},
    "yard": [
      {"kind": "ground", "at": [0, 0, 0], "size": [40, 40]},
      {"kind": "pit", "at": [-10, 0, -10], "size": [4, 6], "depth": 2, "water": 0.5},
      {"kind": "ramp", "name": "Slope", "at": [10, 0, -10], "yaw": 90, "size": [3, 1, 4]},
      {"kind": "wall", "name": "Wall", "at": [0, 1, 15], "size": [10, 2, 0.5], "color": [0.1, 0.2, 0.3]},
      {"kind": "paint", "name": "Glow", "at": [0, 0.005, 5], "size": [2, 2], "glow": true},
      {"kind": "look", "name": "Orb", "at": [5, 3, 5], "shape": "sphere", "size": [0.5], "shadow": false},
      {"kind": "tree", "name": "Oak", "at": [-15, 0, 15]},
      {"kind": "river", "at": [0, 0, 30], "size": [40, 3], "depth": 3, "water": 1.5},
      {"kind": "river", "name": "Creek", "at": [10, 0, 8], "yaw": 90, "size": [8, 2], "depth": 3, "water": 1.5}
    ],
    "objective": {"kind": "finish", "finish": {"at": [0, 0, 10], "size": [4, 4]}},
    "playArea": {"at": [0, 0, 0], "size": [40, 40]},
    "arrow": [{"target": "Wall", "height": 3, "text": "The wall"}]
  })");
  ContentOptions options;
  options.levelFiles = {file.string()};
  LogCapture log;
  RegisterContent(options);
  ASSERT_EQ(content::RegisteredLevelCount(), 1) << ::testing::PrintToString(log.Errors());
  SceneLoader::LoadScene(2);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});
  auto groundBelow = [](float x, float z) {
    RaycastHit hit;
    return Physics::Raycast({x, 10, z}, Vector3::down(), hit, 30, Physics::DefaultRaycastLayers, TriggerQuery::Ignore)
               ? hit.point.y
               : -100.0f;
  };
  EXPECT_NEAR(groundBelow(5, -5), 0, 1e-3f);
  EXPECT_NEAR(groundBelow(-10, -10), -2, 1e-3f) << "the pit's floor";
  EXPECT_NEAR(groundBelow(-10, -6.5f), 0, 1e-3f) << "beside the pit";
  // The ramp turned to climb towards +x: from its foot at x = 10 up 1 m
  // over 4 m.
  EXPECT_NEAR(groundBelow(12, -10), 0.5f, 0.02f) << "half way up the ramp";
  EXPECT_NEAR(groundBelow(13.9f, -10), 0.975f, 0.03f) << "near its top";
  EXPECT_LT(groundBelow(0, 30), -2.5f) << "the river's bed";
  // A river on the ground cuts it, as a pit does, and its banks go on below
  // the slab down to its bed.
  EXPECT_NEAR(groundBelow(10, 8), -3, 1e-3f) << "the creek's bed";
  EXPECT_NEAR(groundBelow(11.2f, 8), 0, 1e-3f) << "beside the creek";
  EXPECT_NEAR(groundBelow(10, 12.2f), 0, 1e-3f) << "beyond its end";
  RaycastHit bank;
  ASSERT_TRUE(
      Physics::Raycast({10, -2, 8}, Vector3::right(), bank, 5, Physics::DefaultRaycastLayers, TriggerQuery::Ignore));
  EXPECT_NEAR(bank.point.x, 11, 1e-3f) << "the creek's bank, below the slab";
  SceneObject* wall = SceneObject::Find("Wall");
  ASSERT_TRUE(wall);
  EXPECT_TRUE(wall->GetComponent<BoxCollider>());
  EXPECT_NEAR(wall->GetComponent<MeshRenderer>()->material.color.b, 0.3f, 1e-6f);
  EXPECT_TRUE(SceneObject::Find("Glow")->GetComponent<MeshRenderer>()->material.emissive);
  SceneObject* orb = SceneObject::Find("Orb");
  ASSERT_TRUE(orb);
  EXPECT_FALSE(orb->GetComponent<Collider>());
  EXPECT_FALSE(orb->GetComponent<MeshRenderer>()->castShadows);
  EXPECT_TRUE(SceneObject::Find("Oak"));
  EXPECT_TRUE(SceneObject::Find("PitRespawn"));
  EXPECT_TRUE(SceneObject::Find("RiverLoss"));
  EXPECT_TRUE(SceneObject::Find("FinishZone"));
}

// --check-level says why a level is not won, in its one line, and exits 1:
// an item the truck cannot get near (the truck penned in), and a run that
// ends before the bot is done.
TEST_F(BadLevelFiles, CheckLevelSaysWhyALevelIsNotWon) {
  const std::filesystem::path penned = Write("penned.json", R"({
    "format": 1, "title": "Penned", "parTime": 20,
    "truck": {"at": [0, 0.4, 0], "yaw": 0},
    "camera": {"offset": [0, 22, 14], "look": [0, -1, 1]},
    "yard": [
      {"kind": "ground", "at": [0, 0, 0], "size": [50, 50]},
      {"kind": "fence", "at": [-6, 0.8, 0], "size": [0.4, 1.6, 12]},
      {"kind": "fence", "at": [6, 0.8, 0], "size": [0.4, 1.6, 12]},
      {"kind": "fence", "at": [0, 0.8, -6], "size": [12, 1.6, 0.4]},
      {"kind": "fence", "at": [0, 0.8, 6], "size": [12, 1.6, 0.4]}
    ],
    "items": [{"kind": "barrel", "at": [0, 0.5, -16]}],
    "objective": {"kind": "container", "count": 1, "container": {"at": [3, 0, 3]}},
    "playArea": {"at": [0, 0, 0], "size": [50, 50]}
  })");
  Exe exe = RunExecutable("--check-level \"" + penned.string() + "\"");
  EXPECT_EQ(WEXITSTATUS(exe.status), 1) << exe.output;
  EXPECT_EQ(exe.output, penned.string() + ": not won: could not reach Barrel1\n");

  exe = RunExecutable("--check-level \"" + content::LevelPackFiles().at(2) + "\" --frames 200");
  EXPECT_EQ(WEXITSTATUS(exe.status), 1) << exe.output;
  EXPECT_EQ(exe.output, content::LevelPackFiles().at(2) + ": not won: timed out after 200 frames\n");
}
}  // namespace
