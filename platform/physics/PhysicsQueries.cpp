// Ray casts. Bullet's stock callback filters by the ray's own group and
// decides about triggers by itself; the game wants the hit object's layer in
// the query's mask, and trigger volumes hit unless the query says otherwise.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

namespace physics_internal {

namespace {
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
      : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask)) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!object->getUserPointer()) return false;
    return hitTriggers || object->hasContactResponse();
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const auto* tag = static_cast<const ObjectTag*>(result.m_collisionObject->getUserPointer());
    ColliderState* collider = nullptr;
    if (tag->kind == ObjectTag::Body) {
      const auto& solids = tag->body->solids;
      if (solids.empty()) return m_closestHitFraction;
      // Compound parts report their child index as the triangle index.
      int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
      if (!tag->body->compound || child < 0 || child >= static_cast<int>(solids.size())) child = 0;
      collider = solids[static_cast<size_t>(child)];
    } else {
      collider = tag->collider;
    }
    // A body's filter is the union of its colliders' layers; judge the part.
    if (!(LayerMask::Bit(collider->owner->sceneObject->layer) & layerMask)) return m_closestHitFraction;
    hit = collider;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  uint32_t layerMask;
  bool hitTriggers;
  ColliderState* hit = nullptr;
};
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float maxDistance,
                           uint32_t layerMask, bool hitTriggers) {
  hitInfo = RaycastHit{};
  const float length = direction.magnitude();
  if (!(length > 1e-6f) || !std::isfinite(length) || !(maxDistance > 0.0f)) return false;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
  PrepareForQuery();
  const float distance = std::min(maxDistance, Physics::MaxRayDistance);
  const Vector3 dir = direction / length;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * distance);
  RayCallback callback(from, to, layerMask, hitTriggers);
  // The default convex ray test loses centimetres against large boxes (a
  // level floor); the GJK cast is exact.
  callback.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  world_->rayTest(from, to, callback);
  if (!callback.hasHit() || !callback.hit) return false;
  Collider* collider = callback.hit->owner;
  hitInfo.point = ToVector3(callback.m_hitPointWorld);
  hitInfo.normal = ToVector3(callback.m_hitNormalWorld.length2() > 0 ? callback.m_hitNormalWorld.normalized()
                                                                     : callback.m_hitNormalWorld);
  hitInfo.distance = callback.m_closestHitFraction * distance;
  hitInfo.collider = collider;
  hitInfo.rigidbody = collider->attachedRigidbody();
  hitInfo.transform = hitInfo.rigidbody ? hitInfo.rigidbody->transform : collider->transform;
  return true;
}

}  // namespace physics_internal
