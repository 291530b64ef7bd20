#pragma once
// Registers every scene (by build index) and every template of the game.
#include <optional>
#include <string>
#include <vector>

struct ContentOptions {
  std::optional<int> levelOverride;  // --level N, honoured in development builds
  bool controlTest = false;          // --control-test, honoured in development builds
  // A recording's replay (its script's level and reached lines): the run
  // starts on playLevel with the levels up to playReached open, in any
  // build, and saves none of its progress.
  std::optional<int> playLevel;
  int playReached = 0;
  // The level files to play, level 1 first (--check-level: the one file);
  // empty: the game's own, every .json file in assets/levels/ in name order.
  std::vector<std::string> levelFiles;
  // The scene to start in instead of the pack's level (the level editor,
  // a player's level), with the level label's title there.
  int sceneOutsidePack = 0;
  std::string titleOutsidePack;
};

void RegisterContent(const ContentOptions& options = {});
// The scene the app opens first: the boot, or in a development build with
// controlTest the control-test scene.
int StartScene(const ContentOptions& options = {});
