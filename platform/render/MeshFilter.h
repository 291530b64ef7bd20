#pragma once
// Holds the mesh a mesh renderer on the same object draws.
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;

  // The filter's own mesh to edit: on first use a shared mesh is copied, so
  // other filters using it are not changed.
  Mesh* mesh() {
    if (!sharedMesh) {
      sharedMesh = std::make_shared<Mesh>();
    } else if (!ownsCopy_) {
      sharedMesh = std::make_shared<Mesh>(*sharedMesh);
    }
    ownsCopy_ = true;
    return sharedMesh.get();
  }
  void SetMesh(std::shared_ptr<Mesh> m) {
    sharedMesh = std::move(m);
    ownsCopy_ = true;
  }

 private:
  bool ownsCopy_ = false;
};
