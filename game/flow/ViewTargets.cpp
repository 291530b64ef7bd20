/*
 * Keeps one list, shared by the whole program, of boxes tied to their objects by checked
 * references. A ViewTarget enters its box on creation and takes it out on destruction. Remove and
 * All both prune entries whose object is gone, so a reader of All meets live ones.
 */
#include "game/flow/ViewTargets.h"

#include <algorithm>

#include "platform/core/Transform.h"

namespace {
std::vector<ViewTargets::Entry>& Entries() {
  static std::vector<ViewTargets::Entry> entries;
  return entries;
}

void Prune() {
  std::erase_if(Entries(), [](const ViewTargets::Entry& e) {
    const Transform* t = e.where.Get();
    return !t || t->IsDestroyed();
  });
}
}  // namespace

namespace ViewTargets {
void Add(Transform* where, const Vector3& centre, const Vector3& halfSize) {
  if (!where) return;
  // Keeps one entry per object; a replaced entry moves to the end of the order.
  Remove(where);
  Entries().push_back({where, centre, halfSize});
}

void Remove(const Transform* where) {
  std::erase_if(Entries(), [where](const Entry& e) { return e.where.Get() == where; });
  Prune();
}

const std::vector<Entry>& All() {
  Prune();
  return Entries();
}

void Corners(const Entry& entry, std::vector<Vector3>& out) {
  const Transform* t = entry.where.Get();
  if (!t) return;
  const Vector3& h = entry.halfSize;
  // Appends to `out` without clearing it, so a caller can gather several boxes in one list.
  for (float x : {-h.x, h.x})
    for (float y : {-h.y, h.y})
      for (float z : {-h.z, h.z}) out.push_back(t->TransformPoint(entry.centre + Vector3(x, y, z)));
}
}  // namespace ViewTargets

void ViewTarget::OnCreate() { ViewTargets::Add(transform, centre, halfSize); }

void ViewTarget::OnDestroyed() { ViewTargets::Remove(transform); }
