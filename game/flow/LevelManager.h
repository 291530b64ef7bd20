#pragma once
// The one level manager of a run, on the managers' scene and kept alive
// across scene loads. Holds the current level and the coins, mirrors them to
// the preferences store, maps a level to its scene (looping the later levels
// once the player has gone past the last) and loads it in the background.
//
// Scenes: 0 boot, 1 managers, N + 1 level N.
#include <memory>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class LevelManager : public Component {
 public:
  static constexpr const char* CoinsKey = "currentCoins";
  static constexpr const char* LevelKey = "currentLevel";

  // The live level manager; use Live(LevelManager::Instance) to test it.
  static Ref<LevelManager> Instance;

  // Raised when a background level load started by this manager is in.
  Callback<> OnLevelLoaded;
  int totalLevels = 4;
  int loopFromLevel = 3;
  // Development override of the starting level, honoured only in a
  // development build.
  bool canOverrideLevel = false;
  int overrideLevel = 0;
  int currentCoins = 0;
  // Never reduced by the loop: after the last level it keeps counting.
  int currentLevel = 1;

  // Reading returns the field; writing stores it and saves at once.
  int Coins() const { return currentCoins; }
  void SetCoins(int value);
  int CurrentLevel() const { return currentLevel; }
  void SetCurrentLevel(int value);

  // Loads the scene of currentLevel in the background.
  void LoadCurrentLevel();
  // Loads scene `levelIndex` in the background, exactly as given.
  void LoadLevel(int levelIndex);
  // Reloads the active scene directly; raises no OnLevelLoaded.
  void RestartLevel();

  // Developer commands, not called in play.
  void GiveMoney();
  void ClearAllPrefs();

  // The scene that plays `level` (level N is scene N + 1; past the last
  // level the loop from loopFromLevel repeats). Levels below 1 play level 1.
  static int SceneForLevel(int level, int totalLevels, int loopFromLevel);

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void LoadData();
  void SaveData();
  // Brings totalLevels and loopFromLevel into range (one error line each).
  void CheckLoopSettings();
  Routine LoadLevelRoutine(int sceneIndex);
};
