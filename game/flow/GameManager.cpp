#include "game/flow/GameManager.h"

#include "game/flow/AudioManager.h"
#include "game/flow/GameAnalyticsController.h"
#include "game/flow/HapticFeedback.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelRewards.h"
#include "game/flow/LevelTutorial.h"
#include "game/flow/Live.h"
#include "platform/core/Report.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

using Progression = GameAnalyticsController::LevelBasedProgressionRelated;

Ref<GameManager> GameManager::Instance;

namespace {
LevelManager* RequireLevelManager(const GameManager& gm, const char* step) {
  LevelManager* lm = Live(LevelManager::Instance);
  if (!lm)
    Report::Error({"GameManager", gm.sceneObject}, "LevelManager.Instance",
                  "is missing; " + std::string(step) + " stops");
  return lm;
}
}  // namespace

void GameManager::OnCreate() { Instance = this; }

void GameManager::OnFirstFrame() {
  if (!Live(LevelManager::Instance)) {
    // A level scene opened on its own goes back through the boot.
    SceneLoader::LoadScene(0);
    return;
  }
  currentVibrationsInterval = 0;
  startTime_ = Time::preciseTime();
  // A level outside the pack is not one of the pack's for analytics.
  if (!LevelManager::Instance->PlaysOutsidePack())
    Progression::LogLevelStartEvent(LevelManager::Instance->CurrentLevel());
}

void GameManager::OnFrame() {
  if (currentVibrationsInterval < vibrationsInterval) currentVibrationsInterval += Time::deltaTime();
}

float GameManager::ElapsedTime() const {
  return started() ? static_cast<float>(Time::preciseTime() - startTime_) : 0.f;
}

void GameManager::Vibrate() {
  // A pulse inside the interval is dropped, not queued.
  if (currentVibrationsInterval < vibrationsInterval) return;
  currentVibrationsInterval = 0;
  HapticFeedback::Vibrate(UIFeedbackType::ImpactLight);
}

void GameManager::Lose(const std::string& reason) {
  if (gameOverInvoked) return;
  lossReason = reason;
  GameOver(false);
}

void GameManager::GameOver(bool win) {
  if (gameOverInvoked) return;
  gameOverInvoked = true;

  if (win) {
    if (AudioManager* audio = AudioManager::Require("GameManager.GameOver")) audio->winAudio.Play();
    if (GameManager* current = Live(Instance))
      current->Vibrate();
    else
      Report::Error({"GameManager", sceneObject}, "GameManager.Instance", "is missing; no win pulse");
    LevelManager* lm = RequireLevelManager(*this, "GameOver");
    if (!lm) return;
    levelTime = ElapsedTime();
    earnedStars = LevelRewards::StarsFor(levelTime, parTime);
    if (lm->PlaysOutsidePack()) {
      // The stars show; a level outside the pack pays nothing and leaves
      // the pack's progress as it is.
      bestStarsBefore = 0;
      earnedCoins = 0;
    } else {
      Progression::LogLevelEndEvent(lm->CurrentLevel());
      // A level won before pays only for the stars it beats its best by.
      bestStarsBefore = lm->BestStars(lm->CurrentLevel());
      earnedCoins = LevelRewards::CoinsForNewStars(earnedStars, bestStarsBefore);
      lm->RecordWin(lm->CurrentLevel(), earnedStars, earnedCoins);
    }
  } else {
    // The loss sound is optional: a game without the clip stays silent.
    if (AudioManager* audio = Live(AudioManager::i); audio && audio->loseAudio.clip) audio->loseAudio.Play();
    LevelManager* lm = RequireLevelManager(*this, "GameOver");
    if (!lm) return;
    if (!lm->PlaysOutsidePack()) Progression::LogLevelFailEvent(lm->CurrentLevel());
  }

  if (LevelTutorial* tutorial = LevelTutorial::Current()) tutorial->HideTutorial();
  OnLevelComplete.Invoke(win);
}
