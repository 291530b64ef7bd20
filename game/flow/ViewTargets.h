#pragma once
// What a level's camera keeps in view as the level is laid out: its items
// and its targets (the volumes of its goals, its finish), each a box given by
// its centre and half size in its object's own axes. The items and the goal
// volumes enter themselves; a level adds others (a finish) with a
// ViewTarget. Entries go when their object does.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"

class Transform;

namespace ViewTargets {
struct Entry {
  Ref<Transform> where;
  Vector3 centre;    // in the object's own axes
  Vector3 halfSize;  // in the object's own axes
};
// Adds (or replaces) the entry of `where`.
void Add(Transform* where, const Vector3& centre, const Vector3& halfSize);
void Remove(const Transform* where);
// The live entries, in the order added (good until the next Add or Remove;
// reading them allocates nothing).
const std::vector<Entry>& All();
// The eight corners of an entry's box in the world.
void Corners(const Entry& entry, std::vector<Vector3>& out);
}  // namespace ViewTargets

// A box of the level to keep in view (a finish zone), centred on its object.
class ViewTarget : public Component {
 public:
  Vector3 centre;
  Vector3 halfSize;

  void OnCreate() override;
  void OnDestroyed() override;
};
