/*
 * Turns a list of points into a strip mesh, two vertices per point and two triangles per segment.
 * The mesh is made once, by the first frame or an earlier Render, and later calls refill it.
 */
#include "game/objectives/StripMeshRenderer.h"

#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

void StripMeshRenderer::OnFirstFrame() {
  // An earlier Render has already made the mesh; a second SetUp would swap its ribbon for an empty
  // one.
  if (!mesh) SetUp();
}

void StripMeshRenderer::SetUp() {
  meshFilter = GetComponent<MeshFilter>();
  mesh = std::make_shared<Mesh>("Strip");
  mesh->MarkDynamic();
  verts.clear();
  tris.clear();
  mesh->SetVertices(verts);
  mesh->SetTriangles(tris, 0);
  if (MeshFilter* filter = meshFilter.Get())
    filter->SetMesh(mesh);
  else
    Report::Error("StripMeshRenderer on '" + sceneObject->name +
                  "' needs a MeshFilter (meshFilter); the ribbon is not shown");
}

void StripMeshRenderer::Render(const std::vector<Transform*>& points) {
  if (points.size() < 2) return;
  // Checked in full before the buffers are cleared, so a bad point cannot leave them half filled.
  for (size_t j = 0; j < points.size(); ++j) {
    if (!points[j] || points[j]->IsDestroyed()) {
      Report::Error({"StripMeshRenderer", sceneObject}, "point " + std::to_string(j),
                    "is missing; the ribbon is left as it was");
      return;
    }
  }
  // Level content may feed points before our first frame.
  if (!mesh) SetUp();

  verts.clear();
  tris.clear();
  // One spread direction for the whole ribbon: this object's right axis.
  const Vector3 side = transform->right() * width;
  for (size_t j = 0; j < points.size(); ++j) {
    const Vector3 p = points[j]->position();
    verts.push_back(p + side);
    verts.push_back(p - side);
    if (j >= 1) {
      // First vertex of the previous pair: j = 2 gives a = 2, so triangles 2, 3, 5 and 2, 5, 4.
      const int a = static_cast<int>(2 * j - 2);
      tris.insert(tris.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
  }
  // Vertices before indices: the mesh refuses indices past its vertices.
  mesh->SetVertices(verts);
  mesh->SetTriangles(tris, 0);
  mesh->RecalculateNormals();
}
