#pragma once
// Registers every scene (by build index) and every template of the game.
#include <optional>

struct ContentOptions {
  std::optional<int> levelOverride;  // --level N, honoured in development builds
};

void RegisterContent(const ContentOptions& options = {});
