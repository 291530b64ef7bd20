#pragma once
// A two-axis lever that moves along one axis at a time. The first movement
// after a press locks the axis the finger moved along more (a tie locks
// horizontal); until release only movement along that axis changes the
// single value, scaled by the area's width (horizontal) or height
// (vertical). Every physics step the value goes to the locked axis's
// callback and 0 to the other; while unlocked the horizontal callback
// carries the value. Release returns to rest, unlocks and sets the handle
// upright. No sound, no press callback.
#include "game/controls/ControlSupport.h"
#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector2.h"
#include "platform/ui/EventHandlers.h"

class UIRect;
class Transform;

class CustomJoystick : public Component, public IDragHandler, public IPointerUpHandler, public IPointerDownHandler {
 public:
  enum class MoveDirection { Idle = 0, Horizontal = 1, Vertical = 2 };

  // The decorative lever that tilts about the locked axis.
  Ref<Transform> visualHandle;
  // Scene setting: the area whose local coordinates measure the drag.
  Ref<UIRect> slider;

  float minValue = 0.0f;
  float maxValue = 1.0f;
  float currentValue = 0.5f;

  Callback<float> OnHorizontalValueChanged;
  Callback<float> OnVerticalValueChanged;

  // Removes every listener of both callbacks, unlocks, returns to rest and
  // enables the component.
  void ResetJoystick();

  // The axis locked for the current press (Idle when none).
  MoveDirection LockedDirection() const { return moveDirection; }

  void OnPointerDown(UIPointerEvent& eventData) override;
  void OnDrag(UIPointerEvent& eventData) override;
  void OnPointerUp(UIPointerEvent& eventData) override;

  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  void UpdateJoystickUI();
  bool ToArea(const UIPointerEvent& eventData, Vector2& localPoint) const;
  float RestValue() const { return minValue + (maxValue - minValue) * 0.5f; }

  float sliderHeight = 0.0f;
  float sliderWidth = 0.0f;
  Vector2 prevLocalPoint;
  MoveDirection moveDirection = MoveDirection::Idle;
  PointerHolder holder;
};
