// What a frame's draw list holds, built headless from the scene.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/AmbientOcclusion.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSystem.h"

namespace {
class RenderFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Screen::Set(540, 960, 96, 60);
    rig = SceneObject::Create("Rig");
    rig->transform()->SetPosition({0, 2, -10});
    // The camera takes its place from the rig, at (0, 2, -10) looking along +z, so moving or
    // switching off the rig acts on the camera too.
    camera = SceneObject::Create("Camera", rig->transform())->AddComponent<Camera>();
    sun = SceneObject::Create("Sun")->AddComponent<Light>();
    sun->transform->SetRotation(Quaternion::Euler(50, -30, 0));
  }
  void TearDown() override { Engine::Reset(); }
  MeshRenderer* Box(const Vector3& at, Color color = Color::white()) {
    auto* go = SceneObject::Create("Box");
    go->transform()->SetPosition(at);
    go->AddComponent<MeshFilter>()->sharedMesh = Meshes::Box();
    auto* r = go->AddComponent<MeshRenderer>();
    r->material.color = color;
    return r;
  }
  // The result refers to the system's own frame, which the next Build fills again. Read or copy
  // what you need from it before building once more.
  const FrameData& Build() {
    system.BuildFrame(540, 960);
    return system.frame();
  }
  RenderSystem system;
  SceneObject* rig = nullptr;
  Camera* camera = nullptr;
  Light* sun = nullptr;
};

TEST_F(RenderFrameTest, OnlyEnabledRenderersWithAMeshAreListed) {
  // Just this first box qualifies. The others fail for one reason each: a disabled renderer, an
  // inactive object, no mesh filter, and a mesh without vertices.
  Box({0, 0, 0}, Color::red());
  Box({1, 0, 0})->SetEnabled(false);
  Box({-1, 0, 0})->sceneObject->SetActive(false);
  SceneObject::Create("No filter")->AddComponent<MeshRenderer>();
  auto* empty = Box({0, 1, 0});
  empty->GetComponent<MeshFilter>()->sharedMesh = std::make_shared<Mesh>();
  const FrameData& f = Build();
  ASSERT_EQ(f.items.size(), 1u);
  EXPECT_EQ(f.items[0].color, Color::red());
  EXPECT_EQ(f.items[0].mesh, Meshes::Box().get());
  EXPECT_TRUE(f.items[0].flags & DrawItem::kVisible);
  EXPECT_TRUE(f.items[0].flags & DrawItem::kFlat);
  EXPECT_TRUE(f.items[0].flags & DrawItem::kCastShadows);
  EXPECT_EQ(f.items[0].model.GetPosition(), Vector3(0, 0, 0));
}

TEST_F(RenderFrameTest, ThingsOutOfViewAreDrawnOnlyIntoTheShadowMapOrNotAtAll) {
  auto* behind = Box({-80, 0, -80});  // behind the camera, far from anything it sees
  // At depth 10 the view is about 5.8 high and 3.2 wide to each side of its middle, so x = 12 is
  // well outside it.
  auto* offside = Box({12, 0, 0});    // beside the view, near enough to throw shadows in
  const FrameData& f = Build();
  const DrawItem* b = nullptr;
  const DrawItem* o = nullptr;
  for (const DrawItem& i : f.items) {
    // Items are matched by position, since the test does not rely on their order in the list. A
    // box that was left out keeps its null pointer.
    if (i.model.GetPosition() == behind->transform->position()) b = &i;
    if (i.model.GetPosition() == offside->transform->position()) o = &i;
  }
  EXPECT_EQ(b, nullptr);
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(o->flags & DrawItem::kVisible);
  EXPECT_TRUE(o->flags & DrawItem::kCastShadows);
}

TEST_F(RenderFrameTest, OpaqueSurfacesAreDrawnNearestFirst) {
  // The boxes are created out of depth order, so a list that simply kept creation order would fail
  // below.
  Box({0, 0, 20});
  Box({0, 0, 5});
  Box({0, 0, 12}, {1, 1, 1, 0.5f});  // see-through: drawn after, in list order
  Box({0, 0, 8});
  Box({-80, 0, -80});  // out of view
  const FrameData& f = Build();
  // Five boxes are made, but the see-through one and the one out of view do not belong here, which
  // leaves z = 5, 8 and 20.
  ASSERT_EQ(f.opaqueOrder.size(), 3u);
  float last = -1.0f;
  // The order holds indices into items; the items themselves are not sorted by it.
  for (uint32_t index : f.opaqueOrder) {
    const DrawItem& item = f.items[index];
    EXPECT_TRUE(item.flags & DrawItem::kVisible);
    EXPECT_FALSE(item.flags & DrawItem::kTransparent);
    // The camera looks along +z, so a larger z is farther away.
    EXPECT_GT(item.model.GetPosition().z, last);
    last = item.model.GetPosition().z;
  }
}

TEST_F(RenderFrameTest, TheShadowMapIsRedrawnOnlyWhenWhatItShowsChanges) {
  auto* caster = Box({0, 0, 5});
  auto* hidden = Box({0, 0, 6});
  hidden->castShadows = false;
  // The key stands for what the shadow map shows: equal keys mean that the old map still serves,
  // and 0 means no shadows, as the last check has it.
  const uint64_t first = Build().shadowKey;
  EXPECT_NE(first, 0u);
  EXPECT_EQ(Build().shadowKey, first) << "nothing moved";
  // The box moves where the camera can see it, so the picture changes while the shadow map does
  // not.
  hidden->transform->SetPosition({0, 1, 6});
  EXPECT_EQ(Build().shadowKey, first) << "a surface that throws no shadow moved";
  caster->transform->SetPosition({0, 0.5f, 5});
  const uint64_t moved = Build().shadowKey;
  EXPECT_NE(moved, first);
  rig->transform()->SetPosition({30, 2, -10});
  EXPECT_NE(Build().shadowKey, moved) << "the view moved the shadow box";
  sun->shadows = LightShadows::None;
  EXPECT_EQ(Build().shadowKey, 0u);
}

TEST_F(RenderFrameTest, TheQualitySetsMultisamplingAndAShadowMapSizedToTheView) {
  const FrameData& high = Build();
  EXPECT_TRUE(high.multisample);
  EXPECT_EQ(high.shadowMapSize, 2048);
  // The key is copied by value because the next Build may overwrite what high refers to.
  const uint64_t highKey = high.shadowKey;
  RenderQuality::SetLevel(RenderQuality::kLow);
  const FrameData& low = Build();
  EXPECT_FALSE(low.multisample);
  EXPECT_FALSE(low.softShadows);
  // The lower level turns off multisampling and soft shadows but keeps the map's size, so the key
  // can stay the same.
  EXPECT_EQ(low.shadowMapSize, 2048);
  EXPECT_EQ(low.shadowKey, highKey) << "the same map serves both";
  EXPECT_EQ(Build().shadowMapSize, 2048);
  EXPECT_NE(system.frame().shadowKey, 0u);
  // Only the size passed in differs from the last build. The smaller view halves the map to 1024,
  // and the key changes with it.
  system.BuildFrame(320, 480);
  EXPECT_EQ(system.frame().shadowMapSize, 1024);
  EXPECT_NE(system.frame().shadowKey, highKey);
  // The level is set through a static call, not on this fixture, so it is put back for the tests
  // that follow. The checks above are all EXPECTs, which do not leave the test on failure, so this
  // line is still reached.
  RenderQuality::SetLevel(RenderQuality::kHigh);
}

TEST_F(RenderFrameTest, TheOcclusionEffectOnTheRigFollowsItsEnabledFlag) {
  // The effect sits on the camera's parent, so the search has to look beyond the camera's own
  // object.
  auto* ao = rig->AddComponent<AmbientOcclusion>();
  EXPECT_TRUE(Build().ambientOcclusion);
  ao->SetEnabled(false);
  EXPECT_FALSE(Build().ambientOcclusion);
  // The effect is enabled again first, so that the inactive rig alone accounts for its absence
  // below.
  ao->SetEnabled(true);
  rig->SetActive(false);  // camera and effect off together: no camera
  EXPECT_FALSE(Build().hasCamera);
  EXPECT_FALSE(Build().ambientOcclusion);
}

TEST_F(RenderFrameTest, TheSunLightsAndShadowsWhenEnabled) {
  const FrameData& f = Build();
  EXPECT_TRUE(f.hasLight);
  EXPECT_TRUE(f.shadows);
  // The direction is the way the light travels, not the way towards the sun.
  EXPECT_EQ(f.lightDirection, sun->transform->forward());
  sun->shadows = LightShadows::None;
  EXPECT_FALSE(Build().shadows);
  sun->SetEnabled(false);
  EXPECT_FALSE(Build().hasLight);
}

TEST_F(RenderFrameTest, TheShadowBoxHoldsWhatTheCameraSeesUpToTheShadowDistance) {
  const Matrix4x4 m = RenderSystem::ShadowMatrix(*camera, sun->transform->forward(), 40, 2048);
  // The depths stop just short of the shadow distance of 40 and the viewport samples just inside
  // the edges. All 27 points have to land inside the map's -1 to 1 cube.
  for (float z : {1.0f, 10.0f, 39.0f})
    for (float x : {0.02f, 0.5f, 0.98f})
      for (float y : {0.02f, 0.5f, 0.98f}) {
        const Vector3 p = m.MultiplyPoint(camera->ViewportToWorldPoint({x, y, z}));
        EXPECT_LT(std::fabs(p.x), 1.0f);
        EXPECT_LT(std::fabs(p.y), 1.0f);
        EXPECT_GT(p.z, -1.0f);
        EXPECT_LT(p.z, 1.0f);
      }
  // Nearer the sun means smaller depth in the map.
  const Vector3 a = m.MultiplyPoint({0, 0, 0});
  // This point lies 2 units farther along the light's path than the origin, so its depth must be
  // the larger one.
  const Vector3 b = m.MultiplyPoint(sun->transform->forward() * 2.0f);
  EXPECT_LT(a.z, b.z);
}

TEST_F(RenderFrameTest, ParticlesBecomeTwoTrianglesEach) {
  auto* ps = SceneObject::Create("Pop")->AddComponent<ParticleSystem>();
  ps->Simulate(0.1f);
  const FrameData& f = Build();
  // The list counts corners, two triangles of three per particle, so ten particles give 60.
  EXPECT_EQ(f.particles.size(), size_t(ps->particleCount()) * 6);
  ps->renderMode = ParticleSystemRenderMode::Tumbling;
  EXPECT_EQ(Build().particles.size(), size_t(ps->particleCount()) * 6);
  // Mesh pieces join the world's meshes instead.
  ps->renderMode = ParticleSystemRenderMode::Mesh;
  const FrameData& m = Build();
  EXPECT_TRUE(m.particles.empty());
  // The scene holds no other mesh, so the item count equals the particle count exactly.
  ASSERT_EQ(m.items.size(), size_t(ps->particleCount()));
  EXPECT_EQ(m.items[0].mesh, Meshes::Box().get());
  // Rotation keeps a vector's length, so the transformed unit axis shows the scale alone, and that
  // must be the particle's current size.
  EXPECT_NEAR(m.items[0].model.MultiplyVector({0, 1, 0}).magnitude(), ps->CurrentSize(ps->particles()[0]), 1e-4f);
}

TEST_F(RenderFrameTest, HeadlessFramesDrawNothingAndBuildNothing) {
  auto backend = RenderBackend::CreateHeadless(540, 960);
  // The box gives the scene something to draw, so the empty list below cannot come from an empty
  // scene.
  Box({0, 0, 0});
  RenderSystem::Install();
  Engine::Get().Frame(1.0f / 60.0f);
  EXPECT_EQ(backend->framesDrawn(), 0);
  // This looks at the installed system that the engine's frame drives, not at the fixture's own
  // system, which the other tests build by hand.
  EXPECT_TRUE(RenderSystem::Install().frame().items.empty());
  EXPECT_EQ(Screen::width(), 540);
}
}  // namespace
