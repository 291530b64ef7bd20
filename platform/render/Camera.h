#pragma once
// A camera on a scene object: perspective (or orthographic) view along the
// object's +z with +y up. The projections below are pure maths on the
// transform and the screen size, so they work headless too.
//
// Viewport space: (0, 0) bottom-left to (1, 1) top-right, z = distance along
// the camera's forward axis. Screen space: the same in pixels
// (Screen::width() x Screen::height()).
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"
#include "platform/render/Ray.h"

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  ~Camera() override;

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  // Skybox draws the sky gradient of RenderSettings; the others clear to
  // backgroundColor (one camera draws the world, so there is nothing
  // beneath it to keep).
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Kept for scenes that set it; the world is drawn through Camera::main().
  float depth = 0.0f;

  // Width over height: the screen's unless set.
  float aspect() const;
  void SetAspect(float value) { aspectOverride_ = value; }
  void ResetAspect() { aspectOverride_ = 0.0f; }
  int pixelWidth() const;
  int pixelHeight() const;

  // World to the camera's right-handed view space (looking down -z), the one
  // z flip between the left-handed world and OpenGL.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().Inverse(); }
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // z is the distance in front of the camera.
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // From the near plane through the point (z of the point is ignored).
  Ray ViewportPointToRay(const Vector3& viewport) const;
  Ray ScreenPointToRay(const Vector3& screen) const;

  // The enabled camera tagged "MainCamera" on an active object (the first
  // one), else the first enabled camera; nullptr when there is none.
  static Camera* main();
  static int allCamerasCount();

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  float aspectOverride_ = 0.0f;
};
