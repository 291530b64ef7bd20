// Draws a small scene through the real window backend and checks the
// screenshot's pixels: a red box ahead of the camera, a green quad in the
// top-left corner, a line of dark text at the bottom. Needs a display
// ($DISPLAY, e.g. Xvfb with Mesa); skips with the reason when none opens,
// and fails in a run that needs one (tests/NoDisplay.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/AmbientOcclusion.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "tests/NoDisplay.h"

namespace {
constexpr int kWidth = 320, kHeight = 480;

struct CornerPainter : UIPainter {
  void PaintUI(UIDrawList& list) override {
    list.AddRect(10, kHeight - 70, 60, 60, Color::green(), Sprite::RoundedRect(8).get());
    list.AddText(*Font::Default(), "Crane 123", {10, 20}, 40, Color::black());
  }
};

struct Rgb {
  int r, g, b;
};
Rgb At(const Texture& t, int x, int y) {  // y from the bottom
  const uint8_t* p = &t.pixels()[(static_cast<size_t>(y) * t.width() + x) * 4];
  return {p[0], p[1], p[2]};
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    std::string error;
    backend = RenderBackend::CreateWindowed(kWidth, kHeight, &error);
    if (!backend) SKIP_WITHOUT_DISPLAY(error);
    auto* cam = SceneObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 1, -4});
    camera = cam->AddComponent<Camera>();
    ao = cam->AddComponent<AmbientOcclusion>();
    auto* sun = SceneObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(50, -30, 0));
    sun->AddComponent<Light>();
    auto* box = SceneObject::Create("Box");
    box->transform()->SetPosition({0, 1, 0});
    box->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
    box->AddComponent<MeshFilter>()->sharedMesh = Meshes::Box();
    box->AddComponent<MeshRenderer>()->material.color = {0.9f, 0.1f, 0.1f, 1};
    auto* ground = SceneObject::Create("Ground");
    ground->AddComponent<MeshFilter>()->sharedMesh = Meshes::Plane({40, 40});
    ground->AddComponent<MeshRenderer>()->material.color = {0.55f, 0.75f, 0.45f, 1};
    UIPainter::Register(&painter);
  }
  void TearDown() override {
    UIPainter::Unregister(&painter);
    Engine::Reset();
    backend.reset();
  }
  std::shared_ptr<Texture> Shoot(const std::string& name) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    Engine::Get().Frame(1.0f / 60.0f);  // the render hook draws through the active backend
    EXPECT_EQ(backend->framesDrawn(), ++frames);
    EXPECT_TRUE(backend->SaveScreenshot(path));
    auto shot = Texture::Load(path);
    if (!std::getenv("KEEP_SHOTS")) std::filesystem::remove(path);
    return shot;
  }
  std::unique_ptr<RenderBackend> backend;
  Camera* camera = nullptr;
  AmbientOcclusion* ao = nullptr;
  CornerPainter painter;
  int frames = 0;
};

TEST_F(ScreenshotTest, SceneQuadAndTextLandWhereExpected) {
  LogCapture log;
  // Every frame's first draw and a redraw with the occlusion pass off and on.
  for (bool occlusion : {true, false}) {
    ao->SetEnabled(occlusion);
    auto shot = Shoot("render_test.png");
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), kWidth);
    ASSERT_EQ(shot->height(), kHeight);

    // The box's centre projects to the middle of the screen.
    const Vector3 centre = camera->WorldToScreenPoint({0, 1, 0});
    const Rgb box = At(*shot, int(centre.x), int(centre.y));
    EXPECT_GT(box.r, 120) << "box centre";
    EXPECT_LT(box.g, box.r / 2);
    EXPECT_LT(box.b, box.r / 2);

    const Rgb quad = At(*shot, 40, kHeight - 40);
    EXPECT_LT(quad.r, 40);
    EXPECT_GT(quad.g, 200);
    EXPECT_LT(quad.b, 40);
    // Rounded corner: the quad's very corner stays background.
    const Rgb corner = At(*shot, 10, kHeight - 11);
    EXPECT_FALSE(corner.g > 200 && corner.r < 40) << "rounded corner filled";

    // Sky above the horizon: bluish.
    const Rgb sky = At(*shot, kWidth - 20, kHeight - 20);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, 150);

    // Text: dark pixels inside the line's box, none right of its end.
    const float width = Font::Default()->MeasureWidth("Crane 123", 40);
    int darkInside = 0, darkOutside = 0;
    for (int y = 20; y < 20 + 28; ++y) {
      for (int x = 10; x < 10 + int(width); ++x) {
        const Rgb p = At(*shot, x, y);
        if (p.r + p.g + p.b < 150) ++darkInside;
      }
      for (int x = 10 + int(width) + 6; x < kWidth - 10; ++x) {
        const Rgb p = At(*shot, x, y);
        if (p.r + p.g + p.b < 150) ++darkOutside;
      }
    }
    EXPECT_GT(darkInside, 400);
    EXPECT_EQ(darkOutside, 0);
  }
  EXPECT_EQ(log.CountErrors(), 0) << (log.Errors().empty() ? "" : log.Errors()[0]);
}

TEST_F(ScreenshotTest, ShadowFallsOnTheGroundAwayFromTheSun) {
  // Look down on the box so the ground around it is in view.
  camera->transform->SetPosition({0, 9, -1});
  camera->transform->LookAt({0, 0, 0.3f});
  auto shot = Shoot("render_shadow.png");
  ASSERT_TRUE(shot);
  // A point inside the box cast along the sun's direction onto the ground
  // lies in its shadow; the same distance towards the sun is lit ground.
  const Vector3 sun = Quaternion::Euler(50, -30, 0) * Vector3::forward();
  const Vector3 inside{0, 1.3f, 0};
  const Vector3 shadowPoint = inside + sun * (-inside.y / sun.y);
  const Vector3 away = shadowPoint - Vector3{0, 0, 0};
  const Vector3 litPoint = Vector3{0, 0, 0} - away * 1.6f;
  const Vector3 s = camera->WorldToScreenPoint(shadowPoint), l = camera->WorldToScreenPoint(litPoint);
  for (const Vector3& p : {s, l}) {
    ASSERT_GT(p.x, 0);
    ASSERT_LT(p.x, kWidth);
    ASSERT_GT(p.y, 0);
    ASSERT_LT(p.y, kHeight);
  }
  const Rgb dark = At(*shot, int(s.x), int(s.y)), lit = At(*shot, int(l.x), int(l.y));
  EXPECT_LT(dark.g + 30, lit.g) << "shadow " << dark.g << " vs lit " << lit.g;
  EXPECT_GT(dark.g, dark.r) << "the shadow is darker ground, not the box";
}

TEST_F(ScreenshotTest, AShadowMapIsDrawnAgainOnlyWhenItsCastersMoveByAQuarterTexel) {
  camera->transform->SetPosition({0, 9, -1});
  camera->transform->LookAt({0, 0, 0.3f});
  Transform* box = SceneObject::Find("Box")->transform();
  ASSERT_TRUE(Shoot("render_map.png"));
  const int first = backend->shadowMapsDrawn();
  EXPECT_GE(first, 1);
  // A tremble (a truck at rest on its springs): the map drawn stays.
  for (float d : {1e-5f, -2e-5f, 1e-5f}) {
    box->SetPosition(box->position() + Vector3{d, 0, d});
    ASSERT_TRUE(Shoot("render_map.png"));
  }
  EXPECT_EQ(backend->shadowMapsDrawn(), first);
  // A real move, or a turn, draws it again, and the shadow follows.
  const Vector3 sun = Quaternion::Euler(50, -30, 0) * Vector3::forward();
  auto shadowOf = [&](const Vector3& centre) {
    const Vector3 inside = centre + Vector3{0, 0.3f, 0};
    return camera->WorldToScreenPoint(inside + sun * (-inside.y / sun.y));
  };
  box->SetPosition(box->position() + Vector3{0.8f, 0, 0});
  auto moved = Shoot("render_map.png");
  ASSERT_TRUE(moved);
  EXPECT_EQ(backend->shadowMapsDrawn(), first + 1);
  const Vector3 s = shadowOf(box->position());
  const Rgb dark = At(*moved, int(s.x), int(s.y));
  EXPECT_GT(dark.g, dark.r) << "ground";
  const Vector3 lit = shadowOf(box->position() - Vector3{0.8f, 0, 0}) - Vector3{30, 0, 0};
  EXPECT_LT(dark.g + 20, At(*moved, int(lit.x), int(lit.y)).g) << "the shadow went with the box";
  box->SetRotation(Quaternion::Euler(0, 45, 0));
  ASSERT_TRUE(Shoot("render_map.png"));
  EXPECT_EQ(backend->shadowMapsDrawn(), first + 2);
}

TEST_F(ScreenshotTest, AMeshMadeWhereAFreedOneWasIsDrawnIntoANewShadowMap) {
  // The next level's meshes are made where the last level's were freed, in
  // the same place and with the same version: the map must not take the new
  // one for the old.
  camera->transform->SetPosition({0, 9, -1});
  camera->transform->LookAt({0, 0, 0.3f});
  MeshFilter* filter = SceneObject::Find("Box")->GetComponent<MeshFilter>();
  filter->sharedMesh = std::make_shared<Mesh>(*Meshes::Box());
  ASSERT_TRUE(Shoot("render_remade.png"));
  const int first = backend->shadowMapsDrawn();
  const uint32_t version = filter->sharedMesh->version();
  const std::shared_ptr<Mesh> tall = Meshes::Box({1, 3, 1});
  filter->sharedMesh.reset();
  filter->sharedMesh = std::make_shared<Mesh>(*tall);  // most likely where the short one was
  ASSERT_EQ(filter->sharedMesh->version(), version);
  auto shot = Shoot("render_remade.png");
  ASSERT_TRUE(shot);
  EXPECT_EQ(backend->shadowMapsDrawn(), first + 1);
  // The tall box's shadow reaches ground the short one's did not.
  const Vector3 sun = Quaternion::Euler(50, -30, 0) * Vector3::forward();
  const Vector3 top{0, 2.3f, 0};
  const Vector3 far = camera->WorldToScreenPoint(top + sun * (-top.y / sun.y));
  const Vector3 open = camera->WorldToScreenPoint(Vector3{1.5f, 0, -1.5f});
  const Rgb dark = At(*shot, int(far.x), int(far.y)), lit = At(*shot, int(open.x), int(open.y));
  EXPECT_GT(dark.g, dark.r) << "ground";
  EXPECT_LT(dark.g + 20, lit.g) << "in the tall box's shadow";
}

TEST_F(ScreenshotTest, ShadersAreBuiltWhenTheSceneLoadsAndNoFrameBuildsOne) {
  // An item of every kind besides the box and the ground (flat, lit, shadowed).
  struct Kind {
    const char* name;
    bool emissive, flat, doubleSided, receives;
  } kinds[] = {{"Lamp", true, true, false, true},
               {"Smooth", false, false, false, true},
               {"Ribbon", false, true, true, false},
               {"Unshadowed", false, false, true, true}};
  std::vector<MeshRenderer*> renderers;
  float x = -1.5f;
  for (const Kind& k : kinds) {
    auto* go = SceneObject::Create(k.name);
    go->transform()->SetPosition({x += 0.75f, 0.3f, -1});
    go->transform()->SetLocalScale({0.3f, 0.3f, 0.3f});
    go->AddComponent<MeshFilter>()->sharedMesh = Meshes::Box();
    auto* r = go->AddComponent<MeshRenderer>();
    r->material.emissive = k.emissive;
    r->material.flatShading = k.flat;
    r->material.doubleSided = k.doubleSided;
    r->receiveShadows = k.receives;
    renderers.push_back(r);
  }
  struct QualityBack {
    ~QualityBack() { RenderQuality::SetLevel(RenderQuality::kHigh); }
  } back;
  for (RenderQuality::Level level : {RenderQuality::kHigh, RenderQuality::kLow}) {
    RenderQuality::SetLevel(level);
    const int before = backend->shaderProgramsBuilt();
    RenderSystem::Install().OnSceneLoaded(0);  // the scene-load hook, as a load runs it
    const int built = backend->shaderProgramsBuilt();
    EXPECT_GT(built, before) << "the load builds the lit variants of quality " << level;
    // Frames with every kind shown opaque, then see-through, with and without
    // ambient occlusion: nothing more to build.
    for (float alpha : {1.0f, 0.5f})
      for (bool occlusion : {false, true}) {
        for (MeshRenderer* r : renderers) r->material.color.a = alpha;
        ao->SetEnabled(occlusion);
        ASSERT_TRUE(Shoot("render_prewarm.png"));
        EXPECT_EQ(backend->shaderProgramsBuilt(), built)
            << "quality " << level << ", alpha " << alpha << ", occlusion " << occlusion;
      }
  }
  // A scene of another fog loading between a frame and a screenshot builds
  // its variants into one of the frame's pixels, and leaves the frame as drawn.
  const std::string path = (std::filesystem::temp_directory_path() / "render_prewarm_kept.png").string();
  ASSERT_TRUE(backend->SaveScreenshot(path));
  auto drawn = Texture::Load(path);
  const int built = backend->shaderProgramsBuilt();
  RenderSettings::current().fogMode = FogMode::Exponential;
  RenderSystem::Install().OnSceneLoaded(0);
  RenderSettings::ResetToDefaults();
  EXPECT_GT(backend->shaderProgramsBuilt(), built);
  ASSERT_TRUE(backend->SaveScreenshot(path));
  auto kept = Texture::Load(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(drawn && kept);
  EXPECT_TRUE(drawn->pixels() == kept->pixels());

  // Lighting no load foresaw (the quality switched, a fog changed in play):
  // its first frame builds every kind, so the kinds it did not show yet
  // build nothing later.
  RenderSettings::current().fogMode = FogMode::ExponentialSquared;
  for (MeshRenderer* r : renderers) r->material.color.a = 1.0f;
  ASSERT_TRUE(Shoot("render_prewarm.png"));
  const int unforeseen = backend->shaderProgramsBuilt();
  for (MeshRenderer* r : renderers) r->material.color.a = 0.5f;
  ASSERT_TRUE(Shoot("render_prewarm.png"));
  RenderSettings::ResetToDefaults();
  EXPECT_EQ(backend->shaderProgramsBuilt(), unforeseen);
}

TEST_F(ScreenshotTest, ARenderScaleDrawsTheSceneSmallerAndTheTwoDLayerAtFullSize) {
  struct ScaleBack {
    ~ScaleBack() {
      RenderQuality::SetScalePercent(100);
      RenderQuality::SetLevel(RenderQuality::kHigh);
    }
  } back;
  RenderQuality::SetLevel(RenderQuality::kLow);  // no multisampling: full scale is sharp
  ao->SetEnabled(false);
  // Pixels between the sky and the box's face along rows across the box's
  // left edge: none where the scene is drawn at the window's resolution
  // without multisampling, more where it is drawn smaller and scaled up.
  auto blended = [this](const Texture& t) {
    const Vector3 centre = camera->WorldToScreenPoint({0, 1, 0});
    auto near = [](const Rgb& a, const Rgb& b) {
      return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 24;
    };
    int n = 0;
    for (int y = int(centre.y) - 20; y < int(centre.y) + 20; ++y) {
      const Rgb sky = At(t, 20, y), face = At(t, int(centre.x) - 10, y);
      for (int x = 20; x < int(centre.x) - 10; ++x)
        if (!near(At(t, x, y), sky) && !near(At(t, x, y), face)) ++n;
    }
    return n;
  };
  auto full = Shoot("render_scale_100.png");
  ASSERT_TRUE(full);
  const int programs = backend->shaderProgramsBuilt();
  for (int percent : {75, 50}) {
    RenderQuality::SetScalePercent(percent);
    auto scaled = Shoot("render_scale_" + std::to_string(percent) + ".png");
    ASSERT_TRUE(scaled);
    // The window's size, the box where it was, the sky above.
    ASSERT_EQ(scaled->width(), kWidth);
    ASSERT_EQ(scaled->height(), kHeight);
    const Vector3 centre = camera->WorldToScreenPoint({0, 1, 0});
    const Rgb box = At(*scaled, int(centre.x), int(centre.y));
    EXPECT_GT(box.r, 120) << percent << "%";
    EXPECT_LT(box.g, box.r / 2);
    EXPECT_GT(At(*scaled, kWidth - 20, kHeight - 20).b, 150);
    // The scene is drawn at fewer pixels and scaled up: blended edges.
    EXPECT_LE(blended(*full), 4);
    EXPECT_GE(blended(*scaled), 30) << percent << "%";
    // The 2D layer is drawn at the window's resolution: the quad and its
    // rounded corner as at full scale, the text as dark.
    for (int y = kHeight - 60; y < kHeight - 20; ++y)
      for (int x = 20; x < 60; ++x) {
        const Rgb a = At(*full, x, y), b = At(*scaled, x, y);
        ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << percent << "% at " << x << "," << y;
      }
    const Rgb corner = At(*scaled, 10, kHeight - 11);
    EXPECT_FALSE(corner.g > 200 && corner.r < 40) << "rounded corner filled at " << percent << "%";
    auto dark = [](const Texture& t) {
      int n = 0;
      for (int y = 20; y < 48; ++y)
        for (int x = 10; x < kWidth - 10; ++x) {
          const Rgb p = At(t, x, y);
          if (p.r + p.g + p.b < 150) ++n;
        }
      return n;
    };
    EXPECT_NEAR(dark(*scaled), dark(*full), dark(*full) / 20) << percent << "%";
  }
  // No scale needs a program of its own.
  EXPECT_EQ(backend->shaderProgramsBuilt(), programs);
}

TEST(ScreenshotWithoutFrame, ReportsThatNothingWasDrawn) {
  auto headless = RenderBackend::CreateHeadless(100, 100);
  LogCapture log;
  EXPECT_FALSE(headless->SaveScreenshot("/tmp/never.png"));
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_TRUE(log.Contains("/tmp/never.png"));
}
}  // namespace
