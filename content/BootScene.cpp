// Scene 0: the boot. GameInit with its loading bar on a small canvas, the
// start-up gate that starts the social SDK, and the analytics SDK started
// once the gate lets the game go on.
#include "content/Scenes.h"
#include "game/flow/AppTrackingTransparencyManager.h"
#include "game/flow/GameAnalyticsController.h"
#include "game/flow/GameInit.h"
#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"

namespace {
Image* AddImage(const char* name, Transform* parent, const Color& color) {
  SceneObject* go = SceneObject::Create(name, parent);
  go->AddComponent<UIRect>();
  return go->AddComponent<Image>([&](Image& image) {
    image.color = color;
    image.raycastTarget = false;
  });
}

void BuildBoot() {
  SceneObject* canvasObject = SceneObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();

  Image* background = AddImage("Background", canvasObject->transform(), Color(0.12f, 0.16f, 0.24f, 1.f));
  UIRect* backgroundRect = background->sceneObject->GetComponent<UIRect>();
  backgroundRect->SetAnchors({0, 0}, {1, 1});
  backgroundRect->SetSizeDelta({0, 0});

  // The bar: a rounded track and a horizontally filled bar over it, low on
  // the portrait screen.
  Image* track = AddImage("LoadingBarTrack", canvasObject->transform(), Color(1, 1, 1, 0.25f));
  track->sprite = Sprite::RoundedRect(24);
  UIRect* trackRect = track->sceneObject->GetComponent<UIRect>();
  trackRect->SetAnchors({0.5f, 0.2f}, {0.5f, 0.2f});
  trackRect->SetSizeDelta({720, 48});

  Image* bar = AddImage("LoadingBar", track->transform, Color(1.f, 0.78f, 0.2f, 1.f));
  bar->sprite = Sprite::RoundedRect(24);
  bar->type = Image::Type::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->fillOrigin = 0;
  bar->fillAmount = 0;
  UIRect* barRect = bar->sceneObject->GetComponent<UIRect>();
  barRect->SetAnchors({0, 0}, {1, 1});
  barRect->SetSizeDelta({0, 0});

  SceneObject* init = SceneObject::Create("GameInit");
  init->AddComponent<GameInit>([&](GameInit& g) { g.progressSlider = bar; });

  // The analytics SDK starts once the start-up gate lets the game go on;
  // without that the controller still starts it at its first event.
  SceneObject* analytics = SceneObject::Create("GameAnalytics");
  analytics->AddComponent<GameAnalyticsIntegration>();
  analytics->SetActive(false);

  SceneObject* gate = SceneObject::Create("AppTrackingTransparency");
  gate->AddComponent<AppTrackingTransparencyManagerWithFacebook>([&](AppTrackingTransparencyManagerWithFacebook& g) {
    Ref<SceneObject> target(analytics);
    g.onGameReadyToInit.AddListener([target] {
      if (SceneObject* go = target.Get()) go->SetActive(true);
    });
  });
}
}  // namespace

namespace content {
void RegisterBootScene() { SceneLoader::RegisterScene(0, "Boot", BuildBoot); }
}  // namespace content
