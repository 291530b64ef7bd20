// The player's menus on the game's own canvas: the level select opens the
// levels reached and replays one, a win shows its stars and pays its coins,
// and the settings are saved and applied at once (the left-handed layout
// drawn under a real display).
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "GameTest.h"
#include "content/Content.h"
#include "content/UINames.h"
#include "game/controls/Joystick.h"
#include "game/controls/SteeringWheel.h"
#include "game/flow/AudioManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/ui/PlayerMenus.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CameraController.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIPointerEvent.h"
#include "platform/ui/UIRect.h"
#include "tests/NoDisplay.h"

namespace {
// Boots the game on a prepared store and then works the menus through their own buttons. The order
// matters: StorePrefs before Boot, so that the game starts from that progress, and Boot before a
// menu is looked up on the returned UIManager. The tests then compare the widgets, the managers,
// the recorded analytics lines and, for settings, the prefs.json written back.
class PlayerMenus : public GameUITest {
 protected:
  void SetUp() override {
    GameUITest::SetUp();
    // Asked for after the base SetUp has run. The cast is unchecked, so it relies on the SDK in
    // place by then being a RecordingAnalyticsSdk.
    analytics = static_cast<RecordingAnalyticsSdk*>(&AnalyticsSdk::Get());
  }
  // Replaces the whole file, so a key left out of the JSON is absent from the store. The temporary
  // stream closes at the end of the statement, which puts the text on disk before Boot runs.
  void StorePrefs(const std::string& json) { std::ofstream(dir / "prefs.json") << json; }
  UIManager* Boot() {
    RegisterContent();
    SceneLoader::LoadScene(0);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. A failed start therefore still returns, and the callers check the pointer
    // themselves.
    EXPECT_TRUE(RunUntilLevelStarted());
    Frames(60);
    return Live(UIManager::Instance);
  }
  RecordingAnalyticsSdk* analytics = nullptr;
  LogCapture log;
};

TEST_F(PlayerMenus, TheLevelSelectOpensTheLevelsReachedAndPlaysThePickedOne) {
  // No highestLevel is stored: the furthest level has to follow from currentLevel, which is why
  // three levels are offered below and HighestLevel() is 3.
  StorePrefs(R"({"currentLevel": 3, "bestStars_1": 2, "currentCoins": 40})");
  UIManager* ui = Boot();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(SceneLoader::ActiveScene().buildIndex, 4);
  LevelSelectMenu* select = ui->GetComponent<LevelSelectMenu>();
  RewardsDisplay* rewards = ui->GetComponent<RewardsDisplay>();
  ASSERT_TRUE(select && rewards);
  EXPECT_EQ(rewards->coinsText->GetText(), "40");

  select->openButton->Press();  // the level label in the top bar
  Frames(1);
  ASSERT_TRUE(select->panel->activeSelf());
  EXPECT_EQ(select->LevelAt(0), 1);
  EXPECT_EQ(select->LevelAt(2), 3);
  // LevelAt gives 0 for a button that has no level to open.
  EXPECT_EQ(select->LevelAt(3), 0);
  EXPECT_TRUE(select->buttons[2]->sceneObject->activeSelf());
  EXPECT_FALSE(select->buttons[3]->sceneObject->activeSelf());  // level 4 not reached
  // Level 1 has a stored best of 2, so its label has two of the first mark and one of the second.
  // Level 3 has no stored best and gets the second mark three times.
  EXPECT_EQ(select->starTexts[0]->GetText(), "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x86");
  EXPECT_EQ(select->starTexts[2]->GetText(), "\xE2\x98\x86\xE2\x98\x86\xE2\x98\x86");

  // Drops the lines from the boot, so that the comparison after the press can demand exactly one
  // event.
  analytics->lines.clear();
  select->buttons[0]->Press();
  ASSERT_TRUE(RunUntilLevelStarted());
  EXPECT_FALSE(select->panel->activeSelf());
  EXPECT_EQ(SceneLoader::ActiveScene().buildIndex, 2);
  EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 1);
  // Replaying an early level moves the current level back to 1 but must leave the furthest one
  // alone, or levels 2 and 3 would be locked again.
  EXPECT_EQ(LevelManager::Instance->HighestLevel(), 3);
  // The level left reports nothing; the one picked starts as level 1.
  EXPECT_EQ(analytics->lines, std::vector<std::string>{ProgressionEventLine(ProgressionStatus::Start, "level_001")});

  // Won at once: three stars on the card, the one star above the best of two
  // paid and counted.
  GameManager::Instance->GameOver(true);
  Frames(30);
  EXPECT_EQ(GameManager::Instance->earnedStars, 3);
  EXPECT_EQ(analytics->lines.back(), ProgressionEventLine(ProgressionStatus::Complete, "level_001"));
  EXPECT_EQ(rewards->starsText->GetText(), "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85");
  // The purse held 40. Three stars against a best of 2 leave one new star, which pays 10: 40 + 10
  // = 50. Paying for all three again would show more.
  EXPECT_EQ(rewards->coinsText->GetText(), "50");
  EXPECT_NE(rewards->earnedText->GetText().find("+10 coins"), std::string::npos) << rewards->earnedText->GetText();
  EXPECT_EQ(rewards->parText->GetText(), RewardsDisplay::ParLine(GameManager::Instance->parTime));
  EXPECT_EQ(LevelManager::Instance->BestStars(1), 3);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(PlayerMenus, SettingsAreSavedAndAppliedAtOnceAndTheLeftHandedLayoutIsDrawnMirrored) {
  std::string error;
  std::unique_ptr<RenderBackend> backend = RenderBackend::CreateWindowed(540, 960, &error);
  // The backend is made and the render system installed before Boot, so a machine without a
  // display skips here with no game started.
  if (!backend) SKIP_WITHOUT_DISPLAY(error);
  RenderSystem::Install();
  StorePrefs(R"({"currentLevel": 3})");
  UIManager* ui = Boot();
  ASSERT_NE(ui, nullptr);
  SettingsMenu* settings = ui->GetComponent<SettingsMenu>();
  ASSERT_NE(settings, nullptr);
  UIRect* wheel = ui->rotatingWheel->GetComponent<UIRect>();
  const float wheelX = wheel->position().x;
  EXPECT_LT(wheelX, Screen::width() / 2.0f);  // right-handed: the wheel on the left

  settings->openButton->Press();
  Frames(1);
  ASSERT_TRUE(settings->panel->activeSelf());
  // Finds a toggle by its setting, not by its place in the list. A reference has to come back, so
  // the first toggle is returned when none matches; the list must not be empty.
  auto toggle = [&](SettingsMenu::Setting s) -> SettingsMenu::Toggle& {
    for (auto& t : settings->toggles)
      if (t.setting == s) return t;
    return settings->toggles.front();
  };
  toggle(SettingsMenu::Setting::Sound).button->Press();
  // Read with no frame in between: the press itself has to mute the sound and change the label.
  EXPECT_TRUE(AudioManager::i->muted);
  EXPECT_EQ(toggle(SettingsMenu::Setting::Sound).state->GetText(), "Off");
  toggle(SettingsMenu::Setting::Vibration).button->Press();
  toggle(SettingsMenu::Setting::Mirrored).button->Press();
  toggle(SettingsMenu::Setting::ReducedMotion).button->Press();
  settings->closeButton->Press();
  Frames(2);
  ASSERT_TRUE(Live(CameraController::Instance));
  EXPECT_TRUE(CameraController::Instance->reducedMotion);
  EXPECT_FALSE(settings->panel->activeSelf());
  EXPECT_GT(wheel->position().x, Screen::width() / 2.0f);

  // Drawn: the wheel's orange hub is in the lower right now, none in the lower left.
  const std::string path = (dir / "mirrored.png").string();
  ASSERT_TRUE(backend->SaveScreenshot(path));
  auto shot = Texture::Load(path);
  ASSERT_TRUE(shot);
  // Counts orange pixels between columns x0 and x1 in the first quarter of the rows. Those are the
  // lower rows of the picture, as row 0 is its bottom. Sizes come from the shot itself, not from
  // the window size asked for.
  auto hubPixels = [&](int x0, int x1) {
    int n = 0;
    for (int y = 0; y < shot->height() / 4; ++y)
      for (int x = x0; x < x1; ++x) {
        // Four bytes a pixel, rows one after another: in a shot 540 wide, x = 10 and y = 2 is byte
        // (2 * 540 + 10) * 4 = 4360.
        const uint8_t* p = &shot->pixels()[(static_cast<size_t>(y) * shot->width() + x) * 4];
        n += p[0] > 230 && p[1] > 110 && p[1] < 170 && p[2] < 80 ? 1 : 0;
      }
    return n;
  };
  const int w = shot->width();
  EXPECT_GT(hubPixels(w / 2, w), 200);
  // Just the left third must be free of orange. In a shot 540 wide that is columns 0 to 179, and
  // columns 180 to 269 are not counted on either side.
  EXPECT_EQ(hubPixels(0, w / 3), 0);

  // Saved: the next run starts with the same choices.
  Engine::Get().DeliverApplicationPause(true);
  std::ifstream in(dir / "prefs.json");
  const nlohmann::json prefs = nlohmann::json::parse(in);
  // The default of -1 is neither choice, so a key that was never written fails instead of passing
  // for 0.
  EXPECT_EQ(prefs.value("soundOn", -1), 0);
  EXPECT_EQ(prefs.value("Vibration", -1), 0);
  EXPECT_EQ(prefs.value("mirroredControls", -1), 1);
  EXPECT_EQ(prefs.value("reducedCameraMotion", -1), 1);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  // The engine is reset while the backend still exists, so it is never left over a destroyed one.
  Engine::Reset();
  backend.reset();
}
TEST_F(PlayerMenus, LargeControlsGrowTheBandMidLevelAndAreKept) {
  StorePrefs(R"({"currentLevel": 3})");
  Screen::Set(540, 960, 160, 60);
  UIManager* ui = Boot();
  ASSERT_NE(ui, nullptr);
  SettingsMenu* settings = ui->GetComponent<SettingsMenu>();
  ASSERT_NE(settings, nullptr);
  // Measures between opposite corners in world space, so a change of scale counts as well as a
  // change of the rect. UpdateAll comes first because the callers measure right after a press,
  // before a frame has run.
  auto width = [](Component* c) {
    UIRect::UpdateAll();
    Vector3 corners[4];
    c->GetComponent<UIRect>()->GetWorldCorners(corners);
    return corners[2].x - corners[0].x;
  };
  UIRect* disc = ui->joystick->background.Get();
  // Taken before the setting is touched: these are the base sizes that the factor 1.3 below is
  // applied to.
  const float wheel = width(ui->rotatingWheel.Get()), grab = width(ui->grabButton.Get()), stick = width(disc);

  settings->openButton->Press();
  for (auto& t : settings->toggles)
    if (t.setting == SettingsMenu::Setting::LargeControls) {
      EXPECT_EQ(t.state->GetText(), "Off");
      t.button->Press();
      EXPECT_EQ(t.state->GetText(), "On");
    }
  settings->closeButton->Press();
  // At once, in the level being played.
  EXPECT_NEAR(width(ui->rotatingWheel.Get()), wheel * 1.3f, 0.5f);
  EXPECT_NEAR(width(ui->grabButton.Get()), grab * 1.3f, 0.5f);
  EXPECT_NEAR(width(disc), stick * 1.3f, 0.5f);
  // The stick rests at its new home and measures a push by its drawn size:
  // halfway to its rim is half.
  EXPECT_EQ(disc->anchoredPosition(), Vector2(1080 - 223, 1031));
  Frames(2);
  UIRect::UpdateAll();
  const Vector3 centre = disc->position();
  UIPointerEvent press;
  // stick * 1.3 is the disc's drawn width, so a quarter of it is half the radius. Drawn 130 wide,
  // the press lands 32.5 from the centre with the rim at 65, which reads as 0.5. Measured against
  // the old size of 100 it would read 0.65.
  press.position = Vector2(centre.x + stick * 1.3f * 0.25f, centre.y);
  ui->joystick->OnPointerDown(press);
  EXPECT_NEAR(ui->joystick->Horizontal(), 0.5f, 0.01f);
  // Lets go of the stick, so the push is not carried into the next level.
  ui->joystick->OnPointerUp(press);

  // The next level keeps them large.
  ui->PlaySelectedLevel(1);
  ASSERT_TRUE(RunUntilLevelStarted());
  Frames(2);
  EXPECT_NEAR(width(disc), stick * 1.3f, 0.5f);
  Engine::Get().DeliverApplicationPause(true);
  std::ifstream in(dir / "prefs.json");
  EXPECT_EQ(nlohmann::json::parse(in).value("largeControls", -1), 1);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}
// Long numbers in the top bar's small pills (a player far round the loop,
// a big purse): each stays on one line inside its box, smaller, and a short
// one is back at full size.
struct PillCase {
  const char* name;
  // Written to the store as the progress the game boots with.
  int level, coins;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const PillCase& c, std::ostream* os) { *os << c.name; }
// Takes the parameter through WithParamInterface because PlayerMenus already is a test fixture;
// TestWithParam would bring in a second Test base.
class TopBarNumbers : public PlayerMenus, public ::testing::WithParamInterface<PillCase> {};

TEST_P(TopBarNumbers, FitOnOneLineOfTheirPill) {
  const PillCase& c = GetParam();
  StorePrefs("{\"currentLevel\": " + std::to_string(c.level) + ", \"currentCoins\": " + std::to_string(c.coins) + "}");
  UIManager* ui = Boot();
  ASSERT_NE(ui, nullptr);
  Text* level = SceneObject::Find(ui_names::kLevelLabel)->GetComponent<Text>();
  Text* coins = ui->GetComponent<RewardsDisplay>()->coinsText.Get();
  ASSERT_TRUE(level && coins);
  EXPECT_EQ(level->text, "Level " + std::to_string(c.level));
  EXPECT_EQ(coins->text, std::to_string(c.coins));
  // Each label goes with its full font size: 56 for the level, 38 for the coins.
  for (const auto& [label, full] : {std::pair<Text*, float>{level, 56}, {coins, 38}}) {
    const float room = label->uiRect()->rect().width;
    EXPECT_LE(label->preferredWidth(), room) << label->text;
    EXPECT_EQ(label->Lines(room).size(), 1u) << label->text;
    // Scales the present width up to the full font size to tell whether shrinking was needed at
    // all. A label measuring 100 at size 28 would need 200 at 56: in a room of 150 it must be
    // smaller, in a room of 220 it must be at 56. So needless shrinking fails too.
    if (full * label->preferredWidth() / label->fontSize <= room)
      EXPECT_EQ(label->fontSize, full) << label->text << " fits at full size";
    else
      EXPECT_LT(label->fontSize, full) << label->text;
  }
  // Back to a short number: full size again.
  LevelManager::Instance->SetCurrentLevel(8);
  // New values reach the labels while the level is running, so a size reduced for a long number
  // has to be worked out again.
  ui->SetCoins(5);
  Frames(1);
  EXPECT_EQ(level->text, "Level 8");
  EXPECT_EQ(level->fontSize, 56);
  EXPECT_EQ(coins->text, "5");
  EXPECT_EQ(coins->fontSize, 38);
}

// One short case, one long number in each pill alone, then both. The names become part of the test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Pills, TopBarNumbers,
                         ::testing::Values(PillCase{"Short", 7, 40}, PillCase{"LevelPastOneHundred", 123, 40},
                                           PillCase{"FiveDigitCoins", 7, 99990}, PillCase{"BothLong", 12345, 1234567}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Every level reached is offered, a page of twelve at a time: the select
// opens on the page of the level being played, its title says which levels
// the page holds, the page buttons show where there is a page that way, and
// the longest level numbers fit their buttons.
namespace {
struct PageCase {
  const char* name;
  // The stored progress. With twelve levels a page, the other fields follow from it: page =
  // (current - 1) / 12, first = page * 12 + 1, shown = the smaller of 12 and highest - first + 1.
  // For 17 of 30 that is page 1, first level 13, 12 shown.
  int current, highest;
  // Counted from 0 and compared with Page().
  long long page;
  int first, shown;
  // Whether the button towards that side is visible; on a single page both are hidden.
  bool previous, next;
  const char* title;
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class LevelSelectPages : public PlayerMenus, public ::testing::WithParamInterface<PageCase> {};
}  // namespace

TEST_P(LevelSelectPages, OpenOnThePageOfTheLevelPlayed) {
  const PageCase& c = GetParam();
  StorePrefs("{\"currentLevel\": " + std::to_string(c.current) + ", \"highestLevel\": " + std::to_string(c.highest) +
             "}");
  UIManager* ui = Boot();
  ASSERT_NE(ui, nullptr);
  LevelSelectMenu* select = ui->GetComponent<LevelSelectMenu>();
  ASSERT_NE(select, nullptr);
  // The loop below indexes twelve buttons, so a different count has to stop the test here.
  ASSERT_EQ(select->buttons.size(), 12u);
  select->openButton->Press();
  Frames(1);
  EXPECT_EQ(select->Page(), c.page);
  EXPECT_EQ(select->titleText->GetText(), c.title);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE("button " + std::to_string(i));
    const bool shown = i < c.shown;
    // The sum is formed just for shown buttons. In the ten-digit case the last one is 2147483641 +
    // 6 = 2147483647, the largest 32-bit int, and one button further would overflow.
    EXPECT_EQ(select->LevelAt(i), shown ? c.first + i : 0);
    EXPECT_EQ(select->buttons[static_cast<size_t>(i)]->sceneObject->activeSelf(), shown);
    if (!shown) continue;
    Text* number = select->numbers[static_cast<size_t>(i)].Get();
    EXPECT_EQ(number->GetText(), std::to_string(c.first + i));
    EXPECT_LE(number->preferredWidth(), number->uiRect()->rect().width) << number->GetText() << " spills";
  }
  EXPECT_EQ(select->previousPageButton->sceneObject->activeSelf(), c.previous);
  EXPECT_EQ(select->nextPageButton->sceneObject->activeSelf(), c.next);
  EXPECT_LE(select->titleText->preferredWidth(), select->titleText->uiRect()->rect().width);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// Twelve and twenty-four levels test full last pages: (24 - 1) / 12 = 1, with no next page. The
// ten-digit case ends on a page of seven. The titles are split after \x93 because a hex escape
// takes in all hex digits that follow, so the level number has to start a new literal.
INSTANTIATE_TEST_SUITE_P(Cases, LevelSelectPages,
                         ::testing::Values(PageCase{"OnePage", 3, 3, 0, 1, 3, false, false, "Levels"},
                                           PageCase{"TwelveOnOnePage", 12, 12, 0, 1, 12, false, false, "Levels"},
                                           PageCase{"MiddlePage", 17, 30, 1, 13, 12, true, true,
                                                    "Levels 13\xE2\x80\x93"
                                                    "24"},
                                           PageCase{"LastPageOfThirty", 30, 30, 2, 25, 6, true, false,
                                                    "Levels 25\xE2\x80\x93"
                                                    "30"},
                                           PageCase{"ReplayingAnEarlyLevel", 2, 30, 0, 1, 12, false, true,
                                                    "Levels 1\xE2\x80\x93"
                                                    "12"},
                                           PageCase{"TwentyFourLevels", 24, 24, 1, 13, 12, true, false,
                                                    "Levels 13\xE2\x80\x93"
                                                    "24"},
                                           PageCase{"TenDigitLevels", 2147483647, 2147483647, 178956970, 2147483641, 7,
                                                    true, false,
                                                    "Levels 2147483641\xE2\x80\x93"
                                                    "2147483647"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The page buttons turn the pages, and a level picked on a later page plays.
TEST_F(PlayerMenus, TheLevelSelectsPagesTurnAndALevelOnAnyPagePlays) {
  // Thirty levels make three pages, 0 to 2, and level 1 opens on the first.
  StorePrefs(R"({"currentLevel": 1, "highestLevel": 30})");
  UIManager* ui = Boot();
  ASSERT_NE(ui, nullptr);
  LevelSelectMenu* select = ui->GetComponent<LevelSelectMenu>();
  select->openButton->Press();
  Frames(1);
  EXPECT_EQ(select->Page(), 0);
  select->nextPageButton->Press();
  // Pressed twice with no frame between: each press has to turn a page by itself, not wait for a
  // redraw.
  select->nextPageButton->Press();
  Frames(1);
  EXPECT_EQ(select->Page(), 2);
  EXPECT_FALSE(select->nextPageButton->sceneObject->activeSelf());
  select->previousPageButton->Press();
  Frames(1);
  EXPECT_EQ(select->Page(), 1);
  // Page 1 starts at 12 + 1 = 13, so the button at index 4 holds level 17.
  EXPECT_EQ(select->LevelAt(4), 17);
  analytics->lines.clear();
  select->buttons[4]->Press();
  ASSERT_TRUE(RunUntilLevelStarted());
  EXPECT_FALSE(select->panel->activeSelf());
  EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 17);
  // Picking the level reports one start, its number padded to three digits, and nothing for the
  // level left.
  EXPECT_EQ(analytics->lines, std::vector<std::string>{ProgressionEventLine(ProgressionStatus::Start, "level_017")});
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}
