#pragma once
// World-wide physics: ray casts, gravity, the layer collision matrix.
//
// The world-wide settings (gravity, solver iterations, bounce threshold,
// whether queries hit triggers) last for the scene that sets them: every
// scene load starts from the defaults, so a level plays the same whatever
// was played before it. The layer collision matrix is the game's own and
// stays as set.
#include <cstdint>

#include "platform/math/Vector3.h"
#include "platform/physics/Layers.h"

class Collider;
class Rigidbody;
class Transform;

enum class TriggerQuery {
  UseGlobal,  // Physics::queriesHitTriggers decides (true by default)
  Ignore,
  Collide,
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's attached body, or null
  Transform* transform = nullptr;  // the body's transform, else the collider's
};

namespace Physics {
inline constexpr uint32_t AllLayers = ~0u;
// Every layer except "RayTransparent".
inline constexpr uint32_t DefaultRaycastLayers = ~(1u << Layers::RayTransparent);
// Longest ray cast; longer (or infinite) distances are cut to it.
inline constexpr float MaxRayDistance = 1.0e5f;

// The closest hit along the ray within maxDistance on the layers of
// layerMask. A ray that starts inside a shape does not hit that shape.
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float maxDistance = MaxRayDistance,
             uint32_t layerMask = DefaultRaycastLayers, TriggerQuery triggerQuery = TriggerQuery::UseGlobal);
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = MaxRayDistance,
             uint32_t layerMask = DefaultRaycastLayers, TriggerQuery triggerQuery = TriggerQuery::UseGlobal);

// Whether ray casts hit trigger colliders by default (true).
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool value);

Vector3 gravity();
void SetGravity(const Vector3& value);

// Solver iterations per step for the whole world (default 10). Jointed
// chains are steadier with 20 or more.
int defaultSolverIterations();
void SetDefaultSolverIterations(int value);

// Relative speeds below this do not bounce (default 2 m/s).
float bounceThreshold();
void SetBounceThreshold(float value);

// The layer collision matrix (also Layers.h: LayerCollision).
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);

// Pushes moved transforms into the world now (the physics step does this
// itself; queries see transform moves of this frame only after it).
void SyncTransforms();
}  // namespace Physics
