#pragma once
// The enabled cameras, renderers, lights and particle systems, in the order
// they were enabled. Components add themselves in OnEnabled and leave in
// OnDisabled and their destructor, so a frame never scans every object.
#include <algorithm>
#include <vector>

class Camera;
class MeshRenderer;
class Light;
class ParticleSystem;

template <class T>
struct RenderList {
  std::vector<T*> items;
  void Add(T* item) {
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
  }
  void Remove(T* item) {
    auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end()) items.erase(it);
  }
};

namespace RenderRegistry {
inline RenderList<Camera> cameras;
inline RenderList<MeshRenderer> renderers;
inline RenderList<Light> lights;
inline RenderList<ParticleSystem> particleSystems;
}  // namespace RenderRegistry
