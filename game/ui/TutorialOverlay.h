#pragma once
// The UI manager's tutorial overlays: the message banner
// (UIManager.tutorialPanel, tutorialText) and the spotlight, a dark overlay
// whose opening (UIManager.tutorialSpotLightRt) is moved onto what the player
// must look at and whose images (tutorialSpotLightImages) fade together,
// one fade at a time (UIManager.spotLightTween). A part of the UI manager,
// on its object; the tutorial arrow and the walkthroughs use it through the
// manager.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"

class UIManager;
class UIRect;

class TutorialOverlay : public Component {
 public:
  // The manager whose overlays these are; set when the manager adds the part.
  Ref<UIManager> manager;

  void ShowTutorial(const std::string& msg);
  void HideTutorial();
  void ShowSpotlightTutorial(UIRect* focusRt);
  void ShowSpotlightTutorial(const Vector3& worldPos);
  void AimSpotlight(UIRect* focusRt);
  void HideSpotLightTutorial(bool instant, bool keepActiveAtEnd);
  // Cancels the last spotlight fade (its completion runs first), then fades
  // the images from `from` to `to`; at 0 they are hidden unless
  // keepActiveAtEnd.
  void ChangeTutorialImagesAlpha(float from, float to, float transitionTime, bool keepActiveAtEnd);

 private:
  void SetSpotlightColour(float alpha);
  // Sizes the opening to the focus (UIManager.tutorialSpotLightFocusScale).
  void FitSpotlight(UIRect& spot, UIRect& focus);
  void SetSpotlightImagesShown(bool shown);
};
