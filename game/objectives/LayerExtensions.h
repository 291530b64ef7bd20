#pragma once
// Layer helper of the game's ExtensionMethods (other members live in their
// own folders' headers). Header-only, and kept here below the crane so that
// both the bridge blocks and the truck, which move items between layers,
// can use it.
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace ExtensionMethods {
// Sets the layer of g and of all its descendants, depth first, parent
// before children, children in order.
inline void SetLayerRecursive(SceneObject* g, int layerid) {
  if (!g) return;
  g->layer = layerid;
  for (Transform* child : g->transform()->children()) SetLayerRecursive(child->sceneObject, layerid);
}
}  // namespace ExtensionMethods
