// The walkthroughs on the game's own canvas: where the thumb-stick and the
// spotlight end up on the screen.
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "GameTest.h"
#include "content/Content.h"
#include "content/UINames.h"
#include "game/controls/Joystick.h"
#include "game/controls/SteeringWheel.h"
#include "game/flow/GameAnalyticsController.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/tutorial/ScriptedTutorials.h"
#include "game/ui/PlayerMenus.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CameraController.h"
#include "platform/core/Core.h"
#include "platform/input/InputModule.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/MainThreadDispatcher.h"
#include "platform/services/SocialSdk.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIModule.h"
#include "platform/ui/UIRect.h"

namespace {

class Walkthroughs : public GameUITest {
 protected:
  static Vector2 ScreenCentre(const UIRect* rt) {
    const Vector3 p = rt->position();
    return {p.x, p.y};
  }

  // Boots the game into a level (the saved one, level 1 on a fresh store,
  // unless another is named) and lets its walkthrough place its hand; the UI
  // manager, or null (with a failure) when the level did not start.
  UIManager* StartWalkthrough(int level = 1) {
    ContentOptions options;
    if (level != 1) options.levelOverride = level;
    RegisterContent(options);
    SceneLoader::LoadScene(0);
    if (!RunUntilLevelStarted()) {
      ADD_FAILURE() << "level " << level << " did not start";
      return nullptr;
    }
    Seconds(1.2f);
    UIManager* ui = Live(UIManager::Instance);
    EXPECT_NE(ui, nullptr);
    return ui;
  }

  LogCapture log;
};

TEST_F(Walkthroughs, LevelOneSpotlightsTheStickInTheControlBandAndLeavesTheBayBright) {
  UIManager* ui = StartWalkthrough();
  ASSERT_NE(ui, nullptr);
  UIRect* disc = ui->joystick->background.Get();
  // Mid-width, low on the screen the hidden crane controls leave free.
  const Vector2 centre = ScreenCentre(disc);
  EXPECT_NEAR(centre.x, 540, 1) << centre.y;
  EXPECT_NEAR(centre.y, 1920 * 0.15f, 1);
  const Vector2 spot = ScreenCentre(ui->tutorialSpotLightRt.Get());
  EXPECT_NEAR(spot.x, centre.x, 1);
  EXPECT_NEAR(spot.y, centre.y, 1);
  // The opening is sized to the disc, with the hand's fingertip on it.
  const Rect opening = ui->tutorialSpotLightRt->rect();
  EXPECT_NEAR(opening.width, disc->rect().width * 1.42f, 1);
  UIRect* hand = ScriptedTutorials::Instance->joystickTutorialHand.Get();
  EXPECT_TRUE(hand->sceneObject->activeInHierarchy());
  EXPECT_NEAR(ScreenCentre(hand).x, centre.x, 1);

  // No dark cover reaches the bay the banner names.
  SceneObject* bay = SceneObject::Find("ParkingBay");
  ASSERT_NE(bay, nullptr);
  Camera* cam = CameraController::Instance->mainCam.Get();
  const Vector3 at = cam->WorldToScreenPoint(bay->transform()->position());
  ASSERT_GT(at.z, 0);
  ASSERT_GT(at.y, 0);
  ASSERT_LT(at.y, 1920);
  for (const Ref<Image>& image : ui->tutorialSpotLightImages) {
    if (!image->sceneObject->activeInHierarchy() || image->sprite == Sprite::CircleHole()) continue;
    Vector3 c[4];
    image->uiRect()->GetWorldCorners(c);
    const bool covers = at.x >= c[0].x && at.x <= c[2].x && at.y >= c[0].y && at.y <= c[2].y;
    EXPECT_FALSE(covers) << image->sceneObject->name << " darkens the bay";
  }
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// Level 1's hint stays until the stick drives: a tap on the grass, or the
// settings opened and closed, leave it where it is.
TEST_F(Walkthroughs, LevelOneHintStaysUntilTheStickIsUsed) {
  UIManager* ui = StartWalkthrough();
  ASSERT_NE(ui, nullptr);
  UIRect* hand = ScriptedTutorials::Instance->joystickTutorialHand.Get();
  ASSERT_TRUE(hand->sceneObject->activeInHierarchy());
  auto tap = [](const Vector2& at) {
    InputModule::Get().QueuePointer(1, PointerAction::Down, at);
    Engine::Get().Frame(1.f / 60.f);
    InputModule::Get().QueuePointer(1, PointerAction::Up, at);
    Seconds(0.3f);
  };
  auto centre = [](const char* name) {
    const std::optional<Vector2> at = UIModule::ScreenCenterOf(name);
    EXPECT_TRUE(at.has_value()) << name;
    return at.value_or(Vector2(0, 0));
  };
  tap({540, 1300});  // the grass above the stick
  EXPECT_TRUE(hand->sceneObject->activeInHierarchy()) << "a tap on the grass";
  SettingsMenu* settings = ui->GetComponent<SettingsMenu>();
  ASSERT_TRUE(settings && settings->panel);
  tap(centre("SettingsButton"));
  ASSERT_TRUE(settings->panel->activeSelf()) << "the settings opened";
  tap(centre("SettingsDone"));
  EXPECT_FALSE(settings->panel->activeSelf());
  EXPECT_TRUE(hand->sceneObject->activeInHierarchy()) << "the settings opened and closed";
  EXPECT_TRUE(ui->tutorialSpotLightImages.front()->sceneObject->activeInHierarchy());

  // The thumb on the stick, pushed: the truck drives and the hint goes.
  const Vector2 disc = ScreenCentre(ui->joystick->background.Get());
  InputModule::Get().QueuePointer(1, PointerAction::Down, disc);
  Engine::Get().Frame(1.f / 60.f);
  InputModule::Get().QueuePointer(1, PointerAction::Move, disc + Vector2(0, 120));
  Seconds(0.2f);
  EXPECT_FALSE(hand->sceneObject->activeInHierarchy());
  InputModule::Get().QueuePointer(1, PointerAction::Up, disc + Vector2(0, 120));
  Seconds(0.6f);
  EXPECT_FALSE(ui->tutorialSpotLightImages.front()->sceneObject->activeInHierarchy());
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// The left-handed layout, chosen while level 1's walkthrough has the stick in
// the middle of the screen: the next level puts the stick at the new
// layout's home (beside the wheel, on the wheel's side), clear of the
// sliders and their captions; and the other way back.
class StickHome : public Walkthroughs, public ::testing::WithParamInterface<bool> {};

TEST_P(StickHome, FollowsTheLayoutChosenMidWalkthrough) {
  const bool mirroredAtEnd = GetParam();
  Preferences::SetInt(GameSettings::MirroredKey, mirroredAtEnd ? 0 : 1);
  UIManager* ui = StartWalkthrough();
  ASSERT_NE(ui, nullptr);
  UIRect* disc = ui->joystick->background.Get();
  ASSERT_NEAR(ScreenCentre(disc).x, 540, 1) << "the walkthrough's place";

  SettingsMenu* settings = ui->GetComponent<SettingsMenu>();
  ASSERT_NE(settings, nullptr);
  settings->Flip(SettingsMenu::Setting::Mirrored);
  ASSERT_EQ(GameSettings::Mirrored(), mirroredAtEnd);
  EXPECT_NEAR(ScreenCentre(disc).x, 540, 1) << "a walkthrough's stick stays until the level is left";

  LevelManager::Instance->SetCurrentLevel(3);
  ui->ingameRestartButton->Press();
  ASSERT_TRUE(RunUntilLevelStarted());
  Seconds(0.5f);
  UIRect::UpdateAll();
  auto box = [](const std::string& name) {
    Vector3 c[4];
    SceneObject::Find(name)->GetComponent<UIRect>()->GetWorldCorners(c);
    return std::pair<Vector2, Vector2>({c[0].x, c[0].y}, {c[2].x, c[2].y});
  };
  const auto stick = box(ui_names::kJoystickBackground);
  const auto wheel = box(ui_names::kRotatingWheel);
  const float stickX = (stick.first.x + stick.second.x) * 0.5f, wheelX = (wheel.first.x + wheel.second.x) * 0.5f;
  EXPECT_EQ(stickX > 540, mirroredAtEnd);
  EXPECT_EQ(wheelX > 540, mirroredAtEnd);
  for (const std::string& name : {std::string(ui_names::kReachSlider), ui_names::CaptionOf(ui_names::kReachSlider),
                                  std::string(ui_names::kBoomSlider), ui_names::CaptionOf(ui_names::kBoomSlider),
                                  std::string(ui_names::kGrabButton)}) {
    const auto other = box(name);
    const bool overlaps = stick.first.x < other.second.x && other.first.x < stick.second.x &&
                          stick.first.y < other.second.y && other.first.y < stick.second.y;
    EXPECT_FALSE(overlaps) << "the stick lies over " << name;
  }
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Layouts, StickHome, ::testing::Values(false, true), [](const auto& info) {
  return info.param ? std::string("LeftHanded") : std::string("RightHanded");
});

// A window that changes shape while a walkthrough points at a control (a
// phone turned, a browser window resized), or the left-handed layout
// switched on then: level 1's stick moves to the middle of the new screen,
// and the hand and the spotlight stay on the control (level 1's stick,
// level 2's wheel).
struct TurnCase {
  const char* name;
  int level, width, height;
  bool mirror = false, large = false;
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
class TurnedMidWalkthrough : public Walkthroughs, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnedMidWalkthrough, KeepsTheHandAndTheSpotlightOnTheControl) {
  const TurnCase& c = GetParam();
  UIManager* ui = StartWalkthrough(c.level);
  ASSERT_NE(ui, nullptr);
  UIRect* control = c.level == 1 ? ui->joystick->background.Get() : ui->rotatingWheel->GetComponent<UIRect>();
  UIRect* hand = ScriptedTutorials::Instance->joystickTutorialHand.Get();
  ASSERT_TRUE(hand->sceneObject->activeInHierarchy());

  if (c.mirror) {
    SettingsMenu* settings = ui->GetComponent<SettingsMenu>();
    ASSERT_NE(settings, nullptr);
    settings->Flip(SettingsMenu::Setting::Mirrored);
  }
  if (c.large) {
    SettingsMenu* settings = ui->GetComponent<SettingsMenu>();
    ASSERT_NE(settings, nullptr);
    settings->Flip(SettingsMenu::Setting::LargeControls);
  }
  Screen::Set(c.width, c.height, 160, 60);
  Frames(2);
  UIRect::UpdateAll();
  const Vector2 centre = ScreenCentre(control);
  EXPECT_GT(centre.x, 0);
  EXPECT_LT(centre.x, c.width);
  EXPECT_GT(centre.y, 0);
  EXPECT_LT(centre.y, c.height);
  if (c.level == 1) {
    EXPECT_NEAR(centre.x, c.width * 0.5f, 1) << "the stick mid-width";
    EXPECT_NEAR(centre.y, c.height * 0.15f, 1);
  }
  const Vector2 spot = ScreenCentre(ui->tutorialSpotLightRt.Get());
  EXPECT_NEAR(spot.x, centre.x, 1);
  EXPECT_NEAR(spot.y, centre.y, 1);
  EXPECT_TRUE(hand->sceneObject->activeInHierarchy());
  EXPECT_NEAR(ScreenCentre(hand).x, centre.x, 1);
  EXPECT_NEAR(ScreenCentre(hand).y, centre.y, 1);
  // The opening sized to the control as it is drawn now.
  UIRect* opening = ui->tutorialSpotLightRt.Get();
  EXPECT_NEAR(opening->rect().width * opening->transform->lossyScale().x,
              control->rect().width * control->transform->lossyScale().x * ui->tutorialSpotLightFocusScale, 1);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Windows, TurnedMidWalkthrough,
                         ::testing::Values(TurnCase{"Level1Landscape", 1, 1920, 1080},
                                           TurnCase{"Level1TallPhone", 1, 1080, 2340},
                                           TurnCase{"Level2Landscape", 2, 1920, 1080},
                                           TurnCase{"Level2LeftHanded", 2, 1080, 1920, true},
                                           TurnCase{"Level1LargeControls", 1, 1080, 1920, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
