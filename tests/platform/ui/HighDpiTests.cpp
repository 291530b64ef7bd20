// On a high-DPI display the window reports the mouse in points while the
// game draws in pixels: a press must land on the element drawn under it.
#include "UITest.h"
#include "platform/core/PlatformEvents.h"
#include "platform/input/PlatformInput.h"
#include "platform/render/RenderBackend.h"

namespace {
using T = PlatformEvent::Type;

PlatformEvent Mouse(T type, float x, float y, float dx = 0, float dy = 0) {
  PlatformEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.dx = dx;
  e.dy = dy;
  e.button = 1;
  return e;
}
}  // namespace

class HighDpiTest : public UITest {};

TEST_F(HighDpiTest, AScaleFactorOfTwoDoublesMousePositionsAndMotionButNotWheelSteps) {
  const PlatformEvent down = ToDrawablePixels(Mouse(T::MouseMove, 100, 50, 3, -4), 540, 960, 1080, 1920);
  EXPECT_EQ(down.x, 200);
  EXPECT_EQ(down.y, 100);
  EXPECT_EQ(down.dx, 6);
  EXPECT_EQ(down.dy, -8);
  const PlatformEvent wheel = ToDrawablePixels(Mouse(T::MouseWheel, 100, 50, 0, 1), 540, 960, 1080, 1920);
  EXPECT_EQ(wheel.x, 200);
  EXPECT_EQ(wheel.dy, 1);
  // Touches come normalised to the drawable already.
  const PlatformEvent finger = ToDrawablePixels(Mouse(T::FingerDown, 100, 50), 540, 960, 1080, 1920);
  EXPECT_EQ(finger.x, 100);
  // A plain display, or a window not yet sized, changes nothing.
  EXPECT_EQ(ToDrawablePixels(Mouse(T::MouseDown, 100, 50), 540, 960, 540, 960).x, 100);
  EXPECT_EQ(ToDrawablePixels(Mouse(T::MouseDown, 100, 50), 0, 0, 1080, 1920).x, 100);
}

TEST_F(HighDpiTest, APressInWindowPointsHitsTheButtonDrawnThere) {
  // A 540 x 960 point window with a 1080 x 1920 pixel drawable: canvas units
  // are pixels. The button's centre is canvas (800, 1500), i.e. window point
  // (400, 210) from the top-left.
  canvas->scaler.screenMatchMode = CanvasFit::ScreenMatchMode::Expand;
  Image* face = BoxAt("Button", 800, 1500, 120, 80);
  Image* decoy = BoxAt("Decoy", 400, 1710, 120, 80);  // where unscaled points would land
  face->sceneObject->AddComponent<Recorder>();
  decoy->sceneObject->AddComponent<Recorder>();
  PlatformInput window(InputModule::Get());
  PlatformEvents::Deliver(ToDrawablePixels(Mouse(T::MouseDown, 400, 210), 540, 960, 1080, 1920));
  Frame();
  PlatformEvents::Deliver(ToDrawablePixels(Mouse(T::MouseUp, 400, 210), 540, 960, 1080, 1920));
  Frame();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Button.Down(0)", "Button.Up(0)", "Button.Click(0)"}));
}
