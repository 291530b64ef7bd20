#pragma once
// Position, rotation and scale of a scene object in its parent's space, and
// the hierarchy. World values are computed through the parents on demand.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

enum class Space { World, Self };

class Transform : public Component {
 public:
  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& v);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& v);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& world);
  void SetRotation(const Quaternion& world);
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }

  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return Quaternion::Inverse(rotation()) * world; }
  Vector3 TransformVector(const Vector3& local) const;
  Vector3 InverseTransformVector(const Vector3& world) const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

  void Translate(const Vector3& delta, Space space = Space::Self);
  void Rotate(const Vector3& euler, Space space = Space::Self);
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3::up());

  Transform* parent() const { return parent_; }
  Transform* root();
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path "a/b/c" of children.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }

  // Drawing between physics steps. The physics module gives a body's object,
  // just before each frame is drawn, the move from its pose now to the pose
  // it is drawn at (between its last two steps); rendering applies the
  // nearest such move up the parent chain. Game logic never sees it: every
  // other query reads the pose itself. A correction holds for the frame it
  // was set in only.
  void SetDrawCorrection(const Matrix4x4& worldMove);
  void ClearDrawCorrection() { drawCorrectionFrame_ = -1; }
  bool hasDrawCorrection() const;
  // localToWorldMatrix() as drawn this frame.
  Matrix4x4 drawMatrix() const;

  // Set whenever this transform or one of its parents changes; whoever
  // mirrors the pose (physics, rendering) clears it.
  bool hasChanged = true;
  // Bumped on every change of this transform's own local values.
  uint32_t version = 0;

 private:
  friend class Engine;
  void MarkChanged();
  void MarkSubtreeChanged();
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  int64_t drawCorrectionFrame_ = -1;
  Matrix4x4 drawCorrection_;
};
