#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace {
std::vector<RectTransform*>& Registry() {
  static std::vector<RectTransform*> all;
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

uint64_t RectTransform::creations = 0;

RectTransform::RectTransform() {
  Registry().push_back(this);
  ++creations;
  ++layoutChanges;
}
RectTransform::~RectTransform() {
  std::erase(Registry(), this);
  ++removals;
  ++layoutChanges;
}

void RectTransform::Awake() { Sync(); }

RectTransform* RectTransform::parentRect() const {
  Transform* parent = transform ? transform->parent() : nullptr;
  if (!parent) return nullptr;
  // Looked up once per parent: the layout asks this all the time. A cached
  // miss is retried when any RectTransform has been created since.
  if (parent == cachedParentTransform_) {
    if (RectTransform* rt = cachedParentRect_.Get(); rt && !rt->IsDestroyed()) return rt;
    if (!cachedParentRect_ && cachedCreation_ == creations) return nullptr;
  }
  RectTransform* rt = parent->gameObject->GetComponent<RectTransform>();
  cachedParentTransform_ = parent;
  cachedParentRect_ = rt;
  cachedCreation_ = creations;
  return rt;
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
  Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parent.min() + parent.size() * anchor;
}

void RectTransform::Sync() const {
  if (!transform) return;
  if (driver_ && !driverRefreshing_) {
    driverRefreshing_ = true;
    driver_->RefreshDrivenRect(const_cast<RectTransform&>(*this));
    driverRefreshing_ = false;
  }
  if (syncing_) return;
  syncing_ = true;
  Transform* t = transform;
  const RectTransform* p = parentRect();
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

bool RectTransform::LaidOut() const {
  return applied_ && !driver_ && transform && transform->version == appliedVersion_ &&
         appliedLayout_ == layoutChanges && transform->parent() == appliedParentTransform_ &&
         parentRect() == appliedParent_;
}

void RectTransform::SyncTree() {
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
    if (auto* rt = c->gameObject->GetComponent<RectTransform>()) rt->Sync();
    stack.insert(stack.end(), c->children().begin(), c->children().end());
  }
  --depth;
  stacks[depth] = std::move(stack);
}

void RectTransform::Changed() {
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

void RectTransform::ForceUpdateRectTransforms() { Changed(); }

void RectTransform::UpdateAll() {
  // Over a copy: a driver refresh may add elements (a canvas adding its
  // rectangle) or destroy some. The copy keeps its memory between frames;
  // only after a destruction is each entry looked up before use.
  static std::vector<RectTransform*> all;
  all.assign(Registry().begin(), Registry().end());
  const uint64_t removalsBefore = removals;
  auto live = [&](RectTransform* rt) {
    if (removals != removalsBefore && std::find(Registry().begin(), Registry().end(), rt) == Registry().end())
      return false;
    return rt->gameObject && !rt->IsDestroyed();
  };
  // Driven rectangles first (a canvas follows the screen, which changes
  // sizes below it); then only the elements whose layout may have changed.
  for (RectTransform* rt : all)
    if (rt->driver_ && live(rt)) rt->Sync();
  for (RectTransform* rt : all)
    if (!rt->driver_ && live(rt) && !rt->LaidOut()) rt->Sync();
}

Vector2 RectTransform::anchorMin() const { return anchorMin_; }
Vector2 RectTransform::anchorMax() const { return anchorMax_; }
Vector2 RectTransform::pivot() const { return pivot_; }
Vector2 RectTransform::sizeDelta() const { return sizeDelta_; }
Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}
Vector3 RectTransform::anchoredPosition3D() const {
  Sync();
  return {anchoredPosition_.x, anchoredPosition_.y, anchoredZ_};
}

Vector2 RectTransform::offsetMin() const {
  Sync();
  return anchoredPosition_ - sizeDelta_ * pivot_;
}
Vector2 RectTransform::offsetMax() const {
  Sync();
  return anchoredPosition_ + sizeDelta_ * (Vector2::one() - pivot_);
}

void RectTransform::SetAnchorMin(const Vector2& v) {
  Sync();
  anchorMin_ = v;
  Changed();
}
void RectTransform::SetAnchorMax(const Vector2& v) {
  Sync();
  anchorMax_ = v;
  Changed();
}
void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
  Sync();
  anchorMin_ = min;
  anchorMax_ = max;
  Changed();
}
void RectTransform::SetPivot(const Vector2& v) {
  Sync();
  pivot_ = v;
  Changed();
}
void RectTransform::SetAnchoredPosition(const Vector2& v) {
  Sync();
  anchoredPosition_ = v;
  Changed();
}
void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
  Sync();
  anchoredPosition_ = {v.x, v.y};
  anchoredZ_ = v.z;
  Changed();
}
void RectTransform::SetSizeDelta(const Vector2& v) {
  Sync();
  sizeDelta_ = v;
  Changed();
}
void RectTransform::SetOffsetMin(const Vector2& v) {
  Sync();
  // Move the lower-left corner, keep the upper-right one.
  Vector2 change = v - (anchoredPosition_ - sizeDelta_ * pivot_);
  sizeDelta_ -= change;
  anchoredPosition_ += change * (Vector2::one() - pivot_);
  Changed();
}
void RectTransform::SetOffsetMax(const Vector2& v) {
  Sync();
  Vector2 change = v - (anchoredPosition_ + sizeDelta_ * (Vector2::one() - pivot_));
  sizeDelta_ += change;
  anchoredPosition_ += change * pivot_;
  Changed();
}
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Sync();
  const RectTransform* p = parentRect();
  Vector2 parentSize = p ? p->rect().size() : Vector2{};
  int i = axis == Axis::Horizontal ? 0 : 1;
  float anchorSpan = i == 0 ? parentSize.x * (anchorMax_.x - anchorMin_.x) : parentSize.y * (anchorMax_.y - anchorMin_.y);
  (i == 0 ? sizeDelta_.x : sizeDelta_.y) = size - anchorSpan;
  Changed();
}

Rect RectTransform::rect() const {
  if (driver_ && !driverRefreshing_) Sync();
  const RectTransform* p = parentRect();
  Rect parent = p ? p->rect() : Rect{};
  Vector2 size = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  Rect r = rect();
  corners[0] = {r.xMin(), r.yMin(), 0.0f};
  corners[1] = {r.xMin(), r.yMax(), 0.0f};
  corners[2] = {r.xMax(), r.yMax(), 0.0f};
  corners[3] = {r.xMax(), r.yMin(), 0.0f};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  GetLocalCorners(corners);
  if (!transform) return;
  Sync();
  for (int i = 0; i < 4; ++i) corners[i] = transform->TransformPoint(corners[i]);
}

Vector3 RectTransform::position() const {
  if (!transform) return {};
  Sync();
  return transform->position();
}

Vector3 RectTransform::worldCenter() const {
  Rect r = rect();
  if (!transform) return {};
  Sync();
  Vector2 c = r.center();
  return transform->TransformPoint({c.x, c.y, 0.0f});
}
