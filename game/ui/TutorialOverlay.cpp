/*
 * Opens and closes the message banner through its panel, and places, sizes and fades the
 * spotlight. Showing the spotlight first moves the opening and then starts the fade; hiding it
 * only fades. These fades go through ChangeTutorialImagesAlpha, which keeps the tween's id in the
 * manager so that the next fade can finish it first.
 */
#include "game/ui/TutorialOverlay.h"

#include "game/flow/Live.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPanel.h"
#include "game/vehicle/CameraController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace {
constexpr float kSpotlightFadeTime = 0.5f;
}  // namespace

void TutorialOverlay::ShowTutorial(const std::string& msg) {
  if (Text* text = manager->Require(manager->tutorialText, "tutorialText")) text->SetText(msg);
  if (UIPanel* p = manager->Require(manager->tutorialPanel, "tutorialPanel")) p->TogglePanel(p->transitionTime, true);
}

void TutorialOverlay::HideTutorial() {
  if (UIPanel* p = manager->Require(manager->tutorialPanel, "tutorialPanel")) p->TogglePanel(p->transitionTime, false);
}

void TutorialOverlay::SetSpotlightColour(float alpha) {
  for (const Ref<Image>& ref : manager->tutorialSpotLightImages)
    if (Image* image = ref.Get()) image->color = Color(0, 0, 0, alpha);
}

void TutorialOverlay::SetSpotlightImagesShown(bool shown) {
  for (const Ref<Image>& ref : manager->tutorialSpotLightImages)
    if (Image* image = ref.Get()) image->sceneObject->SetActive(shown);
}

void TutorialOverlay::ChangeTutorialImagesAlpha(float from, float to, float transitionTime, bool keepActiveAtEnd) {
  // A fade still running finishes first: its completion step runs now.
  Tweens::Cancel(manager->spotLightTween, true);
  // Must follow the cancel: a fade-out finished there may hide the images, and a fade from 0 needs
  // them on again.
  if (from == 0) SetSpotlightImagesShown(true);
  auto complete = [this, to, keepActiveAtEnd] {
    SetSpotlightColour(to);
    if (to == 0 && !keepActiveAtEnd) SetSpotlightImagesShown(false);
  };
  if (transitionTime == 0) {
    // Straight to the end, inside the call.
    manager->spotLightTween = 0;
    complete();
    return;
  }
  Tween t = Tweens::Value(sceneObject, from, to, transitionTime)
                .setOnUpdate([this](float v) { SetSpotlightColour(v); })
                .setOnComplete(complete);
  manager->spotLightTween = t.id();
}

void TutorialOverlay::ShowSpotlightTutorial(UIRect* focusRt) {
  if (!focusRt) manager->ErrorOnce("ShowSpotlightTutorial was given no rectangle");
  // With no rectangle the opening stays where it was, and the fade below still runs.
  AimSpotlight(focusRt);
  ChangeTutorialImagesAlpha(0, manager->tutorialSpotLightmaxAlpha, kSpotlightFadeTime, false);
}

void TutorialOverlay::AimSpotlight(UIRect* focusRt) {
  UIRect* spot = manager->Require(manager->tutorialSpotLightRt, "tutorialSpotLightRt");
  if (!spot || !focusRt) return;
  spot->transform->SetPosition(focusRt->position());
  FitSpotlight(*spot, *focusRt);
}

// Converts the focus's size to the opening's own scale. A 200 x 100 focus at scale 0.5 covers 100
// x 50; with a focus factor of 1.2 and an opening at scale 2 the size set is 60 x 30, which covers
// 120 x 60. The opening's y scale stands for both axes.
void TutorialOverlay::FitSpotlight(UIRect& spot, UIRect& focus) {
  UIRect::UpdateAll();
  const float spotScale = spot.transform->lossyScale().y;
  const float focusScaleFactor = manager->tutorialSpotLightFocusScale;
  // Avoids a division by zero or a negative size; the opening keeps the size it had.
  if (spotScale <= 0 || focusScaleFactor <= 0) return;
  const Rect r = focus.rect();
  const Vector3 focusScale = focus.transform->lossyScale();
  spot.SetSizeDelta(Vector2(r.width * focusScale.x, r.height * focusScale.y) * (focusScaleFactor / spotScale));
}

// Moves the opening without resizing it. With no camera to project through, the world x and y
// serve as screen coordinates.
void TutorialOverlay::ShowSpotlightTutorial(const Vector3& worldPos) {
  Vector3 screenPoint(worldPos.x, worldPos.y, 0);
  if (CameraController* cc = Live(CameraController::Instance))
    if (Camera* cam = cc->mainCam.Get()) screenPoint = cam->WorldToScreenPoint(worldPos);
  if (UIRect* spot = manager->Require(manager->tutorialSpotLightRt, "tutorialSpotLightRt"))
    spot->transform->SetPosition(Vector3(screenPoint.x, screenPoint.y, 0));
  ChangeTutorialImagesAlpha(0, manager->tutorialSpotLightmaxAlpha, kSpotlightFadeTime, false);
}

// Starts from the full alpha whatever the images show now. An instant hide is finished before the
// call returns.
void TutorialOverlay::HideSpotLightTutorial(bool instant, bool keepActiveAtEnd) {
  ChangeTutorialImagesAlpha(manager->tutorialSpotLightmaxAlpha, 0, instant ? 0 : kSpotlightFadeTime, keepActiveAtEnd);
}
