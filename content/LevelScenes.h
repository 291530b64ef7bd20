#pragma once
// What the level scenes share with the rest of the game and the tests: the
// drop-zone layer, and the crane pose the level-2 walkthrough teaches with
// the places it leads to.
#include "platform/math/Vector3.h"

namespace content {
// Drop zones (the volume above the level-2 cart): the truck's drop ray looks
// for this layer where a level asks for a drop zone.
constexpr int kDropZoneLayer = 13;

// The crane's joint targets of a pose: the base's and the boom's target
// rotations as Euler angles, the reach's target position.
struct CranePose {
  Vector3 baseEuler;
  Vector3 bendEuler;
  Vector3 reachPosition;
};
// The level-2 walkthrough's pose (the level scene hands it to the UI
// manager), with the claw straight above the gem.
CranePose Level2TutorialPose();
// The crane's yaw to a point, for the truck at the origin facing +z
// (positive swings it to the truck's left).
float CraneYawTo(const Vector3& point);
// Where the level-2 gem and cart stand (world, on the ground).
Vector3 Level2GemSpot();
Vector3 Level2CartSpot();
}  // namespace content
