/*
 * Checks where anchors, pivots, offsets and canvas scaling put elements, for overlay and camera
 * canvases. The tests change the screen or the scaler and then mostly read rectangles straight
 * away with no frame in between, so those reads must bring the layout up to date themselves. Sizes
 * from rect() are in canvas units, while world corners of an overlay canvas are in pixels, and
 * scaleFactor() links the two. The parameterised suite at the end repeats the size check for
 * several window shapes.
 */
#include <cmath>

#include "UITest.h"

namespace {
// Along each axis the size is the anchor span plus sizeDelta, and the pivot sits anchoredPosition
// away from the point that lies at the pivot's fraction between the anchors. For the top-right
// case the pivot is at (1080 - 10, 1920 - 20) = (1070, 1900); taking off the 200 x 100 size gives
// the bottom-left (870, 1800).
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  // Expected, in canvas units from the canvas's bottom-left corner.
  Vector2 size, bottomLeft;
};

// Reference 1080 x 1920, so canvas units equal pixels at scale 1.
const LayoutCase kCases[] = {
    {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {1040, 1820}, {20, 50}},
    {"stretch, pivot and offset", {0, 0}, {1, 1}, {0, 0}, {10, 20}, {-40, -100}, {1040, 1820}, {10, 20}},
    {"bottom edge stretch", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-100, 150}, {980, 150}, {50, 30}},
    {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100}, {200, 100}, {870, 1800}},
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {15, 25}, {60, 40}, {60, 40}, {15, 25}},
    {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {300, 200}, {300, 200}, {490, 810}},
    {"centre, top-left pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}, {100, 100}, {540, 860}},
    {"left half", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {540, 1920}, {0, 0}},
};

// Both screens have the reference's 9:16 shape, so width and height give the same scale and the
// canvas stays 1080 x 1920 units.
struct ScaleCase {
  int width, height;
  float scale;
};
const ScaleCase kScales[] = {{1080, 1920, 1.0f}, {540, 960, 0.5f}};
}  // namespace

class LayoutTest : public UITest {};

TEST_F(LayoutTest, AnchorsAndPivotsUnderTwoScaleFactors) {
  for (const ScaleCase& sc : kScales) {
    Screen::Set(sc.width, sc.height, 160, 60);
    // Read directly after the screen change, with no frame run.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), sc.scale);
    for (const LayoutCase& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(sc.scale));
      Image* img = Box(c.name, nullptr, c.anchorMin, c.anchorMax, c.anchoredPosition, c.sizeDelta, c.pivot);
      UIRect* rt = img->uiRect();
      EXPECT_NEAR(rt->rect().width, c.size.x, 1e-3f);
      EXPECT_NEAR(rt->rect().height, c.size.y, 1e-3f);
      // The rectangle's origin is relative to its pivot: a pivot at x = 1 and a width of 200 give
      // x = -200.
      EXPECT_NEAR(rt->rect().x, -c.pivot.x * c.size.x, 1e-3f);
      // World space of an overlay canvas is screen pixels.
      Vector3 corners[4];
      rt->GetWorldCorners(corners);
      // Corner 0 is the bottom-left and corner 2 the top-right. At scale 0.5 the top-right case
      // runs from (435, 900) to (535, 950) in pixels.
      EXPECT_NEAR(corners[0].x, c.bottomLeft.x * sc.scale, 1e-2f);
      EXPECT_NEAR(corners[0].y, c.bottomLeft.y * sc.scale, 1e-2f);
      EXPECT_NEAR(corners[2].x, (c.bottomLeft.x + c.size.x) * sc.scale, 1e-2f);
      EXPECT_NEAR(corners[2].y, (c.bottomLeft.y + c.size.y) * sc.scale, 1e-2f);
      Object::Destroy(img->sceneObject);
    }
  }
}

TEST_F(LayoutTest, ScreenChangesReachExistingElements) {
  Image* stretch = Box("stretch", nullptr, {0, 0}, {1, 1}, {0, 0}, {-40, 0});
  // Anchored to the corner of a stretched parent, so a screen change has to pass through two
  // levels to reach it.
  Image* corner = Box("corner", stretch->transform, {1, 1}, {1, 1}, {0, 0}, {10, 10}, {1, 1});
  // A taller phone, scaled on the height: 1440 x 2400 is 1.25 px per unit
  // and 1152 units wide.
  canvas->scaler.matchWidthOrHeight = 1.0f;
  Screen::Set(1440, 2400, 160, 60);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.25f);
  EXPECT_NEAR(stretch->uiRect()->rect().width, 1112.0f, 1e-3f);
  // Nobody asked the corner anything: the per-frame pass moves its Transform.
  Frame();
  // The parent is centred and 40 units narrower than the canvas, so its right edge is 20 units in:
  // 1132 units, or 1415 pixels. The Transform is read directly, so without the frame above it
  // could still hold the old place.
  EXPECT_NEAR(corner->transform->position().x, (1152.0f - 20.0f) * 1.25f, 1e-2f);
  EXPECT_NEAR(corner->transform->position().y, 2400.0f, 1e-2f);

  // Blending width and height matches in log space: halfway between 2x and
  // 0.5x is 1x.
  canvas->scaler.matchWidthOrHeight = 0.5f;
  // The width ratio is 2160 / 1080 = 2 and the height ratio 960 / 1920 = 0.5; their geometric mean
  // is 1, where a plain average would give 1.25.
  Screen::Set(2160, 960, 160, 60);
  EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-5f);
  canvas->scaler.uiScaleMode = CanvasFit::ScaleMode::ConstantPixelSize;
  canvas->scaler.scaleFactor = 3.0f;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 3.0f);
  // In this mode the reference size plays no part: 2160 pixels at 3 pixels per unit are 720 units.
  EXPECT_NEAR(canvas->uiRect()->rect().width, 720.0f, 1e-3f);
}

TEST_F(LayoutTest, CameraCanvasFillsTheViewAtPlaneDistance) {
  auto* cam = SceneObject::Create("Camera")->AddComponent<Camera>();
  cam->transform->SetPosition({0, 2, -5});
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  canvas->planeDistance = 10.0f;
  Image* full = Box("full", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Vector3 corners[4];
  full->uiRect()->GetWorldCorners(corners);
  // Half of the 60 degree vertical field of view, at distance 10, gives about 5.774 units up and
  // down; the 9:16 aspect makes the half width about 3.248. The camera's height of 2 shifts the
  // vertical limits, and its z of -5 puts the plane at z = 5.
  const float halfHeight = 10.0f * std::tan(30.0f * Scalar::Deg2Rad);
  const float halfWidth = halfHeight * 1080.0f / 1920.0f;
  EXPECT_NEAR(corners[0].x, -halfWidth, 1e-4f);
  EXPECT_NEAR(corners[0].y, 2.0f - halfHeight, 1e-4f);
  EXPECT_NEAR(corners[2].y, 2.0f + halfHeight, 1e-4f);
  EXPECT_NEAR(corners[2].z, 5.0f, 1e-4f);
  // Its corners land on the screen's corners.
  Vector3 topRight = cam->WorldToScreenPoint(corners[2]);
  EXPECT_NEAR(topRight.x, 1080.0f, 1e-2f);
  EXPECT_NEAR(topRight.y, 1920.0f, 1e-2f);
  EXPECT_EQ(canvas->eventCamera(), cam);
}

TEST_F(LayoutTest, NearestCanvasIsFoundFromAnyDepth) {
  Image* outer = BoxAt("outer", 100, 100, 50, 50);
  Image* inner = BoxAt("inner", 10, 10, 5, 5, outer->transform);
  // Added after the child exists, so the lookup from inner has to find a canvas that arrived
  // later, and stop there before it reaches the root.
  auto* nested = outer->sceneObject->AddComponent<Canvas>();
  EXPECT_EQ(Canvas::FindNearest(inner), nested);
  EXPECT_EQ(nested->rootCanvas(), canvas);
  EXPECT_FALSE(nested->isRootCanvas());
  // A nested canvas takes its scale from the root and does not scale a second time.
  EXPECT_FLOAT_EQ(nested->scaleFactor(), canvas->scaleFactor());
  EXPECT_EQ(Canvas::FindNearest(SceneObject::Create("loose")), nullptr);
}

// Expand keeps the whole reference on screen (the canvas grows along the
// longer side); Shrink fills the screen with part of it.
struct MatchCase {
  const char* name;
  CanvasFit::ScreenMatchMode mode;
  int width, height;
  Vector2 canvasSize;
};
// Joins the shared canvas fixture with a parameter, so SetUp builds a fresh canvas for every
// window shape.
class ScreenMatchTest : public UITest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(ScreenMatchTest, CanvasSizeFollowsTheWindowShape) {
  const MatchCase& c = GetParam();
  canvas->scaler.screenMatchMode = c.mode;
  Screen::Set(c.width, c.height, 160, 60);
  const Rect r = canvas->uiRect()->rect();
  EXPECT_NEAR(r.width, c.canvasSize.x, 0.5f);
  EXPECT_NEAR(r.height, c.canvasSize.y, 0.5f);
  // Whatever the mode, the canvas must span the full window width once converted back to pixels.
  EXPECT_NEAR(canvas->scaleFactor() * r.width, static_cast<float>(c.width), 1e-2f);
}

using Match = CanvasFit::ScreenMatchMode;
INSTANTIATE_TEST_SUITE_P(Windows, ScreenMatchTest,
                         ::testing::Values(MatchCase{"Phone916", Match::Expand, 540, 960, {1080, 1920}},
                                           MatchCase{"Phone9195", Match::Expand, 1080, 2340, {1080, 2340}},
                                           MatchCase{"Tablet34", Match::Expand, 768, 1024, {1440, 1920}},
                                           MatchCase{"Landscape169", Match::Expand, 1280, 720, {3413.33f, 1920}},
                                           MatchCase{"ShrinkTablet", Match::Shrink, 768, 1024, {1080, 1440}},
                                           MatchCase{"ShrinkLandscape", Match::Shrink, 1280, 720, {1080, 607.5f}}),
                         [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });
