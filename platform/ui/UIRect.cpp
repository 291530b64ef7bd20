#include "platform/ui/UIRect.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace {
std::vector<UIRect*>& Registry() {
  static std::vector<UIRect*> all;
  return all;
}
// Bumped whenever a rectangle is destroyed, so a walk over a copy of the
// registry knows when it must check that an entry still exists.
uint64_t removals = 0;
// Bumped whenever any rectangle's size may have changed (its anchors,
// pivot or size, or a rectangle made or destroyed): an element whose
// parent and Transform are as it left them needs no new layout until then.
uint64_t layoutChanges = 1;
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
}  // namespace

uint64_t UIRect::creations = 0;

UIRect::UIRect() {
  Registry().push_back(this);
  ++creations;
  ++layoutChanges;
}
UIRect::~UIRect() {
  std::erase(Registry(), this);
  ++removals;
  ++layoutChanges;
}

void UIRect::OnCreate() { Sync(); }

UIRect* UIRect::parentRect() const {
  Transform* parent = transform ? transform->parent() : nullptr;
  if (!parent) return nullptr;
  // Looked up once per parent: the layout asks this all the time. A cached
  // miss is retried when any UIRect has been created since.
  if (parent == cachedParentTransform_) {
    if (UIRect* rt = cachedParentRect_.Get(); rt && !rt->IsDestroyed()) return rt;
    if (!cachedParentRect_ && cachedCreation_ == creations) return nullptr;
  }
  UIRect* rt = parent->sceneObject->GetComponent<UIRect>();
  cachedParentTransform_ = parent;
  cachedParentRect_ = rt;
  cachedCreation_ = creations;
  return rt;
}

Vector2 UIRect::AnchorReference(const Rect& parent) const {
  Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parent.min() + parent.size() * anchor;
}

void UIRect::Sync() const {
  if (!transform) return;
  if (driver_ && !driverRefreshing_) {
    driverRefreshing_ = true;
    driver_->RefreshDrivenRect(const_cast<UIRect&>(*this));
    driverRefreshing_ = false;
  }
  if (syncing_) return;
  syncing_ = true;
  Transform* t = transform;
  const UIRect* p = parentRect();
  Rect parent = p ? p->rect() : Rect{};
  if (applied_ && t->version != appliedVersion_) {
    const bool sameParent = p == appliedParent_ && t->parent() == appliedParentTransform_;
    const Vector3 lp = t->localPosition();
    // A new parent with the local position untouched (reparented keeping
    // local values) keeps the layout values and is laid out in the new
    // parent. Otherwise someone moved the Transform itself (a tween, a
    // reparent keeping the world place): keep where it was put, read in the
    // parent rectangle it was written in.
    if (sameParent || !Same(lp, appliedLocal_)) {
      anchoredPosition_ = Vector2{lp.x, lp.y} - AnchorReference(sameParent ? appliedParentRect_ : parent);
      anchoredZ_ = lp.z;
    }
  }
  Vector2 ref = AnchorReference(parent);
  Vector3 target{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, anchoredZ_};
  if (!applied_ || !Same(t->localPosition(), target)) t->SetLocalPosition(target);
  applied_ = true;
  appliedLocal_ = t->localPosition();
  appliedVersion_ = t->version;
  appliedParent_ = p;
  appliedParentTransform_ = t->parent();
  appliedParentRect_ = parent;
  appliedLayout_ = layoutChanges;
  syncing_ = false;
}

bool UIRect::LaidOut() const {
  return applied_ && !driver_ && transform && transform->version == appliedVersion_ &&
         appliedLayout_ == layoutChanges && transform->parent() == appliedParentTransform_ &&
         parentRect() == appliedParent_;
}

void UIRect::SyncTree() {
  if (!transform) return;
  // One kept list per nesting level (a sync below may lay out another tree),
  // so laying out a tree makes no heap allocation once the lists have grown.
  static std::vector<std::vector<Transform*>> stacks;
  static size_t depth = 0;
  if (stacks.size() <= depth) stacks.resize(depth + 1);
  std::vector<Transform*> stack = std::move(stacks[depth]);
  ++depth;
  stack.assign(transform->children().begin(), transform->children().end());
  while (!stack.empty()) {
    Transform* c = stack.back();
    stack.pop_back();
    if (auto* rt = c->sceneObject->GetComponent<UIRect>()) rt->Sync();
    stack.insert(stack.end(), c->children().begin(), c->children().end());
  }
  --depth;
  stacks[depth] = std::move(stack);
}

void UIRect::Changed() {
  if (!Same(anchorMin_, laidAnchorMin_) || !Same(anchorMax_, laidAnchorMax_) || !Same(pivot_, laidPivot_) ||
      !Same(sizeDelta_, laidSizeDelta_)) {
    ++layoutChanges;
    laidAnchorMin_ = anchorMin_;
    laidAnchorMax_ = anchorMax_;
    laidPivot_ = pivot_;
    laidSizeDelta_ = sizeDelta_;
  }
  if (!transform) return;
  Sync();
  SyncTree();
}

void UIRect::ForceUpdateUIRects() { Changed(); }

void UIRect::UpdateAll() {
  // Over a copy: a driver refresh may add elements (a canvas adding its
  // rectangle) or destroy some. The copy keeps its memory between frames;
  // only after a destruction is each entry looked up before use.
  static std::vector<UIRect*> all;
  all.assign(Registry().begin(), Registry().end());
  const uint64_t removalsBefore = removals;
  auto live = [&](UIRect* rt) {
    if (removals != removalsBefore && std::find(Registry().begin(), Registry().end(), rt) == Registry().end())
      return false;
    return rt->sceneObject && !rt->IsDestroyed();
  };
  // Driven rectangles first (a canvas follows the screen, which changes
  // sizes below it); then only the elements whose layout may have changed.
  for (UIRect* rt : all)
    if (rt->driver_ && live(rt)) rt->Sync();
  for (UIRect* rt : all)
    if (!rt->driver_ && live(rt) && !rt->LaidOut()) rt->Sync();
}

Vector2 UIRect::anchorMin() const { return anchorMin_; }
Vector2 UIRect::anchorMax() const { return anchorMax_; }
Vector2 UIRect::pivot() const { return pivot_; }
Vector2 UIRect::sizeDelta() const { return sizeDelta_; }
Vector2 UIRect::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}
Vector3 UIRect::anchoredPosition3D() const {
  Sync();
  return {anchoredPosition_.x, anchoredPosition_.y, anchoredZ_};
}

Vector2 UIRect::offsetMin() const {
  Sync();
  return anchoredPosition_ - sizeDelta_ * pivot_;
}
Vector2 UIRect::offsetMax() const {
  Sync();
  return anchoredPosition_ + sizeDelta_ * (Vector2::one() - pivot_);
}

void UIRect::SetAnchorMin(const Vector2& v) {
  Sync();
  anchorMin_ = v;
  Changed();
}
void UIRect::SetAnchorMax(const Vector2& v) {
  Sync();
  anchorMax_ = v;
  Changed();
}
void UIRect::SetAnchors(const Vector2& min, const Vector2& max) {
  Sync();
  anchorMin_ = min;
  anchorMax_ = max;
  Changed();
}
void UIRect::SetPivot(const Vector2& v) {
  Sync();
  pivot_ = v;
  Changed();
}
void UIRect::SetAnchoredPosition(const Vector2& v) {
  Sync();
  anchoredPosition_ = v;
  Changed();
}
void UIRect::SetAnchoredPosition3D(const Vector3& v) {
  Sync();
  anchoredPosition_ = {v.x, v.y};
  anchoredZ_ = v.z;
  Changed();
}
void UIRect::SetSizeDelta(const Vector2& v) {
  Sync();
  sizeDelta_ = v;
  Changed();
}
void UIRect::SetOffsetMin(const Vector2& v) {
  Sync();
  // Move the lower-left corner, keep the upper-right one.
  Vector2 change = v - (anchoredPosition_ - sizeDelta_ * pivot_);
  sizeDelta_ -= change;
  anchoredPosition_ += change * (Vector2::one() - pivot_);
  Changed();
}
void UIRect::SetOffsetMax(const Vector2& v) {
  Sync();
  Vector2 change = v - (anchoredPosition_ + sizeDelta_ * (Vector2::one() - pivot_));
  sizeDelta_ += change;
  anchoredPosition_ += change * pivot_;
  Changed();
}
void UIRect::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Sync();
  const UIRect* p = parentRect();
  Vector2 parentSize = p ? p->rect().size() : Vector2{};
  int i = axis == Axis::Horizontal ? 0 : 1;
  float anchorSpan =
      i == 0 ? parentSize.x * (anchorMax_.x - anchorMin_.x) : parentSize.y * (anchorMax_.y - anchorMin_.y);
  (i == 0 ? sizeDelta_.x : sizeDelta_.y) = size - anchorSpan;
  Changed();
}

Rect UIRect::rect() const {
  if (driver_ && !driverRefreshing_) Sync();
  const UIRect* p = parentRect();
  Rect parent = p ? p->rect() : Rect{};
  Vector2 size = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void UIRect::GetLocalCorners(Vector3 corners[4]) const {
  Rect r = rect();
  corners[0] = {r.xMin(), r.yMin(), 0.0f};
  corners[1] = {r.xMin(), r.yMax(), 0.0f};
  corners[2] = {r.xMax(), r.yMax(), 0.0f};
  corners[3] = {r.xMax(), r.yMin(), 0.0f};
}

void UIRect::GetWorldCorners(Vector3 corners[4]) const {
  GetLocalCorners(corners);
  if (!transform) return;
  Sync();
  for (int i = 0; i < 4; ++i) corners[i] = transform->TransformPoint(corners[i]);
}

Vector3 UIRect::position() const {
  if (!transform) return {};
  Sync();
  return transform->position();
}

Vector3 UIRect::worldCenter() const {
  Rect r = rect();
  if (!transform) return {};
  Sync();
  Vector2 c = r.center();
  return transform->TransformPoint({c.x, c.y, 0.0f});
}
