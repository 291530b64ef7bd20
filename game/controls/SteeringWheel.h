#pragma once
// An on-screen wheel turned by dragging sideways across it. Self-centring
// like the slider: the value follows the finger's horizontal movement since
// the previous pointer event, scaled by the touch area's height (so half
// that height from the middle reaches an end), and springs back when the
// finger lifts or the component is disabled. Every physics step it hands
// its value to OnValueChanged.
//
// The wheel image shows the value as a world rotation about z: from the
// left extreme through its pose at creation (the centred pose) to the right
// extreme. A press plays the wheel tap sound and raises OnMouseDownTouched.
#include "game/controls/ControlSupport.h"
#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/ui/EventHandlers.h"

class UIRect;

class SteeringWheel : public Component, public IDragHandler, public IPointerDownHandler, public IPointerUpHandler {
 public:
  // Scene settings: the area that measures the drag, and the wheel image.
  Ref<UIRect> touchArea;
  Ref<UIRect> visualImageRT;

  float minValue = 0.0f;
  float maxValue = 1.0f;
  float currentValue = 0.5f;
  // World rotations of the image about z at full right and full left, in
  // degrees (absolute, not offsets from the centred pose).
  float rightRotationAngle = 0.0f;
  float leftRotationAngle = 0.0f;

  // Every physics step while enabled, with currentValue.
  Callback<float> OnValueChanged;
  // At the end of every accepted press.
  Callback<> OnMouseDownTouched;

  // Removes every value listener, centres the value and the image and
  // enables the component.
  void ResetSteeringWheel();

  void OnPointerDown(UIPointerEvent& eventData) override;
  void OnDrag(UIPointerEvent& eventData) override;
  void OnPointerUp(UIPointerEvent& eventData) override;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnDisabled() override;

 private:
  void UpdateSteeringWheelUI();
  void Centre();
  bool ToTouchArea(const UIPointerEvent& eventData, Vector2& localPoint) const;

  Quaternion startRotation;
  float touchAreaWidth = 0.0f;
  Vector2 prevLocalPoint;
  PointerHolder holder;
};
