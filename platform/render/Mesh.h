#pragma once
// Triangle mesh in its own space: positions, normals and one index list
// (submesh 0). Meshes are shared between mesh filters through shared_ptr;
// the renderer uploads a mesh again whenever its version changes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/GpuHandle.h"

struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
};

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name_) : name(std::move(name_)) {}
  // A copy is a separate mesh (its own GPU copy).
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  ~Mesh();

  std::string name;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  // Submesh 0, three indices per triangle.
  const std::vector<int>& triangles() const { return triangles_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  int subMeshCount() const { return 1; }

  // Copies the list (the mesh keeps its own capacity between rewrites).
  // Normals that no longer match the vertex count are dropped until set or
  // recalculated; triangles that now point past the end are not drawn until
  // new triangles arrive.
  void SetVertices(const std::vector<Vector3>& vertices);
  void SetNormals(const std::vector<Vector3>& normals);
  // Only submesh 0 exists. Index lists whose length is not a multiple of 3 or
  // that point past the vertices are refused with an error line, leaving the
  // old triangles.
  void SetTriangles(const std::vector<int>& triangles, int submesh, bool calculateBounds = true);
  void SetTriangles(const std::vector<int>& triangles) { SetTriangles(triangles, 0); }
  std::vector<int> GetTriangles(int submesh) const;
  void Clear();

  // Per-vertex normals from the triangles: each vertex gets the normalised
  // sum of the (area-weighted) face normals of the triangles that use it.
  // Faces wind clockwise seen from the front, so a face normal is
  // cross(b - a, c - a).
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  // A hint that the mesh is rewritten often (streamed buffers).
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }

  // True when every index points at a vertex (what the renderer draws).
  bool drawable() const { return indicesValid_ && !triangles_.empty(); }
  // Bumped on every change; the renderer re-uploads when it moves.
  uint32_t version() const { return version_; }
  // This mesh's own number, never given to another mesh of the run (one made
  // later at the same address has another): with the version, it says what a
  // mesh drawn before showed.
  uint64_t serial() const { return serial_; }

  // Owned by the render backend.
  mutable GpuHandle gpu;

 private:
  void Changed() { ++version_; }
  static uint64_t NextSerial();
  void CheckIndices();

  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<int> triangles_;
  Bounds bounds_;
  uint32_t version_ = 1;
  uint64_t serial_ = NextSerial();
  bool dynamic_ = false;
  bool indicesValid_ = true;
};
