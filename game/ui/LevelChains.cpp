#include "game/ui/LevelChains.h"

#include "game/flow/AudioManager.h"
#include "game/flow/GameAnalyticsController.h"
#include "game/flow/GameManager.h"
#include "game/flow/HapticFeedback.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPanel.h"
#include "game/vehicle/CameraController.h"
#include "platform/core/SceneObject.h"
#include "platform/render/AmbientOcclusion.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace {
constexpr float kFadeTime = 0.3f;
}  // namespace

void LevelChains::WireButtons() {
  UIManager& ui = *manager;
  if (Button* b = ui.nextLevelButton.Get()) {
    b->onClick.AddListener(this, &LevelChains::OnNextLevelClicked);
    ui.nextLevelButtonText = b->sceneObject->GetComponentInChildren<Text>(true);
  }
  if (Button* b = ui.ingameRestartButton.Get()) b->onClick.AddListener(this, &LevelChains::OnIngameRestartClicked);
  if (Button* b = ui.retryButton.Get()) b->onClick.AddListener(this, &LevelChains::OnRetryClicked);
  if (Button* fps = ui.Require(ui.fpsButton, "fpsButton")) fps->onClick.AddListener(this, &LevelChains::OnFpsClicked);
  if (Button* b = ui.loseRetryButton.Get()) b->onClick.AddListener(this, &LevelChains::OnLoseRetryClicked);
  if (Button* b = ui.loseBackButton.Get()) b->onClick.AddListener(this, &LevelChains::OnLoseBackClicked);
}

void LevelChains::ListenForLevelLoads() {
  // Stays for the whole run, so it runs after every level load, before the
  // one-shot OnLevelLoaded that LoadLevel adds (the walkthroughs add theirs
  // in between, as they start after the manager).
  if (LevelManager* lm = manager->RequireLevelManager())
    lm->OnLevelLoaded.Add(this, &LevelChains::SubscribeToGameManagerEvents);
}

void LevelChains::OnDestroyed() {
  // Only the debug restart destroys a live manager; leave nothing pointing
  // at it from the objects that outlive this frame.
  if (LevelManager* lm = Live(LevelManager::Instance)) {
    lm->OnLevelLoaded.Remove(this, &LevelChains::SubscribeToGameManagerEvents);
    lm->OnLevelLoaded.Remove(this, &LevelChains::OnLevelLoaded);
  }
  if (GameManager* gm = Live(GameManager::Instance))
    gm->OnLevelComplete.Remove(this, &LevelChains::OnLevelCompleteHandler);
}

void LevelChains::SubscribeToGameManagerEvents() {
  // Whatever loaded the level, no win or lose card stays over it.
  for (const Ref<UIPanel>* card : {&manager->levelWinPanel, &manager->levelLosePanel})
    if (UIPanel* p = card->Get(); p && p->isOpen) p->TogglePanel(0, false);
  if (GameManager* gm = Live(GameManager::Instance))
    gm->OnLevelComplete.Add(this, &LevelChains::OnLevelCompleteHandler);
}

void LevelChains::OnLevelCompleteHandler(bool win) {
  // A level being left has no outcome any more.
  if (chainRunning_) return;
  UIManager& ui = *manager;
  // The outcome panel moves together with the in-game panel, not after it.
  if (UIPanel* p = ui.Require(ui.ingamePanel, "ingamePanel")) p->TogglePanel(p->transitionTime, false);
  ui.HideSpotLightTutorial(true, false);
  LevelManager* lm = Live(LevelManager::Instance);
  if (Text* label = ui.nextLevelButtonText.Get()) label->SetText(lm && lm->PlaysOutsidePack() ? "Done" : "Next level");
  if (Button* back = ui.loseBackButton.Get())
    back->sceneObject->SetActive(!win && lm && lm->PlaysOutsidePack() && lm->returnSceneOutsidePack != 0);
  if (UIPanel* p =
          win ? ui.Require(ui.levelWinPanel, "levelWinPanel") : ui.Require(ui.levelLosePanel, "levelLosePanel"))
    p->TogglePanel(p->transitionTime, true);
}

void LevelChains::PlayTapAndPulse(bool fromOutsidePack) {
  if (AudioManager* audio = AudioManager::Require("UIManager button")) audio->buttonTapAudio.Play();
  if (GameManager* gm = Live(GameManager::Instance))
    gm->Vibrate();
  else if (LevelManager* lm = Live(LevelManager::Instance); fromOutsidePack || (lm && lm->PlaysOutsidePack()))
    HapticFeedback::Vibrate(UIFeedbackType::ImpactLight);  // a scene with no game manager (the editor)
  else
    manager->ErrorOnce("no live GameManager.Instance; the button gives no pulse");
}

// Panel out, then the fade to black, then the load. The button stays
// switched off from the click until the chain reaches LoadLevel, so a chain
// cannot start twice.
void LevelChains::LeaveThrough(UIPanel* panel, Button* button, const char* panelField) {
  Ref<Button> chainButton(button);
  auto fadeAndLoad = [this, chainButton] {
    manager->ShowFadePanel(kFadeTime, [this, chainButton] {
      if (Button* b = chainButton.Get()) b->SetEnabled(true);
      LoadLevel();
    });
  };
  if (!panel) {
    manager->ReportMissing(panelField);
    fadeAndLoad();
    return;
  }
  panel->TogglePanel(panel->transitionTime, false, fadeAndLoad);
}

bool LevelChains::StartChain(UIPanel* leaving) {
  // One chain at a time: a second tap (on any chain button) before the next
  // level is in would load it twice.
  if (chainRunning_) return false;
  chainRunning_ = true;
  // An outcome card still coming in (the restart tapped just after a win or a
  // loss) goes at once: no card shows once a chain is under way, only the
  // one the chain leaves through slides out.
  for (const Ref<UIPanel>* card : {&manager->levelWinPanel, &manager->levelLosePanel})
    if (UIPanel* p = card->Get(); p && p != leaving && p->isOpen) p->TogglePanel(0, false);
  // The level being left can no longer be won or lost: a late outcome would
  // count it (analytics, sound) and put its card over the reloaded level.
  if (GameManager* gm = Live(GameManager::Instance)) gm->gameOverInvoked = true;
  return true;
}

void LevelChains::OnNextLevelClicked() {
  if (!StartChain(manager->levelWinPanel.Get())) return;
  PlayTapAndPulse();
  Button* button = manager->nextLevelButton.Get();
  if (button) button->SetEnabled(false);
  // Saved before the panel slides out. Outside the pack, "Done" goes on to
  // where that play came from.
  if (LevelManager* lm = manager->RequireLevelManager()) {
    if (lm->PlaysOutsidePack())
      lm->LeaveOutsidePack();
    else
      lm->SetCurrentLevel(LevelManager::LevelAfter(lm->CurrentLevel()));
  }
  LeaveThrough(manager->levelWinPanel.Get(), button, "levelWinPanel");
}

void LevelChains::OnIngameRestartClicked() {
  if (!StartChain(manager->ingamePanel.Get())) return;
  PlayTapAndPulse();
  if (LevelManager* lm = manager->RequireLevelManager(); lm && !lm->PlaysOutsidePack())
    GameAnalyticsController::LevelBasedProgressionRelated::LogLevelRestartEvent(lm->CurrentLevel());
  Button* button = manager->ingameRestartButton.Get();
  if (button) button->SetEnabled(false);
  manager->HideTutorial();
  LeaveThrough(manager->ingamePanel.Get(), button, "ingamePanel");
}

bool LevelChains::PlaySelectedLevel(int level) {
  if (chainRunning_) return false;
  LevelManager* lm = manager->RequireLevelManager();
  // (Picked from outside the pack, the editor: a scene with no game manager.)
  const bool fromOutside = lm && lm->PlaysOutsidePack();
  if (!lm || !lm->SelectLevel(level)) return false;
  if (!StartChain(manager->ingamePanel.Get())) return false;
  PlayTapAndPulse(fromOutside);
  manager->HideTutorial();
  LeaveThrough(manager->ingamePanel.Get(), nullptr, "ingamePanel");
  return true;
}

bool LevelChains::PlayOutsidePack(int scene, int returnScene, std::string title, std::string returnMenu) {
  if (chainRunning_) return false;
  LevelManager* lm = manager->RequireLevelManager();
  if (!lm || !StartChain(manager->ingamePanel.Get())) return false;
  lm->PlayOutsidePack(scene, returnScene, std::move(title), std::move(returnMenu));
  PlayTapAndPulse();
  manager->HideTutorial();
  LeaveThrough(manager->ingamePanel.Get(), nullptr, "ingamePanel");
  return true;
}

void LevelChains::OnRetryClicked() {
  if (!StartChain(manager->levelWinPanel.Get())) return;
  PlayTapAndPulse();
  if (LevelManager* lm = manager->RequireLevelManager(); lm && !lm->PlaysOutsidePack()) {
    GameAnalyticsController::LevelBasedProgressionRelated::LogLevelRestartEvent(lm->CurrentLevel());
    // The won level is played again: it is the one saved now (the win had
    // saved the next), as a level picked in the level select is.
    lm->SetCurrentLevel(lm->CurrentLevel());
  }
  Button* button = manager->retryButton.Get();
  if (button) button->SetEnabled(false);
  LeaveThrough(manager->levelWinPanel.Get(), button, "levelWinPanel");
}

void LevelChains::OnLoseRetryClicked() {
  if (!StartChain(manager->levelLosePanel.Get())) return;
  PlayTapAndPulse();
  Button* button = manager->loseRetryButton.Get();
  if (button) button->SetEnabled(false);
  LeaveThrough(manager->levelLosePanel.Get(), button, "levelLosePanel");
}

void LevelChains::OnLoseBackClicked() {
  LevelManager* lm = manager->RequireLevelManager();
  if (!lm || !lm->PlaysOutsidePack() || !StartChain(manager->levelLosePanel.Get())) return;
  PlayTapAndPulse();
  lm->LeaveOutsidePack();
  Button* button = manager->loseBackButton.Get();
  if (button) button->SetEnabled(false);
  LeaveThrough(manager->levelLosePanel.Get(), button, "levelLosePanel");
}

void LevelChains::OnFpsClicked() {
  CameraController* cc = Live(CameraController::Instance);
  if (!cc) return;
  if (AmbientOcclusion* ao = cc->sceneObject->GetComponent<AmbientOcclusion>()) ao->SetEnabled(!ao->enabled());
}

void LevelChains::LoadLevel() {
  // A walkthrough left unfinished must not go on over the level load.
  manager->OnLeavingLevel.Invoke();
  manager->UnlinkAllControls();
  LevelManager* lm = manager->RequireLevelManager();
  if (!lm) return;
  // After the two permanent listeners, so it runs last.
  lm->OnLevelLoaded.Add(this, &LevelChains::OnLevelLoaded);
  lm->LoadCurrentLevel();
}

void LevelChains::OnLevelLoaded() {
  chainRunning_ = false;
  if (LevelManager* lm = Live(LevelManager::Instance)) lm->OnLevelLoaded.Remove(this, &LevelChains::OnLevelLoaded);
  manager->HideFadePanel(kFadeTime);
  // The in-game panel comes back over a level (a scene with its game
  // manager), not over a scene of another kind (the level editor).
  if (!Live(GameManager::Instance)) return;
  if (UIPanel* p = manager->Require(manager->ingamePanel, "ingamePanel")) p->TogglePanel(p->transitionTime, true);
}
