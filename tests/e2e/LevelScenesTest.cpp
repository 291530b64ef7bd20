// The six level scenes in the real game (boot, managers, level): each builds
// without an error line and holds its truck, camera and objective with the
// objective's volumes wired; items sit on the item layer and come back from
// the respawn volumes; the autoplay bot wins all six levels in one run,
// the same way on every run.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Executable.h"
#include "GameTest.h"
#include "LevelFiles.h"
#include "content/AutoplayBot.h"
#include "content/Content.h"
#include "content/LevelFile.h"
#include "content/LevelScenes.h"
#include "game/crane/ItemOfInterest.h"
#include "game/crane/OnTriggerAction.h"
#include "game/crane/TruckController.h"
#include "game/flow/GameAnalyticsController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Live.h"
#include "game/objectives/BasketballNetTrigger.h"
#include "game/objectives/BridgeBlockTrigger.h"
#include "game/objectives/CartGemsTrigger.h"
#include "game/objectives/ChemicalBarrelTrigger.h"
#include "game/objectives/CraneTriggerDetector.h"
#include "game/objectives/ParkingTrigger.h"
#include "game/objectives/ScrewoutTrigger.h"
#include "game/tutorial/ScriptedTutorials.h"
#include "game/tutorial/TutorialArrow.h"
#include "game/tutorial/TutorialArrowManager.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CameraController.h"
#include "game/vehicle/CarController.h"
#include "platform/core/Core.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/MainThreadDispatcher.h"
#include "platform/services/SocialSdk.h"
#include "platform/storage/Preferences.h"

namespace {
std::vector<std::string> Completes(const std::filesystem::path& analytics) {
  std::vector<std::string> out;
  for (const std::string& line : ReadLines(analytics))
    if (line.find("\"complete\"") != std::string::npos) out.push_back(line);
  return out;
}

std::string CompleteLine(const std::string& progression) {
  return ProgressionEventLine(ProgressionStatus::Complete, progression);
}

class LevelScenes : public GameTest {
 protected:
  // From the boot to the given level (the development override) and on
  // until it has settled.
  static void OpenLevel(int level, int frames = 300) {
    ContentOptions options;
    options.levelOverride = level;
    RegisterContent(options);
    SceneLoader::LoadScene(0);
    Frames(frames);
  }
  // Every live component of a type, in creation order.
  template <class T>
  static std::vector<T*> All() {
    std::vector<T*> out;
    for (const auto& go : Engine::Get().objects())
      if (go && !go->IsDestroyed())
        for (T* c : go->GetComponents<T>()) out.push_back(c);
    return out;
  }
  template <class T>
  static T* Find() {
    std::vector<T*> all = All<T>();
    return all.empty() ? nullptr : all.front();
  }
  static std::vector<ItemOfInterest*> Items() { return All<ItemOfInterest>(); }
  static bool Wired(const Ref<CraneTriggerDetector>& d) {
    const CraneTriggerDetector* detector = d.Get();
    return detector &&
           CraneTriggerDetector::LayerMaskContainsLayer(detector->detectionLayermask, Layers::ItemOfInterest);
  }

  LogCapture log;
};
}  // namespace

TEST_F(LevelScenes, EveryLevelBuildsWithItsTruckCameraArrowAndWiredObjective) {
  if (!Application::isDevelopmentBuild()) GTEST_SKIP() << "the level override needs a development build";
  struct Case {
    int level;
    int items;  // crane items in the scene
  };
  for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, 3}, Case{4, 1}, Case{5, 3}, Case{6, 2}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Clean();
    log.Clear();
    OpenLevel(c.level);
    ASSERT_EQ(SceneLoader::ActiveScene().buildIndex, c.level + 1);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
    EXPECT_TRUE(Live(GameManager::Instance));
    TruckController* truck = Live(TruckController::Instance);
    ASSERT_TRUE(truck);
    CameraController* cam = Live(CameraController::Instance);
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->target.Get(), truck->sceneObject);
    EXPECT_TRUE(Live(TutorialArrowManager::Instance));
    EXPECT_FALSE(GameManager::Instance.Get()->gameOverInvoked);
    // The arrow keeps up with the truck at full speed.
    TutorialArrow* arrow = Find<TutorialArrow>();
    CarController* car = truck->GetComponent<CarController>();
    ASSERT_TRUE(arrow && car);
    EXPECT_GT(arrow->moveSpeed, car->carTopSpeed * 1.2f);

    std::vector<ItemOfInterest*> items = Items();
    EXPECT_EQ(static_cast<int>(items.size()), c.items);
    for (ItemOfInterest* item : items) {
      EXPECT_EQ(item->sceneObject->layer, Layers::ItemOfInterest) << item->sceneObject->name;
      EXPECT_TRUE(item->GetComponent<Rigidbody>()) << item->sceneObject->name;
    }

    switch (c.level) {
      case 1: {
        ParkingTrigger* p = Find<ParkingTrigger>();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->detectors.size(), 4u);
        EXPECT_EQ(p->parkingTime, 2);
        EXPECT_EQ(p->triggeredItems, 0);  // the truck starts outside the bay
        break;
      }
      case 2: {
        CartGemsTrigger* g = Find<CartGemsTrigger>();
        ASSERT_TRUE(g);
        EXPECT_EQ(g->requiredGems, 1);
        ASSERT_EQ(g->detectors.size(), 1u);
        EXPECT_TRUE(Wired(g->detectors[0]));
        EXPECT_TRUE(truck->requiresDropTriggerToDrop);
        EXPECT_EQ(truck->dropTriggerLayermask, LayerMask::Bit(content::kDropZoneLayer));
        // The walkthrough's pose is the level's.
        ScriptedTutorials* walkthroughs = Live(ScriptedTutorials::Instance);
        ASSERT_TRUE(walkthroughs);
        EXPECT_EQ(walkthroughs->baseJointTutorialTargetRotation,
                  content::CranePoseOf(PackLevelFile(2).cranePose).baseEuler);
        break;
      }
      case 3: {
        ChemicalBarrelTrigger* b = Find<ChemicalBarrelTrigger>();
        ASSERT_TRUE(b);
        EXPECT_EQ(b->requiredBarrels, 3);
        EXPECT_TRUE(Wired(b->detector));
        EXPECT_TRUE(truck->usedFixedJointGrabs);
        break;
      }
      case 4: {
        BasketballNetTrigger* n = Find<BasketballNetTrigger>();
        ASSERT_TRUE(n);
        EXPECT_TRUE(Wired(n->topDetector));
        EXPECT_TRUE(Wired(n->bottomDetector));
        EXPECT_FALSE(truck->usedFixedJointGrabs);
        EXPECT_EQ(items[0]->GetComponent<Rigidbody>()->collisionDetectionMode(),
                  CollisionDetectionMode::ContinuousDynamic);
        break;
      }
      case 5: {
        std::vector<BridgeBlockTrigger*> slots = All<BridgeBlockTrigger>();
        ASSERT_EQ(slots.size(), 3u);
        for (BridgeBlockTrigger* s : slots) {
          EXPECT_TRUE(Wired(s->detector));
          EXPECT_TRUE(s->finalTransform.Get());
          EXPECT_TRUE(s->particles.Get());
        }
        for (ItemOfInterest* block : items) EXPECT_EQ(block->transform->childCount(), 2);
        break;
      }
      case 6: {
        ScrewoutTrigger* s = Find<ScrewoutTrigger>();
        ASSERT_TRUE(s);
        ASSERT_EQ(s->detectors.size(), 2u);
        for (const auto& d : s->detectors) EXPECT_TRUE(Wired(d));
        EXPECT_EQ(s->confirmTime, 1);
        ASSERT_TRUE(s->gate.Get());
        EXPECT_EQ(s->triggeredItems, 2);  // both screws seated
        EXPECT_EQ(Live(TutorialArrowManager::Instance)->tutorialDatas.size(), 3u);
        break;
      }
    }
  }
}

// A barrel dropped into the level-3 pit and a bridge block dropped into
// the level-5 river come back, at rest, to where they started.
TEST_F(LevelScenes, ItemsFallingIntoWaterComeBack) {
  if (!Application::isDevelopmentBuild()) GTEST_SKIP() << "the level override needs a development build";
  struct Case {
    int level;
    const char* item;
    Vector3 dropAt;
  };
  // Over the middle of the pit, and over the river away from the road.
  const Vector3 pit = PieceOf(PackLevelFile(3), "pit").pose.at, river = PieceOf(PackLevelFile(5), "river").pose.at;
  for (const Case& c :
       {Case{3, "Barrel1", pit + Vector3(0, 1, 0)}, Case{5, "BridgeBlock1", river + Vector3(10, 0.5f, 0.2f)}}) {
    SCOPED_TRACE(c.item);
    Clean();
    OpenLevel(c.level, 200);
    SceneObject* item = SceneObject::Find(c.item);
    ASSERT_TRUE(item);
    Rigidbody* rb = item->GetComponent<Rigidbody>();
    const Vector3 start = item->transform()->position();
    // Turned across the river, so a block longer than the gap falls in.
    const Quaternion across = Quaternion::Euler(0, 90, 0);
    rb->SetPosition(c.dropAt);
    rb->SetRotation(across);
    item->transform()->SetPositionAndRotation(c.dropAt, across);
    bool left = false;
    for (int i = 0; i < 240; ++i) {
      Frames(1);
      if ((item->transform()->position() - start).magnitude() > 2) left = true;
      if (left && (item->transform()->position() - start).magnitude() < 0.3f) break;
    }
    EXPECT_TRUE(left);
    EXPECT_LT((item->transform()->position() - start).magnitude(), 0.3f);
    EXPECT_FALSE(GameManager::Instance.Get()->gameOverInvoked);
  }
}

// From a fresh start (an empty store) the bot plays the whole game through
// the on-screen controls: it drives into the level-1 bay, lifts the level-2
// gem into the cart, puts the three level-3 barrels into the container,
// drops the level-4 ball through the hoop, fills the level-5 gap and backs
// across into the finish, and pulls the level-6 screws and drives through
// the gate, each ending in the level's complete event and no other outcome;
// a second run says and saves exactly the same.
TEST_F(LevelScenes, AutoplayWinsTheWholeGameTheSameWayEveryRun) {
  std::vector<std::string> outputs;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const std::filesystem::path data = dir / ("run" + std::to_string(run));
    std::filesystem::create_directories(data);
    Exe exe = RunExecutable("--headless --autoplay --frames 16500 --data-dir \"" + data.string() + "\"");
    ASSERT_EQ(exe.status, 0) << exe.output;
    std::vector<std::string> expected;
    for (int level = 1; level <= 6; ++level) {
      char name[24];
      std::snprintf(name, sizeof name, "level_%03d", level);
      expected.push_back(CompleteLine(name));
    }
    EXPECT_EQ(Completes(data / "analytics.jsonl"), expected) << exe.output;
    for (const std::string& line : ReadLines(data / "analytics.jsonl"))
      EXPECT_EQ(line.find("\"fail\""), std::string::npos) << line;
    for (int level = 1; level <= 6; ++level)
      EXPECT_NE(exe.output.find("autoplay: level " + std::to_string(level) + " won after"), std::string::npos)
          << exe.output;
    EXPECT_EQ(exe.output.find("not won"), std::string::npos) << exe.output;
    outputs.push_back(exe.output);
  }
  EXPECT_EQ(outputs[0], outputs[1]);
}

// The whole pack in one run from an empty store: the bot wins every level,
// 1 to 24, each in its turn, with the level's complete event and no fail;
// the frames of each win are printed (the run's report, in CI's log).
TEST_F(LevelScenes, AutoplayWinsEveryLevelOfThePackInOneRun) {
  const int levels = static_cast<int>(content::LevelPackFiles().size());
  ASSERT_EQ(levels, 24);
  Exe exe = RunExecutable("--headless --autoplay --frames 230000 --data-dir \"" + dir.string() + "\"");
  ASSERT_EQ(exe.status, 0) << exe.output;
  std::vector<std::string> completes = Completes(dir / "analytics.jsonl");
  ASSERT_GE(completes.size(), static_cast<size_t>(levels)) << exe.output;
  completes.resize(static_cast<size_t>(levels));
  std::vector<std::string> expected;
  for (int level = 1; level <= levels; ++level) {
    char name[24];
    std::snprintf(name, sizeof name, "level_%03d", level);
    expected.push_back(CompleteLine(name));
  }
  EXPECT_EQ(completes, expected) << exe.output;
  std::string report = "frames to each win:";
  int total = 0;
  for (int level = 1; level <= levels; ++level) {
    const std::string key = "autoplay: level " + std::to_string(level) + " won after ";
    const size_t at = exe.output.find(key);
    ASSERT_NE(at, std::string::npos) << exe.output;
    const int frames = std::atoi(exe.output.c_str() + at + key.size());
    total += frames;
    report += " " + std::to_string(level) + ":" + std::to_string(frames);
  }
  std::printf("%s (%d in all, %.1f minutes of play)\n", report.c_str(), total, total / 3600.0);
  RecordProperty("frames", report);
  for (const std::string& line : ReadLines(dir / "analytics.jsonl")) {
    if (line.find("\"fail\"") == std::string::npos) continue;
    // (Past the pack's end the bot plays on round the loop, where its run may end.)
    const size_t at = line.find("level_");
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_GT(std::atoi(line.c_str() + at + 6), levels) << line;
  }
}

// The gate, from the level override (development builds): the bot pulls
// both screws out, the gate falls and the truck drives over it into the
// finish.
TEST_F(LevelScenes, AutoplayOpensTheGate) {
  if (!Application::isDevelopmentBuild()) GTEST_SKIP() << "the level override needs a development build";
  Exe exe = RunExecutable("--headless --autoplay --level 6 --frames 2600 --data-dir \"" + dir.string() + "\"");
  ASSERT_EQ(exe.status, 0) << exe.output;
  EXPECT_EQ(Completes(dir / "analytics.jsonl"), std::vector<std::string>{CompleteLine("level_006")}) << exe.output;
}
