// Random input scripts thrown at every level: many fingers at once, points
// off the screen and at huge coordinates, taps and drags on the named
// controls (and on one that does not exist), each script parsed as a file
// given to --script would be. A fixed seed and a bounded number of events
// keep it reproducible and short enough for every CI run under the
// sanitizers; the physics' development check looks at every body's pose
// every step, and no line of it may appear.
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GameTest.h"
#include "content/Content.h"
#include "content/UINames.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputScript.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr int kEventsPerLevel = 300;

const char* const kTargets[] = {ui_names::kRotatingWheel, ui_names::kBoomSlider,          ui_names::kReachSlider,
                                ui_names::kGrabButton,    ui_names::kDropButton,          ui_names::kJoystickBackground,
                                ui_names::kFpsButton,     ui_names::kIngameRestartButton, "NoSuchControl"};

std::string Coordinate(std::mt19937& random, float screen) {
  std::uniform_int_distribution<int> kind(0, 9);
  switch (kind(random)) {
    case 0: return std::uniform_int_distribution<int>(0, 1)(random) ? "3e38" : "-3e38";  // near the float limit
    case 1: return std::uniform_int_distribution<int>(0, 1)(random) ? "1e12" : "-1e12";
    case 2: return std::to_string(std::uniform_real_distribution<float>(-5000, 5000 + screen)(random));  // off screen
    case 3: return "0";
    default: return std::to_string(std::uniform_real_distribution<float>(0, screen)(random));
  }
}

// A script that parses: every down has its finger up before the next down.
std::string FuzzScript(std::mt19937& random, int events) {
  std::string text = "# fuzz\n";
  std::set<int> down;
  long frame = 0;
  std::uniform_int_distribution<int> step(0, 3), finger(0, 11), action(0, 9), target(0, std::size(kTargets) - 1);
  for (int i = 0; i < events; ++i) {
    frame += step(random);
    const int id = finger(random) == 11 ? InputScript::kMaxPointerId : finger(random);
    const bool held = down.count(id) > 0;
    const int a = action(random);
    std::string where =
        a < 3 ? std::string("@") + kTargets[target(random)] : Coordinate(random, 1080) + " " + Coordinate(random, 1920);
    std::string line;
    if (a == 9 && i % 7 == 0) {
      line = "key Space";  // the development key that wins the level
    } else if (!held) {
      line = (id == 0 && a > 6 ? "move 0 " : "down " + std::to_string(id) + " ") + where;
      if (line.rfind("down", 0) == 0) down.insert(id);
    } else if (a < 6) {
      line = "move " + std::to_string(id) + " " + where;
    } else {
      line = "up " + std::to_string(id) + " " + where;
      down.erase(id);
    }
    text += std::to_string(frame) + " " + line + "\n";
  }
  for (int id : down) text += std::to_string(frame + 1) + " up " + std::to_string(id) + " 10 10\n";
  return text;
}

class InputFuzz : public GameUITest, public ::testing::WithParamInterface<int> {};
}  // namespace

TEST_P(InputFuzz, NoScriptOfTouchesBreaksALevel) {
  const int level = GetParam();
  ContentOptions options;
  options.levelOverride = level;
  RegisterContent(options);
  SceneLoader::LoadScene(0);
  int frames = 0;
  for (; frames < 900 && !(Live(GameManager::Instance) && Live(GameManager::Instance)->started()); ++frames) Frames(1);
  ASSERT_TRUE(Live(GameManager::Instance)) << "level " << level << " did not start";

  std::mt19937 random(1900 + level);
  std::string error;
  auto script = InputScript::Parse(FuzzScript(random, kEventsPerLevel), "fuzz.txt", error);
  ASSERT_TRUE(script) << error;
  LogCapture log;
  InputModule::Get().PlayScript(std::move(*script));
  for (frames = 0; frames < 3000 && InputModule::Get().scriptRunning(); ++frames) Frames(1);
  EXPECT_FALSE(InputModule::Get().scriptRunning());
  Frames(30);

  for (const std::string& line : log.Errors()) EXPECT_EQ(line.find("non-finite"), std::string::npos) << line;
  EXPECT_TRUE(log.Contains("no active UI object named 'NoSuchControl'"));  // the script did play
  EXPECT_TRUE(Live(LevelManager::Instance));
  int bodies = 0;
  for (const auto& go : Engine::Get().objects()) {
    if (!go || go->IsDestroyed() || !go->GetComponent<Rigidbody>()) continue;
    ++bodies;
    const Vector3 p = go->transform()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << go->name;
  }
  EXPECT_GT(bodies, 0);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, InputFuzz, ::testing::Range(1, 7),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });
