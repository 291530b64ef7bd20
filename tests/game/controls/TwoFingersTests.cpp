/*
 * Drives a slider, a wheel and a joystick with three pointers at once and checks that each control
 * follows its own finger alone. The controls sit on separate touch images, and one frame passes
 * before the first press. Presses and lifts go through Run, while the simultaneous moves are
 * queued on the InputModule by pointer id, so that one Frame delivers all three.
 */
#include "ControlsTest.h"
#include "game/controls/CustomSlider.h"
#include "game/controls/Joystick.h"
#include "game/controls/SteeringWheel.h"

// Each finger is routed on its own: three fingers work three controls at
// once, and lifting one leaves the others held.
TEST_F(ControlsTest, FingersOnDifferentControlsMoveEachOfThem) {
  Image* sliderTouch = Touch("Slider", 200, 600, 200, 400);
  UIRect* sliderRect = sliderTouch->sceneObject->GetComponent<UIRect>();
  auto* slider = sliderTouch->sceneObject->AddComponent<CustomSlider>([&](CustomSlider& s) {
    s.handle = Rect("Handle", 0, 0, 0, 60, sliderTouch->transform);
    s.visualHandle = SceneObject::Create("Lever", sliderTouch->transform)->transform();
    s.sliderImage = s.buttonImage = sliderTouch;
    s.slider = sliderRect;
    s.minValue = -1;
    s.maxValue = 1;
  });
  Image* wheelTouch = Touch("Wheel", 700, 600, 400, 200);
  auto* wheel = wheelTouch->sceneObject->AddComponent<SteeringWheel>([&](SteeringWheel& w) {
    w.touchArea = w.visualImageRT = wheelTouch->sceneObject->GetComponent<UIRect>();
    w.minValue = -1;
    w.maxValue = 1;
    w.currentValue = 0;
  });
  Image* stickTouch = Touch("Stick", 540, 1400, 200, 200);
  auto* stick = stickTouch->sceneObject->AddComponent<Joystick>([&](Joystick& j) {
    j.background = stickTouch->sceneObject->GetComponent<UIRect>();
    j.handle = Rect("Thumb", 0, 0, 60, 60, stickTouch->transform);
  });
  Frame();

  Run({Down(200, 600, 1), Down(700, 600, 2), Down(540, 1400, 3)}, nullptr, nullptr);
  // All three move in the same frame.
  InputModule::Get().QueuePointer(1, PointerAction::Move, {200, 700});
  InputModule::Get().QueuePointer(2, PointerAction::Move, {650, 600});
  InputModule::Get().QueuePointer(3, PointerAction::Move, {590, 1400});
  Frame();
  // The finger is 100 above its press point, half of the 200 from the middle of the 400-high touch
  // area to its end.
  EXPECT_FLOAT_EQ(slider->currentValue, 0.5f);
  EXPECT_FLOAT_EQ(wheel->currentValue, -0.5f);
  EXPECT_PRED2(Near, stick->Input(), Vector2(0.5f, 0));

  Run({Up(200, 700, 1), Move(600, 600, 2), Move(540, 1500, 3)}, nullptr, nullptr);
  // Lifting finger 1 sends the slider back to 0, while fingers 2 and 3 are still down and must go
  // on to new values.
  EXPECT_FLOAT_EQ(slider->currentValue, 0);
  EXPECT_FLOAT_EQ(wheel->currentValue, -1);
  EXPECT_PRED2(Near, stick->Input(), Vector2(0, 1));
  Run({Up(600, 600, 2), Up(540, 1500, 3)}, nullptr, nullptr);
  EXPECT_FLOAT_EQ(wheel->currentValue, 0);
  EXPECT_EQ(stick->Input(), Vector2(0, 0));
}
