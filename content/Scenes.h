#pragma once
// The scene builders, by build index: 0 boot, 1 managers, N + 1 level N.
#include "content/Content.h"

namespace content {
// Level scenes in the build and the first level of the loop replayed after
// the last one.
constexpr int kTotalLevels = 6;
constexpr int kLoopFromLevel = 3;

void RegisterBootScene();
void RegisterManagersScene(const ContentOptions& options);
void RegisterLevelScenes();
}  // namespace content
