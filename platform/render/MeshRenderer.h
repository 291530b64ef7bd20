#pragma once
// Draws the mesh of the object's MeshFilter with a flat colour material.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

class MeshFilter;

// What every drawn thing shares: its material, and whether it casts and
// receives shadows.
class Renderer : public Component {
 public:
  Material material;
  Material& sharedMaterial() { return material; }
  bool castShadows = true;
  bool receiveShadows = true;
};

class MeshRenderer : public Renderer {
 public:
  ~MeshRenderer() override;
  void OnEnabled() override;
  void OnDisabled() override;

  // The filter on the same object (looked up again while missing).
  MeshFilter* filter();

 private:
  Ref<MeshFilter> filter_;
};
