/*
 * Forwards the world-wide physics calls to the PhysicsWorld, the shared Settings and the layer
 * matrix. Setters write the Settings first and then call on the world, because the Apply calls
 * take no value of their own. Getters read the Settings directly and so work before a world
 * exists. Casts and setters reach the world through Get, while SyncTransforms uses Find and
 * tolerates having none.
 */
#include "platform/physics/Physics.h"

#include <cmath>

#include "platform/core/Report.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"

namespace physics_internal {
Settings& GlobalSettings() {
  static Settings settings;
  return settings;
}
}  // namespace physics_internal

using physics_internal::GlobalSettings;
using physics_internal::PhysicsWorld;

namespace Physics {

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float maxDistance,
             uint32_t layerMask, TriggerQuery query) {
  // The global flag is read at each cast, so a change counts from the next one. Ignore and Collide
  // override it; Ignore ends up false simply by not being Collide.
  const bool triggers =
      query == TriggerQuery::UseGlobal ? GlobalSettings().queriesHitTriggers : query == TriggerQuery::Collide;
  return PhysicsWorld::Get().Raycast(origin, direction, hitInfo, maxDistance, layerMask, triggers);
}

bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
             TriggerQuery query) {
  RaycastHit ignored;
  return Raycast(origin, direction, ignored, maxDistance, layerMask, query);
}

bool queriesHitTriggers() { return GlobalSettings().queriesHitTriggers; }
void SetQueriesHitTriggers(bool value) {
  GlobalSettings().queriesHitTriggers = value;
  // The result is not needed: the call makes the world exist, for the same reason as in SetGravity
  // below.
  PhysicsWorld::Get();
}

Vector3 gravity() { return GlobalSettings().gravity; }
void SetGravity(const Vector3& value) {
  // One bad component refuses the whole vector, and the previous gravity stays in force.
  if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) {
    Report::Error({"Physics"}, "gravity", "must be finite");
    return;
  }
  GlobalSettings().gravity = value;
  // The world exists from here on, so that the next scene load puts the
  // default back (settings last for the scene that sets them).
  PhysicsWorld::Get().ApplyGravity();
}

int defaultSolverIterations() { return GlobalSettings().solverIterations; }
void SetDefaultSolverIterations(int value) {
  // Zero and negative counts are refused and the old count is kept.
  if (value < 1) {
    Report::Error({"Physics"}, "defaultSolverIterations", "must be at least 1, not " + std::to_string(value));
    return;
  }
  GlobalSettings().solverIterations = value;
  PhysicsWorld::Get().ApplySolverSettings();
}

float bounceThreshold() { return GlobalSettings().bounceThreshold; }
void SetBounceThreshold(float value) {
  // Out-of-range values are replaced without a report: -1, NaN and even positive infinity all
  // become 0.
  GlobalSettings().bounceThreshold = value < 0.0f || !std::isfinite(value) ? 0.0f : value;
  PhysicsWorld::Get().ApplySolverSettings();
}

void IgnoreLayerCollision(int layer1, int layer2, bool ignore) { LayerCollision::Ignore(layer1, layer2, ignore); }
bool GetIgnoreLayerCollision(int layer1, int layer2) { return LayerCollision::IsIgnored(layer1, layer2); }

void SyncTransforms() {
  // With no world there is nothing to push into, so the call does nothing.
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->SyncBeforeStep();
}

}  // namespace Physics
