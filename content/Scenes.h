#pragma once
// The scene builders, by build index: 0 boot, 1 managers, N + 1 level N,
// and the development scenes from 100 on.
#include "content/Content.h"

namespace content {
// The first level of the loop replayed after the last one (the last level,
// where the pack is shorter): the later levels, past the six that each
// teach one goal. The levels are the pack's files (content/LevelScenes.h).
constexpr int kLoopFromLevel = 7;
// The touch controls on their own, for trying them by hand (--control-test).
constexpr int kControlTestScene = 100;

void RegisterBootScene();
void RegisterManagersScene(const ContentOptions& options);
void RegisterLevelScenes(const ContentOptions& options);
void RegisterControlTestScene();
}  // namespace content
