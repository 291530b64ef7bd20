#pragma once
// The one level manager of a run, on the managers' scene and kept alive
// across scene loads. Holds the current level and the coins, mirrors them to
// the preferences store, maps a level to its scene (looping the later levels
// once the player has gone past the last) and loads it in the background.
//
// Scenes: 0 boot, 1 managers, N + 1 level N.
#include <map>
#include <memory>
#include <string>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class LevelManager : public Component {
 public:
  static constexpr const char* CoinsKey = "currentCoins";
  static constexpr const char* LevelKey = "currentLevel";
  // The furthest level reached, which the level select offers up to.
  static constexpr const char* HighestLevelKey = "highestLevel";
  // "bestStars_N": the most stars won on level N (absent: never won).
  static std::string BestStarsKey(int level);
  // The level number counts up to here and stays there: the next level of
  // the last one is itself, never a negative number.
  static constexpr int kMaxLevel = 2147483647;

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
  // Never below currentLevel; replaying an earlier level leaves it.
  int highestLevel = 1;
  // A recording's replay: the run starts on playLevel (1 or more) with the
  // levels up to playReached open, whatever is saved, and saves nothing of
  // its progress (level, coins, stars): the replaying player's stay as they
  // are. 0: the saved progress, saved as it goes.
  int playLevel = 0;
  int playReached = 0;

  // Reading returns the field; writing stores it and saves at once.
  int Coins() const { return currentCoins; }
  void SetCoins(int value);
  int CurrentLevel() const { return currentLevel; }
  void SetCurrentLevel(int value);
  int HighestLevel() const { return highestLevel > currentLevel ? highestLevel : currentLevel; }

  // 0 when the level was never won.
  int BestStars(int level) const;
  // A won level: keeps the better of its stars, adds the coins and saves,
  // in the same one write, the level after it as the one the game starts
  // on next (and as reached): a game closed or killed on the win card, before
  // Next, starts on the next level and has paid once. The level in play
  // (CurrentLevel) stays the won one until Next or the level select.
  void RecordWin(int level, int stars, int coins);
  // False while a replay plays its own progress (see playLevel).
  bool SavesProgress() const { return playLevel <= 0; }
  // The level saved as the one the next start begins on: the current one,
  // or on the won level (until Next or the level select) the one after it.
  int ResumeLevel() const {
    return wonLevel_ != 0 && wonLevel_ == currentLevel ? LevelAfter(currentLevel) : currentLevel;
  }
  // The level select: makes `level` (1 ... HighestLevel()) the current one,
  // saved; the caller loads it. False, with one error line, outside that.
  bool SelectLevel(int level);

  // Play outside the pack: a scene that is none of the pack's levels (the
  // level editor, or a player's level that the editor test-plays or "My
  // levels" opens). While one is set, LoadCurrentLevel loads it instead of
  // the current level, and what is won or lost there counts nothing towards
  // the pack's progress (no stars, coins, analytics or level). Picking a
  // level of the pack ends it.
  int sceneOutsidePack = 0;
  // Where the win card's next step goes from outside the pack: this scene
  // (the editor, after its test-play), or 0: back to the pack's level.
  int returnSceneOutsidePack = 0;
  // What the level label says outside the pack (the player's level's title).
  std::string titleOutsidePack;
  // The menu to open once the win card's next step is back in the pack (a
  // level played from "My levels" goes back to that list), by its name;
  // empty: none. The menu takes it (TakeMenuOnReturn) when it opens.
  std::string returnMenuOutsidePack;
  std::string menuOnReturn;
  bool TakeMenuOnReturn(const std::string& menu);
  bool PlaysOutsidePack() const { return sceneOutsidePack != 0; }
  // The next LoadCurrentLevel plays `scene`; the win card then goes on to
  // `returnScene` (0: the pack).
  void PlayOutsidePack(int scene, int returnScene = 0, std::string title = {}, std::string returnMenu = {});
  // The win card's next step from outside the pack: on to the return scene,
  // or back to the pack's current level.
  void LeaveOutsidePack();

  // Loads the scene of currentLevel (or the one outside the pack) in the
  // background.
  void LoadCurrentLevel();
  // Loads scene `levelIndex` in the background, exactly as given.
  void LoadLevel(int levelIndex);
  // Reloads the active scene directly; raises no OnLevelLoaded.
  void RestartLevel();

  // Developer commands, not called in play.
  void GiveMoney();
  void ClearAllPrefs();

  // The level after `level`, saturating at kMaxLevel.
  static int LevelAfter(int level) { return level < kMaxLevel ? level + 1 : kMaxLevel; }

  // The scene that plays `level` (level N is scene N + 1; past the last
  // level the loop from loopFromLevel repeats). Levels below 1 play level 1.
  static int SceneForLevel(int level, int totalLevels, int loopFromLevel);

  void OnCreate() override;
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;

 private:
  void LoadData();
  void SaveData();
  // Brings totalLevels and loopFromLevel into range (one error line each).
  void CheckLoopSettings();
  Routine LoadLevelRoutine(int sceneIndex);

  int wonLevel_ = 0;  // the level last won, while it has not been left
  // Progress is written to the store only when the run keeps it.
  void Store(const std::string& key, int value) const;
  void SaveStore() const;
  // Stars won in a replay, which keeps them to itself.
  std::map<int, int> replayStars_;
};
