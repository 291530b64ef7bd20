#pragma once
// The level's single point of contact for the tutorial arrow: walks through
// the steps set in the scene, shows steps from outside the list (counter
// messages of the objectives) and dismisses the tutorial when the level is
// over. Lives on the same object as its TutorialArrow.
#include <vector>

#include "game/flow/LevelTutorial.h"
#include "game/flow/TutorialData.h"
#include "platform/core/Object.h"

class TutorialArrow;

class TutorialArrowManager : public LevelTutorial {
 public:
  // The manager of the loaded level; test it with Live(...).
  static Ref<TutorialArrowManager> Instance;

  std::vector<TutorialData> tutorialDatas;
  // The arrow on the same object, taken before the first frame.
  Ref<TutorialArrow> tutorialArrow;
  // Index of the next step to show.
  int tutorialPtr = 0;

  // Shows step tutorialPtr and moves on; past the end does nothing. Works
  // while the manager is disabled too.
  void NextTutorial() override;
  // Shows a step that is not in the list; ignored while disabled.
  void ShowTutorial(TutorialData data) override;
  // Hides the tutorial panel, shrinks the arrow away over 0.3 s and then
  // deactivates its object; the manager is disabled at once.
  void HideTutorial() override;

  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  TutorialArrow* Arrow(const char* call);
};
