#pragma once
// A flat ribbon of constant width through an ordered list of points, kept in
// a dynamic mesh on this object's mesh filter and rebuilt whole on every
// Render, so the points may move between calls.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"

class Mesh;
class MeshFilter;
class Transform;

class StripMeshRenderer : public Component {
 public:
  // From the centre line to each edge: the ribbon is 2 × width wide.
  float width = 2.0f;

  // Rebuilds the ribbon through the points' world positions. Fewer than two
  // points leave the last ribbon as it is.
  void Render(const std::vector<Transform*>& points);

  void OnFirstFrame() override;

 private:
  void SetUp();

  std::vector<Vector3> verts;
  std::vector<int> tris;
  std::shared_ptr<Mesh> mesh;
  Ref<MeshFilter> meshFilter;
};
