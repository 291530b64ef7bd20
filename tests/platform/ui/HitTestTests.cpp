/*
 * Checks which UI elements a screen point hits and in what order, and how screen points convert
 * into a rectangle's own plane and back. The shared fixture gives the hit tests a 1080 x 1920
 * screen and a canvas at scale 1, so canvas units and pixels are the same numbers. Elements are
 * built first, then points go through the router or UIRaycastAll and the hits are compared. The
 * conversion tests need no canvas: they place a bare UIRect in the world, where a null camera
 * means that screen pixels are world units.
 */
#include "UITest.h"
#include "platform/ui/UIRectGeometry.h"

namespace {
// Keeps the order of the hits, so comparing names also checks the sorting. Each hit must have a
// live sceneObject.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
  std::vector<std::string> out;
  for (auto& h : hits) out.push_back(h.sceneObject->name);
  return out;
}
}  // namespace

class HitTest : public UITest {};

TEST_F(HitTest, TopmostFirstSkippingInactiveDisabledAndNonTargets) {
  BoxAt("panel", 540, 960, 800, 800);
  Image* button = BoxAt("button", 540, 960, 200, 100);
  // Covers x 510 to 610 and y 935 to 985, so it lies over the button's centre and would be
  // reported there if it were a target.
  BoxAt("label", 120, 50, 100, 50, button->transform)->raycastTarget = false;
  // The button's bottom-left corner is (440, 910), which puts the icon's centre at (490, 960). It
  // ends at x = 520, short of the button's centre.
  BoxAt("icon", 50, 50, 60, 60, button->transform);  // child anchors: the button's corner
  BoxAt("hidden", 540, 960, 1000, 1000)->sceneObject->SetActive(false);
  BoxAt("switchedOff", 540, 960, 1000, 1000)->SetEnabled(false);
  // A second canvas drawn above the first, holding a small badge.
  auto* top = SceneObject::Create("TopCanvas")->AddComponent<Canvas>();
  top->sortingOrder = 5;
  // Spans x 580 to 620, so of the points below only (600, 960) meets it.
  Box("badge", top->transform, {0, 0}, {0, 0}, {600, 960}, {40, 40});

  struct Case {
    Vector2 point;
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      {{540, 960}, {"button", "panel"}},           // label is no target
      {{490, 960}, {"icon", "button", "panel"}},   // child above parent
      {{600, 960}, {"badge", "button", "panel"}},  // higher sorting order first
      {{200, 960}, {"panel"}},
      {{1000, 500}, {}},                   // hidden/disabled giants do not count
      {{640, 1010}, {"button", "panel"}},  // edges are inside
  };
  PointerRouter* es = PointerRouter::current();
  ASSERT_NE(es, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
    UIPointerEvent e(es);
    e.position = c.point;
    std::vector<RaycastResult> hits{RaycastResult{}};  // filled from empty
    es->RaycastAll(e, hits);
    EXPECT_EQ(Names(hits), c.hits);
  }

  // Shown again, the hidden one counts.
  for (auto& go : Engine::Get().objects())
    if (go && go->name == "hidden") go->SetActive(true);
  UIPointerEvent e(es);
  e.position = {1000, 500};
  std::vector<RaycastResult> hits;
  es->RaycastAll(e, hits);
  // The panel ends at x = 940 and switchedOff is still disabled, which leaves the reactivated box
  // alone at x = 1000.
  EXPECT_EQ(Names(hits), std::vector<std::string>{"hidden"});
}

TEST_F(HitTest, ScreenPointToLocalPointOverlayCheckValues) {
  // An overlay rectangle lives in screen pixels: pivot at (960, 540).
  auto* rt = SceneObject::Create("rect")->AddComponent<UIRect>();
  rt->SetAnchoredPosition({960, 540});
  // The point used below is (100, 50) from the pivot. Scale 2 halves that to (50, 25); undoing a
  // quarter turn about z maps (x, y) to (y, -x), which gives (50, -100).
  struct Case {
    float scale;
    Vector3 euler;
    Vector2 local;
  };
  const Case cases[] = {
      {1, {0, 0, 0}, {100, 50}},
      {2, {0, 0, 0}, {50, 25}},
      {1, {0, 0, 90}, {50, -100}},
  };
  for (const Case& c : cases) {
    rt->transform->SetLocalScale({c.scale, c.scale, c.scale});
    rt->transform->SetLocalEulerAngles(c.euler);
    Vector2 local;
    ASSERT_TRUE(UIRectGeometry::ScreenPointToLocalPointInRectangle(rt, {1060, 590}, nullptr, local));
    EXPECT_NEAR(local.x, c.local.x, 1e-3f);
    EXPECT_NEAR(local.y, c.local.y, 1e-3f);
  }
  // Far outside the 100 x 100 rectangle the plane is still hit.
  rt->transform->SetLocalEulerAngles({0, 0, 0});
  rt->transform->SetLocalScale(Vector3::one());
  Vector2 local;
  EXPECT_TRUE(UIRectGeometry::ScreenPointToLocalPointInRectangle(rt, {10, 10}, nullptr, local));
  // Measured from the pivot and not clamped to the rectangle: 10 - 960 = -950.
  EXPECT_NEAR(local.x, -950.0f, 1e-3f);
  EXPECT_FALSE(UIRectGeometry::RectangleContainsScreenPoint(rt, {10, 10}, nullptr));
  // Turned edge-on to the screen, no ray meets the plane.
  rt->transform->SetLocalEulerAngles({0, 90, 0});
  EXPECT_FALSE(UIRectGeometry::ScreenPointToLocalPointInRectangle(rt, {1060, 590}, nullptr, local));
}

TEST_F(HitTest, ScreenPointToLocalPointThroughACamera) {
  // The projection check values: 1920 x 1080, vertical fov 60, camera at
  // the origin; world (1, 1, 10) is seen at (1053.531, 633.531).
  Screen::Set(1920, 1080, 160, 60);
  auto* cam = SceneObject::Create("Camera")->AddComponent<Camera>();
  auto* rt = SceneObject::Create("rect")->AddComponent<UIRect>();
  rt->SetAnchoredPosition3D({0, 0, 10});
  Vector2 local;
  // Half the screen height over tan 30 degrees is 540 / 0.57735 = 935.31 pixels, so one unit at
  // depth 10 shifts the image by 93.531 pixels from the centre (960, 540).
  ASSERT_TRUE(UIRectGeometry::ScreenPointToLocalPointInRectangle(rt, {1053.531f, 633.531f}, cam, local));
  EXPECT_NEAR(local.x, 1.0f, 1e-3f);
  EXPECT_NEAR(local.y, 1.0f, 1e-3f);
  ASSERT_TRUE(UIRectGeometry::ScreenPointToLocalPointInRectangle(rt, {960, 540}, cam, local));
  EXPECT_NEAR(local.x, 0.0f, 1e-4f);
  EXPECT_NEAR(local.y, 0.0f, 1e-4f);
  const Vector2 seen = UIRectGeometry::WorldToScreenPoint(cam, {1, 1, 10});
  EXPECT_NEAR(seen.x, 1053.531f, 1e-2f);
  EXPECT_NEAR(seen.y, 633.531f, 1e-2f);

  // Behind the camera the plane cannot be reached.
  rt->SetAnchoredPosition3D({0, 0, -10});
  EXPECT_FALSE(UIRectGeometry::ScreenPointToLocalPointInRectangle(rt, {960, 540}, cam, local));
  // A miss leaves the output at zero, the same value as a hit on the pivot, so only the return
  // value tells them apart.
  EXPECT_EQ(local, Vector2::zero());

  LogCapture log;
  EXPECT_FALSE(UIRectGeometry::ScreenPointToLocalPointInRectangle(nullptr, {0, 0}, nullptr, local));
  EXPECT_EQ(log.CountErrors(), 1);
}

// The camera is moved and turned off the axes, so the hit depends on the canvas plane following
// the camera and on the ray being cast through that camera.
TEST_F(HitTest, CameraCanvasIsHitThroughItsCamera) {
  auto* cam = SceneObject::Create("Camera")->AddComponent<Camera>();
  cam->transform->SetPositionAndRotation({3, 1, -2}, Quaternion::Euler(10, 20, 0));
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  canvas->planeDistance = 5.0f;
  BoxAt("button", 540, 960, 200, 100);
  std::vector<RaycastResult> hits;
  UIRaycastAll({600, 980}, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].eventCamera, cam);
  // Plane distance is measured straight ahead, while the path through an off-centre pixel is
  // slightly longer, hence the loose tolerance.
  EXPECT_NEAR(hits[0].distance, 5.0f, 0.2f);
  // The button ends at x = 640. The vector still holds the first hit, so the call has to empty it
  // as well as find nothing.
  UIRaycastAll({700, 960}, hits);
  EXPECT_TRUE(hits.empty());
}
