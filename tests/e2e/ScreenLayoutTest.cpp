// The game's screen at the window shapes players bring: phones of 9:16 and
// 9:19.5, a 3:4 tablet and a 16:9 landscape window. No control overlaps
// another or leaves the screen, and the truck, the level's items and its
// targets are on screen, clear of every control (and of the banner), with or
// without large controls and the left-handed layout. The last frame is drawn through the real window backend and saved
// (under Xvfb with Mesa; without a display only the layout is checked).
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GameTest.h"
#include "LevelFiles.h"
#include "content/Content.h"
#include "content/UINames.h"
#include "game/crane/TruckController.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/Live.h"
#include "game/flow/ViewTargets.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CameraController.h"
#include "platform/physics/Collider.h"
#include "platform/render/AmbientOcclusion.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UIRect.h"
#include "tests/NoDisplay.h"

namespace {
// Cases are written as positional initialisers in the list at the end of the file, so the field
// order matters. The defaults let a case leave off its tail: four values mean normal size,
// right-handed and no goal check.
struct ScreenCase {
  // Used both as the test's name suffix and as the screenshot's file name, so it has to be unique
  // and made of letters and digits.
  const char* name;
  int width, height, level;
  // The player's layout settings, as saved before the run.
  bool large = false, mirrored = false;
  // A goal that must show from the start, clear of the top bar, the
  // walkthrough banner and every control (by its object's name).
  const char* goal = nullptr;
};
// GoogleTest finds this by argument lookup and prints the case's name in failures; without it the
// struct would be shown as raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ScreenLayout : public GameUITest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenLayout, NoControlOverlapsAnotherAndTheTruckIsOnScreen) {
  const ScreenCase& c = GetParam();
  Screen::Set(c.width, c.height, 160, 60);
  Preferences::SetInt(GameSettings::LargeControlsKey, c.large ? 1 : 0);
  Preferences::SetInt(GameSettings::MirroredKey, c.mirrored ? 1 : 0);
  ContentOptions options;
  options.levelOverride = c.level;
  RegisterContent(options);
  SceneLoader::LoadScene(0);
  ASSERT_TRUE(RunUntilLevelStarted());
  Seconds(1.5f);

  const std::vector<ScreenRect> controls = ShownControls();
  ASSERT_GE(controls.size(), c.level == 1 ? 4u : 9u);
  for (size_t i = 0; i < controls.size(); ++i) {
    const ScreenRect& a = controls[i];
    EXPECT_GE(a.x0, -0.5f) << a.name;
    EXPECT_GE(a.y0, -0.5f) << a.name;
    EXPECT_LE(a.x1, c.width + 0.5f) << a.name;
    EXPECT_LE(a.y1, c.height + 0.5f) << a.name;
    for (size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(a.Overlaps(controls[j])) << a.name << " overlaps " << controls[j].name;
    // A press anywhere on the control reaches it: its middle and near each
    // edge (inside a round control's circle).
    const float cx = (a.x0 + a.x1) * 0.5f, cy = (a.y0 + a.y1) * 0.5f;
    const float hx = (a.x1 - a.x0) * 0.3f, hy = (a.y1 - a.y0) * 0.3f;
    SceneObject* control = SceneObject::Find(a.name);
    if (a.name == ui_names::kCoinsPill) continue;  // a label, no touch target
    for (const Vector2& at :
         {Vector2(cx, cy), Vector2(cx - hx, cy), Vector2(cx + hx, cy), Vector2(cx, cy - hy), Vector2(cx, cy + hy)}) {
      std::vector<RaycastResult> hits;
      UIRaycastAll(at, hits);
      ASSERT_FALSE(hits.empty()) << a.name;
      bool onControl = false;
      for (Transform* t = hits.front().sceneObject->transform(); t && !onControl; t = t->parent())
        onControl = t->sceneObject == control;
      EXPECT_TRUE(onControl) << "a press on " << a.name << " at (" << at.x << ", " << at.y << ") reaches "
                             << hits.front().sceneObject->name;
    }
  }

  // Large controls are drawn 1.3 times their size; the left-handed layout
  // has the wheel and the thumb-stick's home on the right.
  const float canvasScale = std::min(c.width / 1080.0f, c.height / 1920.0f);
  for (const ScreenRect& r : controls) {
    const float size = (r.x1 - r.x0) / canvasScale;
    if (r.name == ui_names::kRotatingWheel) {
      EXPECT_NEAR(size, c.large ? 546 : 420, 1);
      EXPECT_EQ((r.x0 + r.x1) * 0.5f > c.width * 0.5f, c.mirrored);
    }
    if (r.name == ui_names::kJoystickBackground) {
      EXPECT_NEAR(size, c.large ? 416 : 320, 1);
    }
  }

  // The fps button switches the occlusion pass of the level's camera.
  CameraController* follow0 = Live(CameraController::Instance);
  ASSERT_NE(follow0, nullptr);
  AmbientOcclusion* ao = follow0->sceneObject->GetComponent<AmbientOcclusion>();
  ASSERT_NE(ao, nullptr);
  const bool on = ao->enabled();
  Live(UIManager::Instance)->fpsButton->Press();
  EXPECT_NE(ao->enabled(), on);
  Live(UIManager::Instance)->fpsButton->Press();
  EXPECT_EQ(ao->enabled(), on);

  TruckController* truck = Live(TruckController::Instance);
  CameraController* follow = Live(CameraController::Instance);
  ASSERT_NE(truck, nullptr);
  ASSERT_NE(follow, nullptr);
  Camera* cam = follow->mainCam.Get();
  ASSERT_NE(cam, nullptr);
  // The body's centre and its cab end, a little above the ground.
  for (const Vector3& local : {Vector3(0, 1, 0), Vector3(0, 1, 2.5f), Vector3(0, 1, -2.5f)}) {
    const Vector3 p = cam->WorldToScreenPoint(truck->transform->TransformPoint(local));
    EXPECT_GT(p.z, 0) << "in front of the camera";
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, c.width);
    EXPECT_GT(p.y, 0);
    EXPECT_LT(p.y, c.height);
    for (const ScreenRect& r : controls) EXPECT_FALSE(r.Contains(p.x, p.y)) << r.name << " covers the truck";
  }

  // The goal's ground plate, all four corners, once the banner is in.
  if (c.goal) {
    SceneObject* banner = SceneObject::Find(ui_names::kTutorialBanner);
    for (int i = 0; i < 100 && !(banner && banner->activeInHierarchy()); ++i) {
      Seconds(0.1f);
      banner = SceneObject::Find(ui_names::kTutorialBanner);
    }
    ASSERT_TRUE(banner && banner->activeInHierarchy()) << "the walkthrough banner is shown";
    Seconds(1);
    std::vector<ScreenRect> covers = ShownControls();
    Vector3 b[4];
    banner->GetComponent<UIRect>()->GetWorldCorners(b);
    covers.push_back({ui_names::kTutorialBanner, b[0].x, b[0].y, b[2].x, b[2].y});
    SceneObject* goal = SceneObject::Find(c.goal);
    ASSERT_NE(goal, nullptr) << c.goal;
    BoxCollider* volume = nullptr;
    for (Transform* child : goal->transform()->children())
      if (BoxCollider* box = child->sceneObject->GetComponent<BoxCollider>(); box && box->isTrigger() && !volume)
        volume = box;
    ASSERT_NE(volume, nullptr) << c.goal << " has its volume";
    const Vector3 half = volume->size() * 0.5f;
    for (float x : {-half.x, half.x})
      for (float z : {-half.z, half.z}) {
        const Vector3 p = cam->WorldToScreenPoint(goal->transform()->TransformPoint(Vector3(x, 0, z)));
        EXPECT_GT(p.z, 0) << c.goal << " in front of the camera";
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, c.width);
        EXPECT_GT(p.y, 0);
        EXPECT_LT(p.y, c.height);
        for (const ScreenRect& r : covers)
          EXPECT_FALSE(r.Contains(p.x, p.y))
              << r.name << " covers " << c.goal << "'s corner (" << x << ", " << z << ")";
      }
  }

  // Every item and target of the level (and the truck), as the level is laid
  // out, on screen and clear of every control and of the banner when it is
  // shown: the camera frames them above the controls as this layout has them.
  Seconds(2.5f);
  std::vector<ScreenRect> covers = ShownControls();
  if (SceneObject* banner = SceneObject::Find(ui_names::kTutorialBanner); banner && banner->activeInHierarchy()) {
    Vector3 b[4];
    banner->GetComponent<UIRect>()->GetWorldCorners(b);
    covers.push_back({ui_names::kTutorialBanner, b[0].x, b[0].y, b[2].x, b[2].y});
  }
  std::vector<std::pair<std::string, Vector3>> points;
  for (const ViewTargets::Entry& e : ViewTargets::All()) {
    Transform* where = e.where.Get();
    if (!where || where->IsChildOf(truck->transform)) continue;  // the claw's own sensors
    std::vector<Vector3> corners;
    ViewTargets::Corners(e, corners);
    for (const Vector3& p : corners) points.emplace_back(where->sceneObject->name, p);
  }
  ASSERT_FALSE(points.empty()) << "the level has items and targets";
  for (const Vector3& local : {Vector3(0, 1, 0), Vector3(0, 1, 2.5f), Vector3(0, 1, -2.5f)})
    points.emplace_back("Truck", truck->transform->TransformPoint(local));
  for (const auto& [name, world] : points) {
    const Vector3 p = cam->WorldToScreenPoint(world);
    EXPECT_GT(p.z, 0) << name << " in front of the camera";
    EXPECT_TRUE(p.x > 0 && p.x < c.width && p.y > 0 && p.y < c.height)
        << name << " off screen at (" << p.x << ", " << p.y << ")";
    for (const ScreenRect& r : covers)
      EXPECT_FALSE(r.Contains(p.x, p.y)) << r.name << " covers " << name << " at (" << p.x << ", " << p.y << ")";
  }

  // The frame as a player sees it.
  std::string error;
  std::unique_ptr<RenderBackend> window = RenderBackend::CreateWindowed(c.width, c.height, &error);
  if (!window) SKIP_WITHOUT_DISPLAY("the layout was checked; " + error);
  RenderSystem::Install();
  ASSERT_EQ(Screen::width(), c.width);
  ASSERT_EQ(Screen::height(), c.height);
  Engine::Get().Frame(1.f / 60.f);
  const std::filesystem::path shot = dir / (std::string(c.name) + ".png");
  ASSERT_TRUE(window->SaveScreenshot(shot.string()));
  std::shared_ptr<Texture> image = Texture::Load(shot.string());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), c.width);
  EXPECT_EQ(image->height(), c.height);
  if (const char* keep = std::getenv("CRANETRUCK_KEEP_SCREENSHOTS"))
    std::filesystem::copy_file(shot, std::filesystem::path(keep) / shot.filename(),
                               std::filesystem::copy_options::overwrite_existing);
  Engine::Reset();
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenLayout,
    ::testing::Values(
        ScreenCase{"Phone916Level1", 540, 960, 1}, ScreenCase{"Phone916Level3", 540, 960, 3},
        ScreenCase{"Phone9195Level5", 1080, 2340, 5, false, false, "FinishZone"},
        ScreenCase{"Phone916Level5", 540, 960, 5, false, false, "FinishZone"},
        ScreenCase{"Tablet34Level6", 768, 1024, 6, false, false, "FinishZone"},
        ScreenCase{"Phone916Level6", 540, 960, 6, false, false, "FinishZone"},
        ScreenCase{"Phone9195Level6", 1080, 2340, 6, false, false, "FinishZone"},
        ScreenCase{"Landscape169Level4", 1280, 720, 4}, ScreenCase{"Landscape169Level1", 1280, 720, 1},
        ScreenCase{"LargePhone916Level1", 540, 960, 1, true}, ScreenCase{"LargePhone916Level3", 540, 960, 3, true},
        ScreenCase{"LargeLeftPhone916Level3", 540, 960, 3, true, true},
        ScreenCase{"LargePhone9195Level5", 1080, 2340, 5, true, false, "FinishZone"},
        ScreenCase{"LargePhone916Level5", 540, 960, 5, true, false, "FinishZone"},
        ScreenCase{"LargeLeftPhone9195Level5", 1080, 2340, 5, true, true},
        ScreenCase{"LargeTablet34Level6", 768, 1024, 6, true, false, "FinishZone"},
        ScreenCase{"LargePhone916Level6", 540, 960, 6, true, false, "FinishZone"},
        ScreenCase{"LargeLeftTablet34Level6", 768, 1024, 6, true, true},
        ScreenCase{"LargeLandscape169Level4", 1280, 720, 4, true},
        ScreenCase{"LargeLeftLandscape169Level4", 1280, 720, 4, true, true},
        ScreenCase{"LeftPhone916Level3", 540, 960, 3, false, true},
        ScreenCase{"LargePhone916Level4", 540, 960, 4, true},
        ScreenCase{"LargeLeftPhone916Level4", 540, 960, 4, true, true},
        ScreenCase{"LargeLeftPhone916Level5", 540, 960, 5, true, true},
        ScreenCase{"LargeLeftPhone916Level6", 540, 960, 6, true, true}, ScreenCase{"Phone9195Level4", 1080, 2340, 4},
        ScreenCase{"LargePhone9195Level4", 1080, 2340, 4, true},
        ScreenCase{"LargePhone9195Level6", 1080, 2340, 6, true}, ScreenCase{"Tablet34Level4", 768, 1024, 4},
        ScreenCase{"Tablet34Level5", 768, 1024, 5}, ScreenCase{"LargeTablet34Level4", 768, 1024, 4, true},
        ScreenCase{"LargeTablet34Level5", 768, 1024, 5, true}, ScreenCase{"LargePhone916Level2", 540, 960, 2, true},
        ScreenCase{"LeftLandscape169Level4", 1280, 720, 4, false, true}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });
}  // namespace
