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
#include "game/tutorial/ScriptedTutorials.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CameraController.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/MainThreadDispatcher.h"
#include "platform/services/SocialSdk.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

class Walkthroughs : public GameUITest {
 protected:
  static Vector2 ScreenCentre(const RectTransform* rt) {
    const Vector3 p = rt->position();
    return {p.x, p.y};
  }

  LogCapture log;
};

TEST_F(Walkthroughs, LevelOneSpotlightsTheStickInTheControlBandAndLeavesTheBayBright) {
  RegisterContent();
  SceneManager::LoadScene(0);
  ASSERT_TRUE(RunUntilLevelStarted());
  Seconds(1.2f);
  UIManager* ui = Live(UIManager::Instance);
  ASSERT_NE(ui, nullptr);
  RectTransform* disc = ui->joystick->background.Get();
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
  RectTransform* hand = ScriptedTutorials::Instance->joystickTutorialHand.Get();
  EXPECT_TRUE(hand->gameObject->activeInHierarchy());
  EXPECT_NEAR(ScreenCentre(hand).x, centre.x, 1);

  // No dark cover reaches the bay the banner names.
  GameObject* bay = GameObject::Find("ParkingBay");
  ASSERT_NE(bay, nullptr);
  Camera* cam = CameraController::Instance->mainCam.Get();
  const Vector3 at = cam->WorldToScreenPoint(bay->transform()->position());
  ASSERT_GT(at.z, 0);
  ASSERT_GT(at.y, 0);
  ASSERT_LT(at.y, 1920);
  for (const Ref<Image>& image : ui->tutorialSpotLightImages) {
    if (!image->gameObject->activeInHierarchy() || image->sprite == Sprite::CircleHole()) continue;
    Vector3 c[4];
    image->rectTransform()->GetWorldCorners(c);
    const bool covers = at.x >= c[0].x && at.x <= c[2].x && at.y >= c[0].y && at.y <= c[2].y;
    EXPECT_FALSE(covers) << image->gameObject->name << " darkens the bay";
  }
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
