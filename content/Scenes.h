#pragma once
// The scene builders, by build index: 0 boot, 1 managers, N + 1 level N,
// and the development scenes from 100 on.
#include "content/Content.h"

namespace content {
// Level scenes in the build and the first level of the loop replayed after
// the last one.
constexpr int kTotalLevels = 6;
constexpr int kLoopFromLevel = 3;
// The touch controls on their own, for trying them by hand (--control-test).
constexpr int kControlTestScene = 100;

void RegisterBootScene();
void RegisterManagersScene(const ContentOptions& options);
void RegisterLevelScenes();
void RegisterControlTestScene();
}  // namespace content
