// Dynamic meshes (the ribbon's layout) and the generated primitives.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Meshes.h"

namespace {
// The ribbon layout: two vertices per point, one quad per segment.
void Ribbon(int n, std::vector<Vector3>& verts, std::vector<int>& tris) {
  // Both vectors are emptied first, so a caller can pass the same pair again for a strip of
  // another length.
  verts.clear();
  tris.clear();
  const Vector3 right{1, 0, 0};
  for (int j = 0; j < n; ++j) {
    const Vector3 p{0, 0, float(j)};
    // Point j puts its +x vertex at index 2j and its -x vertex at 2j + 1, which makes the strip 4
    // wide. The index formula below rests on this order.
    verts.push_back(p + right * 2.0f);
    verts.push_back(p - right * 2.0f);
    if (j >= 1) {
      // For j = 1 this gives 0, 1, 3, 0, 3, 2. The cross product of the first triangle's edges is
      // (0, 4, 0), so the winding faces up; swapping two indices would turn the normals down.
      for (int i : {2 * j - 2, 2 * j - 1, 2 * j + 1, 2 * j - 2, 2 * j + 1, 2 * j}) tris.push_back(i);
    }
  }
}

TEST(DynamicMesh, RibbonLayoutsKeepTheirTrianglesAndGetUpNormals) {
  Mesh mesh("ribbon");
  mesh.MarkDynamic();
  EXPECT_TRUE(mesh.isDynamic());
  std::vector<Vector3> verts;
  std::vector<int> tris;
  // One mesh is refilled with growing strips, so stale data from the last round would show in the
  // counts. For n = 3 there are 6 vertices and 12 indices.
  for (int n : {2, 3, 7}) {
    Ribbon(n, verts, tris);
    mesh.SetVertices(verts);
    mesh.SetTriangles(tris, 0);
    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.vertexCount(), 2 * n);
    ASSERT_EQ(mesh.triangles().size(), size_t(6 * (n - 1)));
    EXPECT_TRUE(mesh.drawable());
    ASSERT_EQ(mesh.normals().size(), mesh.vertices().size());
    for (const Vector3& nn : mesh.normals()) EXPECT_EQ(nn, Vector3::up());
  }
  // Two points: (0, 1, 3) and (0, 3, 2).
  Ribbon(2, verts, tris);
  // Here the mesh shrinks from 14 vertices to 4, so the old indices, which run up to 13, are out
  // of range until the next line replaces them.
  mesh.SetVertices(verts);
  mesh.SetTriangles(tris, 0);
  EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 3, 0, 3, 2}));
  // The x values run from -2 to 2 and z from 0 to 1. The bounds are read without any explicit
  // recalculation after the rewrite.
  EXPECT_EQ(mesh.bounds().size(), Vector3(4, 0, 1));
}

TEST(DynamicMesh, EveryRewriteMovesTheVersion) {
  Mesh mesh;
  const uint32_t v0 = mesh.version();
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  const uint32_t v1 = mesh.version();
  mesh.SetTriangles({0, 2, 1}, 0);
  const uint32_t v2 = mesh.version();
  mesh.RecalculateNormals();
  // The comparisons are strict, so vertices, triangles and normals must each move the number on
  // their own; one bump for the whole group would fail here.
  EXPECT_LT(v0, v1);
  EXPECT_LT(v1, v2);
  EXPECT_LT(v2, mesh.version());
}

TEST(DynamicMesh, FewerVerticesHideStaleTrianglesUntilNewOnesArrive) {
  std::vector<Vector3> verts;
  std::vector<int> tris;
  Mesh mesh;
  // Four points make 8 vertices and indices up to 7.
  Ribbon(4, verts, tris);
  mesh.SetVertices(verts);
  mesh.SetTriangles(tris, 0);
  Ribbon(2, verts, tris);
  // The capture opens before the shrink, so an error logged by the vertex change or by the normals
  // would be counted. The passing state in between has to stay quiet.
  LogCapture log;
  mesh.SetVertices(verts);  // old triangles point past the 4 vertices now
  EXPECT_FALSE(mesh.drawable());
  mesh.RecalculateNormals();  // must not read past the end
  mesh.SetTriangles(tris, 0);
  EXPECT_TRUE(mesh.drawable());
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST(DynamicMesh, BadIndexListsAreRefusedWithOneErrorNamingTheMesh) {
  Mesh mesh("strip");
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  mesh.SetTriangles({0, 2, 1}, 0);
  struct Case {
    std::vector<int> tris;
    int submesh;
    const char* fragment;
  };
  // The mesh has vertices 0 to 2. The cases are an index past the end, a list that is not a
  // multiple of three, a negative index, and a good list aimed at a submesh the mesh does not
  // have.
  const Case cases[] = {
      {{0, 1, 5}, 0, "index 5"}, {{0, 1}, 0, "whole number"}, {{0, 1, -1}, 0, "index -1"}, {{0, 2, 1}, 1, "submesh 1"}};
  for (const Case& c : cases) {
    // A fresh capture per case keeps the count at one; a shared one would add up the errors of
    // earlier cases.
    LogCapture log;
    mesh.SetTriangles(c.tris, c.submesh);
    ASSERT_EQ(log.CountErrors(), 1) << c.fragment;
    EXPECT_TRUE(log.Contains("strip")) << c.fragment;
    EXPECT_TRUE(log.Contains(c.fragment)) << log.Errors()[0];
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 2, 1})) << "old triangles stay";
  }
}

struct PrimitiveCase {
  const char* name;
  std::shared_ptr<Mesh> mesh;
  Vector3 size;
  Vector3 centre;
  // True asks for the extra check that faces point away from centre. That check cannot hold for a
  // torus, whose inner faces look towards the middle, or for flat shapes, where the centre lies in
  // the plane of the faces. For those rows centre is not read.
  bool closedConvex;
};

TEST(Primitives, SizesAndOutwardWindings) {
  const PrimitiveCase cases[] = {
      {"box", Meshes::Box(), {1, 1, 1}, {0, 0, 0}, true},
      {"box 2x1x3", Meshes::Box({2, 1, 3}), {2, 1, 3}, {0, 0, 0}, true},
      {"sphere", Meshes::Sphere(), {1, 1, 1}, {0, 0, 0}, true},
      {"cylinder", Meshes::Cylinder(), {1, 2, 1}, {0, 0, 0}, true},
      {"capsule", Meshes::Capsule(), {1, 2, 1}, {0, 0, 0}, true},
      {"cone", Meshes::Cone(), {1, 1, 1}, {0, 0.5f, 0}, true},
      {"arrow", Meshes::Arrow(2.0f), {0.36f, 0.36f, 2}, {0, 0, 1}, false},
      {"plane", Meshes::Plane(), {10, 0, 10}, {0, 0, 0}, false},
      {"quad", Meshes::Quad(), {1, 1, 0}, {0, 0, 0}, false},
      {"ring", Meshes::Ring(0.4f, 0.5f), {1, 0, 1}, {0, 0, 0}, false},
      {"torus", Meshes::Torus(0.5f, 0.1f), {1.2f, 0.2f, 1.2f}, {0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    const Mesh& m = *c.mesh;
    ASSERT_TRUE(m.drawable()) << c.name;
    const Vector3 size = m.bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 2e-2f) << c.name;
    EXPECT_NEAR(size.y, c.size.y, 2e-2f) << c.name;
    EXPECT_NEAR(size.z, c.size.z, 2e-2f) << c.name;
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto& t = m.triangles();
    ASSERT_EQ(n.size(), v.size()) << c.name;
    for (size_t i = 0; i < t.size(); i += 3) {
      const Vector3 a = v[t[i]], b = v[t[i + 1]], d = v[t[i + 2]];
      const Vector3 face = Vector3::Cross(b - a, d - a);
      // The cross product's length is twice the triangle's area, so zero means that corners
      // coincide or lie on one line.
      ASSERT_GT(face.sqrMagnitude(), 0) << c.name << " degenerate triangle " << i / 3;
      // Clockwise seen from outside: the face normal agrees with the normals.
      EXPECT_GT(Vector3::Dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]), 0) << c.name << " triangle " << i / 3;
      if (c.closedConvex) {
        // For the unit box's top face the centroid is 0.5 above the centre and the normal points
        // up, so the product is positive. This catches a shape whose winding and normals are both
        // turned inwards, which the check above would accept.
        EXPECT_GT(Vector3::Dot(face, (a + b + d) / 3.0f - c.centre), 0) << c.name << " faces inwards";
      }
    }
  }
}

TEST(Primitives, SameArgumentsShareOneMesh) {
  // Addresses are compared, not contents. Both temporary pointers live until the statement ends,
  // so two separate meshes could not show the same address.
  EXPECT_EQ(Meshes::Box().get(), Meshes::Box({1, 1, 1}).get());
  EXPECT_NE(Meshes::Box().get(), Meshes::Box({1, 2, 1}).get());
  EXPECT_EQ(Meshes::Sphere(0.5f, 8, 6).get(), Meshes::Sphere(0.5f, 8, 6).get());
}

TEST(Primitives, AQuadFacesACameraLookingForward) {
  const Mesh& q = *Meshes::Quad();
  // Back is -z, against the view direction of an unrotated camera.
  for (const Vector3& n : q.normals()) EXPECT_EQ(n, Vector3::back());
}

TEST(MeshFilterTest, EditingTheOwnMeshLeavesTheSharedOneAlone) {
  Engine::Reset();
  auto* filter = SceneObject::Create("f")->AddComponent<MeshFilter>();
  filter->sharedMesh = Meshes::Box();
  // The first call to mesh() gives the filter its own copy, and later calls return that same copy.
  Mesh* own = filter->mesh();
  EXPECT_NE(own, Meshes::Box().get());
  own->SetVertices({});
  // 24 is four corners for each of six faces. The shared box must still have them after the copy
  // was emptied.
  EXPECT_EQ(Meshes::Box()->vertexCount(), 24);
  EXPECT_EQ(filter->mesh(), own) << "the copy is made once";
  Engine::Reset();
}
}  // namespace
