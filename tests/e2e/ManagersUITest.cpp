// The managers' scene's canvas as the game builds it: from the boot to the
// first level with the UI in place, and on through a win to the next level.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GameTest.h"
#include "content/Content.h"
#include "content/UINames.h"
#include "game/controls/CustomSlider.h"
#include "game/controls/Joystick.h"
#include "game/controls/SteeringWheel.h"
#include "game/flow/GameAnalyticsController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/tutorial/ScriptedTutorials.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPanel.h"
#include "platform/core/Core.h"
#include "platform/render/Sprite.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/MainThreadDispatcher.h"
#include "platform/services/SocialSdk.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace {

// Drives the game's own boot and reads the result back through the UIManager that Live() hands
// over. Both tests register the content, load scene 0 and wait for the level to start before they
// look at a panel. The log capture is a member, so it exists before the scene loads and its errors
// are read at the end of the test.
class ManagersUI : public GameUITest {
 protected:
  // Shown and Gone are not opposites: each needs the flag and the object's active state to agree.
  // A panel whose isOpen is already off while its object is still active satisfies neither, so the
  // tests let time run before they ask.
  static bool Shown(const UIPanel* p) { return p->isOpen && p->sceneObject->activeSelf(); }
  static bool Gone(const UIPanel* p) { return !p->isOpen && !p->sceneObject->activeSelf(); }
  static Vector2 Size(const Component* c) { return c->sceneObject->GetComponent<UIRect>()->rect().size(); }

  LogCapture log;
};

TEST_F(ManagersUI, TheFirstLevelOpensWithTheInGameUIAndTheControlsInPlace) {
  RegisterContent();
  SceneLoader::LoadScene(0);
  ASSERT_TRUE(RunUntilLevelStarted());
  Seconds(0.5f);

  UIManager* ui = Live(UIManager::Instance);
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->sceneObject->scene(), -1) << "kept alive across loads";
  EXPECT_NE(PointerRouter::current(), nullptr);
  EXPECT_EQ(UIManager::screen, Vector2(1080, 1920));

  EXPECT_TRUE(Shown(ui->ingamePanel.Get()));
  EXPECT_TRUE(Gone(ui->levelWinPanel.Get()));
  EXPECT_TRUE(Gone(ui->levelLosePanel.Get()));
  EXPECT_TRUE(Gone(ui->tutorialPanel.Get()));
  EXPECT_FALSE(ui->blackFadeImage->sceneObject->activeSelf());
  ASSERT_TRUE(Live(ScriptedTutorials::Instance));
  EXPECT_FALSE(ScriptedTutorials::Instance->joystickTutorialHand->sceneObject->activeSelf());
  // An empty list would let the loop below pass without checking an image.
  ASSERT_FALSE(ui->tutorialSpotLightImages.empty());
  for (const Ref<Image>& image : ui->tutorialSpotLightImages) {
    EXPECT_FALSE(image->raycastTarget) << image->sceneObject->name << " would swallow presses";
    EXPECT_FALSE(image->sceneObject->activeSelf());
  }
  EXPECT_EQ(ui->targetFrameRateText->text, "60");

  // Every touch target fits a thumb.
  const std::vector<const Component*> targets = {
      ui->grabButton.Get(),      ui->dropButton.Get(),          ui->rotatingWheel.Get(),
      ui->sliderjoystick1.Get(), ui->sliderjoystick2.Get(),     ui->joystick->background.Get(),
      ui->fpsButton.Get(),       ui->ingameRestartButton.Get(), ui->nextLevelButton.Get(),
      ui->retryButton.Get(),     ui->loseRetryButton.Get()};
  for (const Component* c : targets) {
    // Stops the test here, since Size() goes through the pointer at once.
    ASSERT_NE(c, nullptr);
    EXPECT_GE(Size(c).x, 160) << c->sceneObject->name;
    EXPECT_GE(Size(c).y, 160) << c->sceneObject->name;
  }
  for (const Ref<Button>* b : {&ui->grabButton, &ui->dropButton}) {
    EXPECT_NE((*b)->GetComponent<ButtonAnimator>(), nullptr);
    // Level 1's walkthrough hides the crane controls: look among hidden ones.
    EXPECT_NE((*b)->sceneObject->GetComponentInChildren<Text>(true), nullptr);
  }
  EXPECT_NE(ui->enabledButtonColor, ui->disabledButtonColor);
  // The stick's rim reads on a white yard: a ring round its disc is dark
  // enough over white (the white ring alone vanishes there).
  float rimOverWhite = 1;
  const UIRect* disc = ui->joystick->background.Get();
  // Hidden images are searched as well, and rings narrower than the disc are left out. The darkest
  // ring counts; with no match rimOverWhite stays 1 and the check after the loop fails.
  for (Image* im : disc->sceneObject->GetComponentsInChildren<Image>(true))
    if (im->sprite && im->sprite->shape == SpriteShape::Ring && Size(im).x >= disc->rect().size().x) {
      const Color c = im->color;
      // The ring's luminance blended over white, whose luminance is 1. Black at alpha 0.5 gives 0
      // * 0.5 + 0.5 = 0.5 and passes the 0.65 limit; white gives 1 at whatever alpha.
      const float over = (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b) * c.a + (1 - c.a);
      rimOverWhite = std::min(rimOverWhite, over);
    }
  EXPECT_LT(rimOverWhite, 0.65f);

  Text* level = nullptr;
  for (Text* t : ui->ingamePanel->sceneObject->GetComponentsInChildren<Text>())
    if (t->sceneObject->name == ui_names::kLevelLabel) level = t;
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->text, "Level 1");
  // The message after << is evaluated just when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(ManagersUI, AWinLeadsThroughTheNextLevelButtonToLevelTwo) {
  RegisterContent();
  SceneLoader::LoadScene(0);
  ASSERT_TRUE(RunUntilLevelStarted());
  UIManager* ui = Live(UIManager::Instance);
  ASSERT_NE(ui, nullptr);

  GameManager::Instance->GameOver(true);
  Seconds(1.5f);
  EXPECT_TRUE(Gone(ui->ingamePanel.Get()));
  EXPECT_TRUE(Shown(ui->levelWinPanel.Get()));
  ui->nextLevelButton->Press();
  ASSERT_TRUE(RunUntilLevelStarted());
  Seconds(1.0f);
  // Level 2 is build index 3: the scene index runs one ahead of the level number here, as scene 0
  // is the boot scene loaded above.
  EXPECT_EQ(SceneLoader::ActiveScene().buildIndex, 3);
  EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 2);
  EXPECT_TRUE(Shown(ui->ingamePanel.Get()));
  EXPECT_TRUE(Gone(ui->levelWinPanel.Get()));
  EXPECT_FALSE(ui->blackFadeImage->sceneObject->activeSelf());
  // The same object must serve both levels. That is what lets the pointer taken before the win be
  // used for the checks after the load.
  EXPECT_EQ(Live(UIManager::Instance), ui);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
