#pragma once
// Conversions between screen points and UI rectangles.
//
// Screen points are pixels with the origin at the bottom-left. With no
// camera (an overlay canvas) the screen is the canvas's world space: the
// point is cast from (x, y, -100) along +z. With a camera the point is cast
// along the camera's ray through it.
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

class Camera;
class UIRect;

namespace UIRectGeometry {
// The point on the rectangle's plane under the screen point, in the
// rectangle's local coordinates (relative to its pivot, in its own units).
// False when the ray misses the plane: parallel to it, or the plane lies
// behind the ray's start. A point outside the rectangle still succeeds.
bool ScreenPointToLocalPointInRectangle(const UIRect* rect, const Vector2& screenPoint, const Camera* cam,
                                        Vector2& localPoint);
bool ScreenPointToWorldPointInRectangle(const UIRect* rect, const Vector2& screenPoint, const Camera* cam,
                                        Vector3& worldPoint);
// Whether the screen point falls inside the rectangle (edges included).
bool RectangleContainsScreenPoint(const UIRect* rect, const Vector2& screenPoint, const Camera* cam);
// The screen point of a world position: through the camera, or its x and y
// when there is none.
Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint);
}  // namespace UIRectGeometry
