// The walkthroughs on the game's own canvas: where the thumb-stick and the
// spotlight end up on the screen.
#include "GameTest.h"
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "content/Content.h"
#include "game/controls/Joystick.h"
#include "game/flow/GameAnalyticsController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Live.h"
#include "game/ui/UIManager.h"
#include "platform/core/Core.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/MainThreadDispatcher.h"
#include "platform/services/SocialSdk.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"

namespace {

class Walkthroughs : public GameUITest {
 protected:
  static bool RunUntilLevelStarted(int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      Engine::Get().Frame(1.f / 60.f);
      GameManager* gm = Live(GameManager::Instance);
      if (gm && gm->started()) return true;
    }
    return false;
  }
  static void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) Engine::Get().Frame(1.f / 60.f);
  }
  static Vector2 ScreenCentre(const RectTransform* rt) {
    const Vector3 p = rt->position();
    return {p.x, p.y};
  }

  LogCapture log;
};

TEST_F(Walkthroughs, LevelOneBringsTheStickToTheMiddleOfTheScreenUnderTheSpotlight) {
  RegisterContent();
  SceneManager::LoadScene(0);
  ASSERT_TRUE(RunUntilLevelStarted());
  Seconds(1.2f);
  UIManager* ui = Live(UIManager::Instance);
  ASSERT_NE(ui, nullptr);
  RectTransform* disc = ui->joystick->background.Get();
  EXPECT_TRUE(ui->joystickTutorialHand->gameObject->activeInHierarchy());
  const Vector2 centre = ScreenCentre(disc);
  EXPECT_NEAR(centre.x, 540, 1) << centre.y;
  EXPECT_NEAR(centre.y, 960, 1);
  const Vector2 spot = ScreenCentre(ui->tutorialSpotLightRt.Get());
  EXPECT_NEAR(spot.x, centre.x, 1);
  EXPECT_NEAR(spot.y, centre.y, 1);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
