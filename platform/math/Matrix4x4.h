#pragma once
// 4x4 float matrix, column-major storage (m[col * 4 + row], the layout OpenGL
// expects), acting on column vectors: p' = M * p. A TRS matrix maps an
// object's local space to its parent's (or the world's) space, so
// parentFromChild = parent.TRS * child.TRS, and the last column is the
// translation. Projection matrices follow the OpenGL clip convention
// (camera looking down -z, depth in [-1, 1]); the renderer flips z once to get
// from the left-handed world (+z forward) to them.
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

struct Vector4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // identity

  static constexpr Matrix4x4 identity() { return {}; }
  static constexpr Matrix4x4 zero() {
    Matrix4x4 r;
    for (float& v : r.m) v = 0.0f;
    return r;
  }

  constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
  constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }

  Vector4 GetColumn(int col) const { return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]}; }
  Vector4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
  void SetColumn(int col, const Vector4& v);
  void SetRow(int row, const Vector4& v);
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

  // Translation * rotation * scale: scales, then rotates, then moves.
  static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
  static Matrix4x4 Translate(const Vector3& v);
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 Scale(const Vector3& v);
  // Object at from looking at to (its +z towards to): a local-to-world
  // matrix, not a view matrix; invert it for one.
  static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up = Vector3::up());
  // OpenGL-style projections (gluPerspective / glOrtho). fov is vertical, in degrees.
  static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  // General inverse; a singular matrix gives the zero matrix.
  Matrix4x4 Inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;

  // Full 4x4 transform with perspective divide by w.
  Vector3 MultiplyPoint(const Vector3& p) const;
  // Affine transform (ignores the bottom row); faster, for TRS matrices.
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  // Direction: rotation and scale only, no translation.
  Vector3 MultiplyVector(const Vector3& v) const;
  Vector4 operator*(const Vector4& v) const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
// Approximate, column by column (each column closer than 1e-5).
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }
