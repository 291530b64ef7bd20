#pragma once
// Registers every scene (by build index) and every template of the game.
#include <optional>

struct ContentOptions {
  std::optional<int> levelOverride;  // --level N, honoured in development builds
  bool controlTest = false;           // --control-test, honoured in development builds
};

void RegisterContent(const ContentOptions& options = {});
// The scene the app opens first: the boot, or in a development build with
// controlTest the control-test scene.
int StartScene(const ContentOptions& options = {});
