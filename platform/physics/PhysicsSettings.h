#pragma once
// World-wide settings behind the Physics facade (private to platform/physics).
#include "platform/math/Vector3.h"

namespace physics_internal {
struct Settings {
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;
  int solverIterations = 10;
  float bounceThreshold = 2.0f;
};
Settings& GlobalSettings();
}  // namespace physics_internal
