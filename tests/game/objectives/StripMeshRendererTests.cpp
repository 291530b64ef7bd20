/*
 * Drives a strip renderer in a small scene and reads back the mesh it writes into the filter on
 * the same object. The fixture builds that object and runs one frame so that set-up is over; a
 * test then places point transforms, calls Render and compares vertices, triangles and normals.
 * The later cases cover what must survive between calls, and a Render that comes before set-up or
 * finds no filter.
 */
#include <string>
#include <vector>

#include "ObjectivesTestSupport.h"
#include "game/objectives/StripMeshRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace {
class StripMeshRendererTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    SceneObject* go = SceneObject::Create("ribbon");
    filter = go->AddComponent<MeshFilter>();
    go->AddComponent<MeshRenderer>();
    // The width is the offset to each side: 0.5 puts a point at x = 0 onto x = 0.5 and x = -0.5, a
    // ribbon one unit across.
    strip = go->AddComponent<StripMeshRenderer>([](StripMeshRenderer& s) { s.width = 0.5f; });
    Frames(1);
  }
  std::vector<Transform*> Points(const std::vector<Vector3>& at) {
    std::vector<Transform*> out;
    for (const Vector3& p : at) {
      SceneObject* go = SceneObject::Create("point");
      go->transform()->SetPosition(p);
      out.push_back(go->transform());
    }
    return out;
  }
  // Needs a mesh in the filter already. It is looked up on each call, so a replaced mesh would be
  // seen.
  const Mesh& mesh() const { return *filter->sharedMesh; }

  MeshFilter* filter = nullptr;
  StripMeshRenderer* strip = nullptr;
};

void ExpectVertices(const Mesh& mesh, const std::vector<Vector3>& expected) {
  // A wrong count ends this helper only, before the loop can index past the mesh; the calling test
  // goes on.
  ASSERT_EQ(mesh.vertexCount(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_LT(Vector3::Distance(mesh.vertices()[i], expected[i]), 1e-5f) << "vertex " << i;
}

TEST_F(StripMeshRendererTest, SetUpGivesTheFilterAnEmptyDynamicMesh) {
  ASSERT_NE(filter->sharedMesh, nullptr);
  EXPECT_TRUE(mesh().isDynamic());
  EXPECT_EQ(mesh().vertexCount(), 0);
  EXPECT_TRUE(mesh().triangles().empty());
}

struct Layout {
  std::vector<Vector3> points;
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
};

TEST_F(StripMeshRendererTest, RibbonLayouts) {
  // Point i gives vertices 2i (right) and 2i + 1 (left). Segment i gives the triangles 2i, 2i+1,
  // 2i+3 and 2i, 2i+3, 2i+2, so segment 1 is 2, 3, 5, 2, 5, 4.
  const std::vector<Layout> layouts = {
      {{{0, 0, 0}, {0, 0, 1}}, {{0.5f, 0, 0}, {-0.5f, 0, 0}, {0.5f, 0, 1}, {-0.5f, 0, 1}}, {0, 1, 3, 0, 3, 2}},
      {{{0, 0, 0}, {0, 0, 1}, {1, 2, 3}},
       {{0.5f, 0, 0}, {-0.5f, 0, 0}, {0.5f, 0, 1}, {-0.5f, 0, 1}, {1.5f, 2, 3}, {0.5f, 2, 3}},
       {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}},
  };
  const Mesh* first = filter->sharedMesh.get();
  for (const Layout& l : layouts) {
    SCOPED_TRACE(std::to_string(l.points.size()) + " points");
    strip->Render(Points(l.points));
    EXPECT_EQ(filter->sharedMesh.get(), first) << "one mesh, rewritten";
    ExpectVertices(mesh(), l.vertices);
    EXPECT_EQ(mesh().triangles(), l.triangles);
    EXPECT_EQ(mesh().normals().size(), l.vertices.size());
    EXPECT_TRUE(mesh().drawable());
  }
  // A flat ribbon in the xz plane faces straight up or down.
  strip->Render(Points(layouts[0].points));
  // Either sign passes, so this does not pin which side the ribbon faces.
  for (const Vector3& n : mesh().normals()) EXPECT_NEAR(std::fabs(n.y), 1.0f, 1e-5f);
}

TEST_F(StripMeshRendererTest, AShorterListAfterALongerOneLeavesNothingStale) {
  strip->Render(Points({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}}));
  ASSERT_EQ(mesh().vertexCount(), 8);
  // Indices of the four-point ribbon run up to 7; any left over would point past the four vertices
  // here.
  strip->Render(Points({{5, 0, 0}, {5, 0, 1}}));
  ExpectVertices(mesh(), {{5.5f, 0, 0}, {4.5f, 0, 0}, {5.5f, 0, 1}, {4.5f, 0, 1}});
  EXPECT_EQ(mesh().triangles(), (std::vector<int>{0, 1, 3, 0, 3, 2}));
  EXPECT_EQ(mesh().normals().size(), 4u);
  EXPECT_TRUE(mesh().drawable());
}

TEST_F(StripMeshRendererTest, FewerThanTwoPointsLeaveTheLastRibbon) {
  strip->Render(Points({{0, 0, 0}, {0, 0, 1}}));
  // A rewrite with equally many vertices would not show in the size, so the version is compared
  // too.
  const uint32_t version = mesh().version();
  const std::vector<Vector3> before = mesh().vertices();
  for (const auto& points : {Points({{9, 9, 9}}), std::vector<Transform*>{}}) {
    strip->Render(points);
    EXPECT_EQ(mesh().version(), version);
    EXPECT_EQ(mesh().vertices().size(), before.size());
  }
}

TEST_F(StripMeshRendererTest, TurningTheRendererTurnsTheSpreadForEveryPoint) {
  // A quarter turn about up: right becomes (0, 0, -1) in this left-handed world.
  strip->transform->SetRotation(Quaternion::Euler(0, 90, 0));
  // The path runs along x, then straight up, yet every pair stays at z = -0.5 and 0.5: the path's
  // direction plays no part.
  strip->Render(Points({{0, 0, 0}, {3, 0, 0}, {3, 1, 0}}));
  ExpectVertices(mesh(), {{0, 0, -0.5f}, {0, 0, 0.5f}, {3, 0, -0.5f}, {3, 0, 0.5f}, {3, 1, -0.5f}, {3, 1, 0.5f}});
}

TEST_F(StripMeshRendererTest, RenderBeforeTheFirstFrameAndAMissingFilter) {
  SceneObject* go = SceneObject::Create("early");
  auto* f = go->AddComponent<MeshFilter>();
  auto* early = go->AddComponent<StripMeshRenderer>();
  // No frame has run since the component was added, so the mesh must exist by the end of this
  // call.
  early->Render(Points({{0, 0, 0}, {0, 0, 1}}));
  ASSERT_NE(f->sharedMesh, nullptr);
  EXPECT_EQ(f->sharedMesh->vertexCount(), 4);
  Frames(1);  // its set-up does not wipe the ribbon
  EXPECT_EQ(f->sharedMesh->vertexCount(), 4);

  LogCapture log;
  auto* bare = SceneObject::Create("bare")->AddComponent<StripMeshRenderer>();
  Frames(1);
  bare->Render(Points({{0, 0, 0}, {0, 0, 1}}));
  // The whole list is compared: set-up and Render together report the missing filter once.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "StripMeshRenderer on 'bare' needs a MeshFilter (meshFilter); the ribbon is not shown"}));
}
}  // namespace
