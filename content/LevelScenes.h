#pragma once
// The level scenes: the levels of the pack, built from their files. What
// they share with the rest of the game and the tests: the drop-zone layer,
// the crane pose a crane walkthrough teaches, and the pack as read.
#include <string>
#include <vector>

#include "platform/math/Vector3.h"

namespace content {
struct Level;
struct LevelCranePose;

// Drop zones (the volume in the floor of a cart that asks for one): the
// truck's drop ray looks for this layer where a level asks for a drop zone.
constexpr int kDropZoneLayer = 13;
// Obstacles the tweens move: the wheels do not drive on them (they are no
// ground), and the bot's map of the yard leaves them out, timing them instead.
constexpr int kMoverLayer = 14;

// The crane's joint targets of a pose: the base's and the boom's target
// rotations as Euler angles, the reach's target position.
struct CranePose {
  Vector3 baseEuler;
  Vector3 bendEuler;
  Vector3 reachPosition;
};
// The joint targets of a crane walkthrough's pose (the level scene hands
// them to the walkthroughs).
CranePose CranePoseOf(const LevelCranePose& pose);

// Reads the level files and registers level N (the N-th file read without a
// fault) as scene N + 1. A file with a fault is not played: one error line,
// and the next good file takes its place. Returns the number of levels.
int RegisterLevels(const std::vector<std::string>& files);
// The levels registered last, and level N of them (1 ...; null outside).
int RegisteredLevelCount();
const Level* PackLevel(int number);
}  // namespace content
