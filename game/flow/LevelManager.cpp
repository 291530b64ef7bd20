#include "game/flow/LevelManager.h"

#include <algorithm>
#include <climits>
#include <string>

#include "game/flow/Live.h"
#include "platform/core/Application.h"
#include "platform/core/Report.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Preferences.h"

Ref<LevelManager> LevelManager::Instance;

void LevelManager::OnCreate() {
  if (Live(Instance) && Instance.Get() != this) {
    // A second copy of the managers' scene: the first one stays.
    Object::Destroy(sceneObject);
    return;
  }
  Instance = this;
  Object::KeepAcrossLoads(sceneObject);
  LoadData();
  LoadCurrentLevel();
}

void LevelManager::OnAppPause(bool paused) {
  if (paused) SaveData();
}

void LevelManager::OnAppQuit() { SaveData(); }

void LevelManager::SetCoins(int value) {
  currentCoins = value;
  Store(CoinsKey, currentCoins);
  SaveStore();
}

void LevelManager::SetCurrentLevel(int value) {
  currentLevel = value;
  wonLevel_ = 0;
  Store(LevelKey, currentLevel);
  if (currentLevel > highestLevel) {
    highestLevel = currentLevel;
    Store(HighestLevelKey, highestLevel);
  }
  SaveStore();
}

std::string LevelManager::BestStarsKey(int level) { return "bestStars_" + std::to_string(level); }

int LevelManager::BestStars(int level) const {
  int stars = Preferences::GetInt(BestStarsKey(level), 0);
  if (auto it = replayStars_.find(level); it != replayStars_.end() && it->second > stars) stars = it->second;
  return stars < 0 ? 0 : stars > 3 ? 3 : stars;
}

void LevelManager::RecordWin(int level, int stars, int coins) {
  if (stars > BestStars(level)) {
    Store(BestStarsKey(level), stars);
    if (!SavesProgress()) replayStars_[level] = stars;
  }
  // A stored count near the top of the range stays there instead of wrapping.
  const long long total = static_cast<long long>(Coins()) + coins;
  currentCoins = static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
  Store(CoinsKey, currentCoins);
  // The way on, saved with what the win paid: one file write holds both, so
  // no moment exists where the coins are paid and the level is still to win.
  wonLevel_ = level;
  const int resume = ResumeLevel();
  Store(LevelKey, resume);
  if (resume > highestLevel) {
    highestLevel = resume;
    Store(HighestLevelKey, highestLevel);
  }
  SaveStore();
}

bool LevelManager::SelectLevel(int level) {
  if (level < 1 || level > HighestLevel()) {
    Report::Error({"LevelManager", sceneObject}, "level",
                  std::to_string(level) + " is not open yet (levels 1 ... " + std::to_string(HighestLevel()) +
                      "); nothing loaded");
    return false;
  }
  // Back in the pack.
  sceneOutsidePack = returnSceneOutsidePack = 0;
  returnMenuOutsidePack.clear();
  menuOnReturn.clear();
  // The furthest level is stored before the current one goes back.
  highestLevel = HighestLevel();
  Store(HighestLevelKey, highestLevel);
  SetCurrentLevel(level);
  return true;
}

void LevelManager::LoadData() {
  currentCoins = Preferences::GetInt(CoinsKey, 0);
  currentLevel = Preferences::GetInt(LevelKey, 1);
  if (currentLevel < 1) {
    // A damaged store would otherwise load the managers' scene as a level.
    Report::Error({"LevelManager"}, "stored " + std::string(LevelKey),
                  std::to_string(currentLevel) + " is below 1; playing level 1");
    currentLevel = 1;
  }
  if (Application::isDevelopmentBuild() && canOverrideLevel) currentLevel = overrideLevel;
  wonLevel_ = 0;
  replayStars_.clear();
  // Stores from before the level select kept no highest level: the saved
  // level is the furthest reached.
  highestLevel = Preferences::GetInt(HighestLevelKey, 1);
  if (playLevel > 0) {
    // A replay plays where its recording began, whatever is saved here.
    currentLevel = playLevel;
    highestLevel = playReached;
  }
  if (highestLevel < currentLevel) highestLevel = currentLevel;
}

void LevelManager::SaveData() {
  Store(CoinsKey, currentCoins);
  // On the win card, the level after the won one (saved with the win).
  Store(LevelKey, ResumeLevel());
  SaveStore();
}

void LevelManager::CheckLoopSettings() {
  if (totalLevels < 1) {
    Report::Error({"LevelManager", sceneObject}, "totalLevels", std::to_string(totalLevels) + " is below 1; using 1");
    totalLevels = 1;
  }
  if (loopFromLevel < 1 || loopFromLevel > totalLevels) {
    // Outside 1 ... totalLevels the loop would never end.
    const int clamped = loopFromLevel < 1 ? 1 : totalLevels;
    Report::Error({"LevelManager", sceneObject}, "loopFromLevel",
                  std::to_string(loopFromLevel) + " is outside 1 ... " + std::to_string(totalLevels) + "; using " +
                      std::to_string(clamped));
    loopFromLevel = clamped;
  }
}

int LevelManager::SceneForLevel(int level, int totalLevels, int loopFromLevel) {
  if (level < 1) level = 1;
  if (level > totalLevels) {
    // The same as taking away the loop's length until the level is in
    // range, without counting down from a huge stored number.
    const long long loopLength = static_cast<long long>(totalLevels) - loopFromLevel + 1;
    level = static_cast<int>(loopFromLevel + (static_cast<long long>(level) - loopFromLevel) % loopLength);
  }
  return level + 1;
}

void LevelManager::PlayOutsidePack(int scene, int returnScene, std::string title, std::string returnMenu) {
  sceneOutsidePack = scene;
  returnSceneOutsidePack = returnScene;
  titleOutsidePack = std::move(title);
  returnMenuOutsidePack = std::move(returnMenu);
  menuOnReturn.clear();
}

void LevelManager::LeaveOutsidePack() {
  sceneOutsidePack = returnSceneOutsidePack;
  returnSceneOutsidePack = 0;
  titleOutsidePack.clear();
  menuOnReturn = std::move(returnMenuOutsidePack);
  returnMenuOutsidePack.clear();
}

bool LevelManager::TakeMenuOnReturn(const std::string& menu) {
  if (menuOnReturn.empty() || menuOnReturn != menu || PlaysOutsidePack()) return false;
  menuOnReturn.clear();
  return true;
}

void LevelManager::LoadCurrentLevel() {
  if (PlaysOutsidePack()) {
    LoadLevel(sceneOutsidePack);
    return;
  }
  CheckLoopSettings();
  LoadLevel(SceneForLevel(currentLevel, totalLevels, loopFromLevel));
}

void LevelManager::LoadLevel(int levelIndex) { StartRoutine(LoadLevelRoutine(levelIndex)); }

Routine LevelManager::LoadLevelRoutine(int sceneIndex) {
  std::shared_ptr<BackgroundLoad> operation = SceneLoader::LoadInBackground(sceneIndex);
  if (!operation) co_return;  // not in the build: the scene manager has said so
  while (!operation->isDone) co_await NextFrame{};
  OnLevelLoaded.Invoke();
}

void LevelManager::RestartLevel() {
  // The build index names the active scene as well as its name does here.
  SceneLoader::LoadScene(SceneLoader::ActiveScene().buildIndex);
}

// The UI manager's Coins writes through to this one, so going through it or
// not stores and saves the same.
void LevelManager::GiveMoney() { SetCoins(Coins() > INT_MAX - 10000 ? INT_MAX : Coins() + 10000); }

void LevelManager::ClearAllPrefs() { Preferences::DeleteAll(); }

void LevelManager::Store(const std::string& key, int value) const {
  if (SavesProgress()) Preferences::SetInt(key, value);
}

void LevelManager::SaveStore() const {
  if (SavesProgress()) Preferences::Save();
}
