/*
 * Casts a screen point onto a rectangle's plane; the local-point and containment tests build on
 * that one cast, so a miss or a missing rectangle makes all three return false.
 */
#include "platform/ui/UIRectGeometry.h"

#include <cmath>

#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIRect.h"

namespace UIRectGeometry {

bool ScreenPointToWorldPointInRectangle(const UIRect* rect, const Vector2& screenPoint, const Camera* cam,
                                        Vector3& worldPoint) {
  worldPoint = Vector3::zero();
  if (!rect || !rect->transform) {
    Report::Error({"UIRectGeometry"}, "", "screen point conversion needs a rectangle, got none");
    return false;
  }
  Ray ray = cam ? cam->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f})
                : Ray({screenPoint.x, screenPoint.y, -100.0f}, Vector3::forward());
  // position() lays the element out first, so the Transform reads after it see the current layout.
  const Vector3 planePoint = rect->position();
  const Vector3 normal = rect->transform->rotation() * Vector3::back();
  const float denom = Vector3::Dot(ray.direction, normal);
  // A ray nearly parallel to the plane would divide by almost zero below.
  if (std::fabs(denom) < 1e-6f) return false;
  // The normal's sign cancels out here. Overlay example: start z -100, plane z 0, normal (0, 0,
  // -1) gives -100 / -1 = 100.
  const float distance = Vector3::Dot(planePoint - ray.origin, normal) / denom;
  if (distance < 0.0f) return false;
  worldPoint = ray.GetPoint(distance);
  return true;
}

bool ScreenPointToLocalPointInRectangle(const UIRect* rect, const Vector2& screenPoint, const Camera* cam,
                                        Vector2& localPoint) {
  localPoint = Vector2::zero();
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
  const Vector3 local = rect->transform->InverseTransformPoint(world);
  localPoint = {local.x, local.y};
  return true;
}

bool RectangleContainsScreenPoint(const UIRect* rect, const Vector2& screenPoint, const Camera* cam) {
  Vector2 local;
  // The conversion must run first: it turns away a null rectangle before rect() is called on it.
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local) && rect->rect().Contains(local);
}

Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint) {
  if (!cam) return {worldPoint.x, worldPoint.y};
  const Vector3 s = cam->WorldToScreenPoint(worldPoint);
  // Depth is dropped here.
  return {s.x, s.y};
}

}  // namespace UIRectGeometry
