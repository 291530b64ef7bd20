/*
 * Holds a mesh's vertices, normals and triangles and keeps them consistent as they are replaced.
 * Setters check their input before storing it, so a rejected call leaves the mesh as it was, and
 * changes to the data end in Changed(). Vertices must be set before the normals and triangles that
 * are checked against them.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/Report.h"

namespace {
Subject Who(const Mesh& mesh) { return Subject::Named("Mesh", mesh.name); }
}  // namespace

// Relaxed order is enough, since only uniqueness matters. Counting starts at 1, so 0 is not handed
// out.
uint64_t Mesh::NextSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// The GPU handle is left out: each mesh releases its own in the destructor, so a shared one would
// be released twice.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices_(other.vertices_),
      normals_(other.normals_),
      triangles_(other.triangles_),
      bounds_(other.bounds_),
      dynamic_(other.dynamic_),
      indicesValid_(other.indicesValid_) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  name = other.name;
  vertices_ = other.vertices_;
  normals_ = other.normals_;
  triangles_ = other.triangles_;
  bounds_ = other.bounds_;
  dynamic_ = other.dynamic_;
  indicesValid_ = other.indicesValid_;
  Changed();
  return *this;
}

Mesh::~Mesh() { GpuResources::Release(GpuResourceKind::Mesh, gpu); }

void Mesh::SetVertices(const std::vector<Vector3>& vertices) {
  vertices_.assign(vertices.begin(), vertices.end());
  // Normals of another count would no longer match the vertices. Triangles are kept, but
  // CheckIndices marks them invalid if one now points past the end.
  if (normals_.size() != vertices_.size()) normals_.clear();
  CheckIndices();
  RecalculateBounds();
  Changed();
}

// An empty list is accepted and removes the normals.
void Mesh::SetNormals(const std::vector<Vector3>& normals) {
  if (!normals.empty() && normals.size() != vertices_.size()) {
    Report::Error(
        Who(*this), "normals",
        std::to_string(normals.size()) + " for " + std::to_string(vertices_.size()) + " vertices; normals not set");
    return;
  }
  normals_.assign(normals.begin(), normals.end());
  Changed();
}

void Mesh::SetTriangles(const std::vector<int>& triangles, int submesh, bool calculateBounds) {
  if (submesh != 0) {
    Report::Error(Who(*this), "submesh",
                  std::to_string(submesh) + " does not exist (meshes have one submesh, 0); triangles not set");
    return;
  }
  if (triangles.size() % 3 != 0) {
    Report::Error(Who(*this), "triangles",
                  std::to_string(triangles.size()) + " indices is not a whole number of triangles; triangles not set");
    return;
  }
  // Every index is tested before anything is stored, which is why indicesValid_ can simply be set
  // to true afterwards.
  const int n = vertexCount();
  for (int i : triangles) {
    if (i < 0 || i >= n) {
      Report::Error(
          Who(*this), "triangles",
          "index " + std::to_string(i) + " is outside the " + std::to_string(n) + " vertices; triangles not set");
      return;
    }
  }
  triangles_.assign(triangles.begin(), triangles.end());
  indicesValid_ = true;
  if (calculateBounds) RecalculateBounds();
  Changed();
}

std::vector<int> Mesh::GetTriangles(int submesh) const {
  if (submesh != 0) return {};
  return triangles_;
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  triangles_.clear();
  indicesValid_ = true;
  bounds_ = Bounds{};
  Changed();
}

void Mesh::CheckIndices() {
  const int n = vertexCount();
  indicesValid_ = std::all_of(triangles_.begin(), triangles_.end(), [n](int i) { return i >= 0 && i < n; });
}

// The cross product is twice as long as the triangle's area, so larger faces weigh more in the
// sum: area 2 adds length 4, area 1 adds length 2. With invalid indices all normals stay zero.
void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vector3::zero());
  if (indicesValid_) {
    // Written as t + 2 because size() - 2 would wrap around on an empty list.
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
      const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
      const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      normals_[a] += face;
      normals_[b] += face;
      normals_[c] += face;
    }
  }
  // A vertex used by no (or only degenerate) triangles keeps a zero normal.
  for (Vector3& n : normals_) n = n.normalized();
  Changed();
}

// Bounds are a centre and half sizes: x from -1 to 3 gives centre 1 and extent 2. Starting from
// the first vertex keeps the origin out of the box unless the mesh reaches it.
void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds{};
    return;
  }
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}
