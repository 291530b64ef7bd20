#pragma once
// The game manager of a level scene: starts the level's play (analytics
// start event, the haptic timer), ends it exactly once through GameOver and
// offers the rate-limited haptic pulse.
#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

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

  void GameOver(bool win);
  void Vibrate();

  void Awake() override;
  void Start() override;
  void Update() override;
};
