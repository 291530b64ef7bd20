#pragma once
// The game manager of a level scene: starts the level's play (analytics
// start event, the haptic timer), ends it exactly once through GameOver and
// offers the rate-limited haptic pulse.
#include <string>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

// A win also pays its rewards (stars against parTime, coins) before the level
// ends, so the win card can show them; a loss plays the loss sound.
class GameManager : public Component {
 public:
  // The game manager of the level scene created last; never cleared, so
  // test it with Live(GameManager::Instance).
  static Ref<GameManager> Instance;

  // Raised once, at the end of the level, with true for a win.
  Callback<bool> OnLevelComplete;
  bool gameOverInvoked = false;
  // Shortest time (game seconds) between two haptic pulses.
  float vibrationsInterval = 0.2f;
  // Time since the last pulse; grows only while below vibrationsInterval.
  float currentVibrationsInterval = 0;
  // The level's par time (game seconds): a win within it earns three stars.
  float parTime = 60;
  // The walkthrough the level plays (its file's "walkthrough"): none, the
  // thumb-stick's or the crane's.
  enum class Walkthrough { None, Drive, Crane };
  Walkthrough walkthrough = Walkthrough::None;
  // Set by a win: the time it took, the stars and the coins it earned.
  float levelTime = 0;
  int earnedStars = 0;
  // Coins pay only for stars above the level's best before this win.
  int earnedCoins = 0;
  int bestStarsBefore = 0;
  // Why a lost level was lost, for the lose card (empty: no reason given).
  std::string lossReason;

  void GameOver(bool win);
  // GameOver(false), saying why.
  void Lose(const std::string& reason);
  // Game seconds since the level started.
  float ElapsedTime() const;
  void Vibrate();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  double startTime_ = 0;
};
