#include "game/tutorial/TutorialArrowManager.h"

#include <string>
#include <utility>

#include "game/flow/Live.h"
#include "game/tutorial/TutorialArrow.h"
#include "game/ui/UIManager.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"

Ref<TutorialArrowManager> TutorialArrowManager::Instance;

namespace {
constexpr float kShrinkTime = 0.3f;
}  // namespace

void TutorialArrowManager::OnCreate() {
  Instance = this;
  // So the level outcome hides this tutorial when the level ends.
  SetCurrent(this);
}

void TutorialArrowManager::OnFirstFrame() {
  tutorialArrow = GetComponent<TutorialArrow>();
  NextTutorial();
}

TutorialArrow* TutorialArrowManager::Arrow(const char* call) {
  // Taken lazily too: an objective may advance the steps before this
  // manager's first frame.
  if (!tutorialArrow) tutorialArrow = GetComponent<TutorialArrow>();
  if (TutorialArrow* arrow = tutorialArrow.Get()) return arrow;
  Report::Error({"TutorialArrowManager", sceneObject}, "",
                "no TutorialArrow on its object (tutorialArrow); " + std::string(call) + " shows nothing");
  return nullptr;
}

void TutorialArrowManager::NextTutorial() {
  if (tutorialPtr < 0 || tutorialPtr >= static_cast<int>(tutorialDatas.size())) return;
  TutorialArrow* arrow = Arrow("NextTutorial");
  if (!arrow) return;
  // A copy: the arrow's message routine must not see the list change.
  const TutorialData step = tutorialDatas[tutorialPtr];
  ++tutorialPtr;
  arrow->ShowTutorial(step);
}

void TutorialArrowManager::ShowTutorial(TutorialData data) {
  if (!enabled()) return;
  if (TutorialArrow* arrow = Arrow("ShowTutorial")) arrow->ShowTutorial(data);
}

void TutorialArrowManager::HideTutorial() {
  if (UIManager* ui = Live(UIManager::Instance)) ui->HideTutorial();
  Tweens::Scale(sceneObject, Vector3::zero(), kShrinkTime).setOnComplete([go = Ref<SceneObject>(sceneObject)] {
    if (SceneObject* g = go.Get()) g->SetActive(false);
  });
  SetEnabled(false);
}
