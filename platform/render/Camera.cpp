/*
 * Converts points between world, viewport and screen space from the object's transform and the
 * lens settings, and builds the view and projection matrices. The point conversions work in a
 * camera space with +z forward and do not go through the matrices, so a change to the lens maths
 * has to be made in both. Enabled cameras sit in a shared registry, which the static lookups scan.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Scalar.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSystem.h"

namespace {
// Guards the divide for points on the camera plane.
float SafeDepth(float z) {
  // Keeps the sign, so a point just behind the camera plane projects mirrored like those further
  // behind.
  if (std::fabs(z) < 1e-7f) return z < 0 ? -1e-7f : 1e-7f;
  return z;
}
}  // namespace

Camera::~Camera() { RenderRegistry::cameras.Remove(this); }
void Camera::OnEnabled() {
  RenderRegistry::cameras.Add(this);
  RenderSystem::Install();  // a camera means frames get drawn
}
void Camera::OnDisabled() { RenderRegistry::cameras.Remove(this); }

float Camera::aspect() const {
  // Zero means no override, which is how ResetAspect returns to the screen's ratio.
  if (aspectOverride_ > 0.0f) return aspectOverride_;
  const int w = pixelWidth(), h = pixelHeight();
  return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}
int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Scale is left out, so a scaled object or parent does not stretch the view. The flip is applied
  // last: a point 5 units ahead ends at z = -5.
  const Matrix4x4 cameraToWorld = Matrix4x4::TRS(transform->position(), transform->rotation(), Vector3::one());
  return Matrix4x4::Scale({1, 1, -1}) * cameraToWorld.Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    const float h = orthographicSize, w = h * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector3 c = Quaternion::Inverse(transform->rotation()) * (world - transform->position());
  if (orthographic) {
    const float h = orthographicSize, w = h * aspect();
    return {0.5f + 0.5f * c.x / w, 0.5f + 0.5f * c.y / h, c.z};
  }
  // With a 90 degree field t is 1, so at aspect 1 a point 5 right and 10 ahead lands at x = 0.5 +
  // 0.5 * 5 / 10 = 0.75. The returned z is the unguarded depth, negative behind the camera.
  const float t = std::tan(0.5f * fieldOfView * Scalar::Deg2Rad);
  const float z = SafeDepth(c.z);
  return {0.5f + 0.5f * c.x / (z * t * aspect()), 0.5f + 0.5f * c.y / (z * t), c.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  Vector3 c;
  if (orthographic) {
    const float h = orthographicSize, w = h * aspect();
    c = {(2.0f * v.x - 1.0f) * w, (2.0f * v.y - 1.0f) * h, v.z};
  } else {
    const float t = std::tan(0.5f * fieldOfView * Scalar::Deg2Rad);
    c = {(2.0f * v.x - 1.0f) * t * aspect() * v.z, (2.0f * v.y - 1.0f) * t * v.z, v.z};
  }
  return transform->position() + transform->rotation() * c;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  const float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  return {w > 0 ? s.x / w : 0.0f, h > 0 ? s.y / h : 0.0f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  const Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  // Orthographic rays are parallel; perspective ones fan out from the camera's position through
  // the near plane point.
  if (orthographic) return Ray(onNear, transform->forward());
  return Ray(onNear, onNear - transform->position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : RenderRegistry::cameras.items) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->sceneObject->tag == "MainCamera") return c;
    // Only remembered, as a tagged camera may still come later in the list.
    if (!first) first = c;
  }
  return first;
}

int Camera::allCamerasCount() {
  int n = 0;
  for (Camera* c : RenderRegistry::cameras.items)
    if (c->isActiveAndEnabled()) ++n;
  return n;
}
