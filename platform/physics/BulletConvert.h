#pragma once
// Conversions between the engine's maths types and Bullet's (private to
// platform/physics). Both use the same quaternion formulas; the left-handed
// world only changes how the numbers are read.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace physics_internal {
inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 ToVector3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion ToQuaternion(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform MakeTransform(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }
}  // namespace physics_internal
