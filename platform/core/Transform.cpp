/*
 * Stores each pose in the parent's space and computes world values by recursing up the parent
 * chain, with no cached world pose. World setters convert to local values first, and changes end
 * in MarkChanged, which flags the whole subtree. SetParent updates both ends of the parent and
 * child link and refuses cycles, because the walks up and down the hierarchy would not end on one.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace {
// An axis scaled to zero can't be undone, so it gives 0 instead of infinity or NaN: (4, 6, 2) by
// (2, 0, 1) gives (2, 0, 2).
Vector3 SafeDivide(const Vector3& v, const Vector3& s) {
  auto d = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

// Only this transform's version goes up; descendants get hasChanged alone, since their local
// values are the same.
void Transform::MarkChanged() {
  ++version;
  MarkSubtreeChanged();
}

void Transform::MarkSubtreeChanged() {
  // Children's world poses move with us.
  hasChanged = true;
  for (Transform* c : children_) c->MarkSubtreeChanged();
}

void Transform::SetLocalPosition(const Vector3& v) {
  localPosition_ = v;
  MarkChanged();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  // Keeps the quaternion at unit length, so rounding from repeated turns doesn't build up.
  localRotation_ = q.normalized();
  MarkChanged();
}
void Transform::SetLocalScale(const Vector3& v) {
  localScale_ = v;
  MarkChanged();
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }
Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
// Multiplies axis by axis without regard to rotation, so it is only an approximation when a
// rotated child sits under a parent with uneven scale.
Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(const Vector3& world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}
void Transform::SetRotation(const Quaternion& world) {
  // World is parent times local, so local is the inverse of the parent times world.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  // As SetPosition then SetRotation (the position is placed in the parent
  // before the rotation changes, which it does not depend on), one change.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * r : r).normalized();
  MarkChanged();
}

// Scales, rotates, then moves, and repeats this in each parent. With scale 2, no rotation and
// position (5, 0, 0), the point (1, 0, 0) becomes (7, 0, 0) in the parent.
Vector3 Transform::TransformPoint(const Vector3& local) const {
  Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}
// Undoes TransformPoint in reverse order, outermost parent first: (7, 0, 0) less (5, 0, 0),
// divided by 2, is (1, 0, 0) again.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  return SafeDivide(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}
// Like TransformPoint but without the positions, as suits an offset or a velocity.
Vector3 Transform::TransformVector(const Vector3& local) const {
  Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, local);
  return parent_ ? parent_->TransformVector(inParent) : inParent;
}
Vector3 Transform::InverseTransformVector(const Vector3& world) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformVector(world) : world;
  return SafeDivide(Quaternion::Inverse(localRotation_) * inParent, localScale_);
}
void Transform::SetDrawCorrection(const Matrix4x4& worldMove) {
  drawCorrection_ = worldMove;
  // The stamp makes the correction lapse by itself once the frame count moves on.
  drawCorrectionFrame_ = TimeState::Get().frameCount;
}

bool Transform::hasDrawCorrection() const { return drawCorrectionFrame_ == TimeState::Get().frameCount; }

Matrix4x4 Transform::drawMatrix() const {
  const Matrix4x4 world = localToWorldMatrix();
  // Starts with this transform and stops at the first correction found, so corrections don't add
  // up. The move is in world space and therefore multiplies from the left.
  for (const Transform* t = this; t; t = t->parent_)
    if (t->hasDrawCorrection()) return t->drawCorrection_ * world;
  return world;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::Translate(const Vector3& delta, Space space) {
  // A Self delta is rotated but not scaled, so its length is in world units whatever the scale.
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}
void Transform::Rotate(const Vector3& euler, Space space) {
  Quaternion q = Quaternion::Euler(euler);
  // Multiplying on the right turns about the transform's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}
void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 dir = target - position();
  // A target closer than 1e-6 units gives no usable direction, so the rotation stays as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Meeting this transform on the way up means the new parent is itself or a descendant. The check
  // comes before any link changes, so a refusal leaves the hierarchy untouched.
  for (Transform* p = newParent; p; p = p->parent_) {
    if (p == this) {
      Report::Error({"Transform", sceneObject}, "parent",
                    "can't be its own child '" + newParent->sceneObject->name + "'");
      return;
    }
  }
  // Read before the links change, because world values are computed through parent_.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * worldRot).normalized() : worldRot;
    // A world scale of 3 under a parent scaled by 2 becomes 1.5; a parent axis of zero gives 0.
    localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
  }
  MarkChanged();
  // The active state depends on the parent, so this has to follow the new link.
  sceneObject->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Report::Error({"Transform", sceneObject}, "GetChild",
                  std::to_string(index) + " is out of bounds: it has " + std::to_string(childCount()) + " children");
    return nullptr;
  }
  return children_[index];
}

// Follows the path one part at a time, taking the first direct child with that name and never
// going back to try a namesake. "arm/hand" looks for "arm" here, then for "hand" under it.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty() && t) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->sceneObject->name == part) {
        next = c;
        break;
      }
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // Still being at this transform means the path was empty, which counts as not found.
  return const_cast<Transform*>(t == this ? nullptr : t);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  std::erase(s, this);
  // The transform is already out of the list, so the index counts places among its siblings. Of 4
  // children, an index of 9 is clamped to 3, the last place; SetAsLastSibling relies on this
  // clamp.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
  MarkChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(parent_ ? parent_->childCount() : 0); }
