/*
 * Turns one finger's drag into a single value, sent out on the axis that the touch has locked. A
 * press makes the finger the holder and stores its point in the area's local coordinates. Each
 * drag then measures from the stored point, moves the value, redraws the lever and stores the new
 * point. The area's size is read once, on the first frame, and until then drags leave the value as
 * it is.
 */
#include "game/controls/CustomJoystick.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/UIPointerEvent.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIRectGeometry.h"

namespace {
constexpr const char* kType = "CustomJoystick";
// Degrees to each side of upright. The two end poses lie 102° apart, so the Slerp between them is
// upright at its midpoint.
constexpr float kLeverTilt = 51.0f;
}  // namespace

void CustomJoystick::OnFirstFrame() {
  controls::RequireSetting(*this, kType, "visualHandle", static_cast<bool>(visualHandle));
  if (controls::RequireSetting(*this, kType, "slider", static_cast<bool>(slider))) {
    sliderHeight = slider->rect().height;
    sliderWidth = slider->rect().width;
    // A flat area has no drag scale on that axis: such drags would divide
    // by zero.
    if (!(sliderWidth > 0.0f) || !(sliderHeight > 0.0f))
      controls::ReportSetting(*this, kType, "slider has no width or no height; drags along it are ignored");
  }
  currentValue = RestValue();
  moveDirection = MoveDirection::Idle;
  UpdateJoystickUI();
}

void CustomJoystick::OnPhysicsStep() {
  const bool vertical = moveDirection == MoveDirection::Vertical;
  OnHorizontalValueChanged.Invoke(vertical ? 0.0f : currentValue);
  OnVerticalValueChanged.Invoke(vertical ? currentValue : 0.0f);
}

// The holder is not released here: a finger still down goes on dragging from the rest value, and
// its next drag picks an axis again.
void CustomJoystick::ResetJoystick() {
  OnHorizontalValueChanged.Clear();
  OnVerticalValueChanged.Clear();
  moveDirection = MoveDirection::Idle;
  currentValue = RestValue();
  UpdateJoystickUI();
  SetEnabled(true);
}

bool CustomJoystick::ToArea(const UIPointerEvent& eventData, Vector2& localPoint) const {
  UIRect* area = slider.Get();
  if (!area) return false;
  return UIRectGeometry::ScreenPointToLocalPointInRectangle(area, eventData.position, eventData.pressEventCamera,
                                                            localPoint);
}

void CustomJoystick::OnPointerDown(UIPointerEvent& eventData) {
  if (!holder.FreeFor(eventData, *this)) return;  // another finger has the lever
  Vector2 p;
  if (!ToArea(eventData, p)) {
    holder.Release();  // no later drag measures from a point of an earlier touch
    return;
  }
  prevLocalPoint = p;
  holder.Take(eventData);
  UpdateJoystickUI();
}

void CustomJoystick::OnDrag(UIPointerEvent& eventData) {
  if (!holder.HeldBy(eventData)) return;
  Vector2 p;
  if (!ToArea(eventData, p)) return;  // an ignored drag locks nothing
  // A drag without any movement is a tie too, so it also sets the lock.
  if (moveDirection == MoveDirection::Idle) {
    const float dx = std::fabs(p.x - prevLocalPoint.x);
    const float dy = std::fabs(p.y - prevLocalPoint.y);
    moveDirection = dy > dx ? MoveDirection::Vertical : MoveDirection::Horizontal;
  }
  const bool vertical = moveDirection == MoveDirection::Vertical;
  const float scale = vertical ? sliderHeight : sliderWidth;
  if (scale > 0.0f) {
    const float delta = (vertical ? p.y - prevLocalPoint.y : p.x - prevLocalPoint.x) / scale;
    // The step is added to the normalised position, clamped, then mapped back. With a range of -1
    // to 1, a value of 0 and a width of 200, moving 50 to the right gives 0.5 + 0.25 = 0.75, a
    // value of 0.5.
    const float t = controls::Clamp01(controls::NormalizedPosition(currentValue, minValue, maxValue) + delta);
    currentValue = minValue + (maxValue - minValue) * t;
  }
  UpdateJoystickUI();
  // Stored even when the value is stopped at an end, so moving the finger back changes the value
  // at once.
  prevLocalPoint = p;
}

void CustomJoystick::OnPointerUp(UIPointerEvent& eventData) {
  if (!holder.FreeFor(eventData, *this)) return;  // a second finger lifting
  holder.Release();
  moveDirection = MoveDirection::Idle;
  currentValue = RestValue();
  UpdateJoystickUI();
}

void CustomJoystick::UpdateJoystickUI() {
  Transform* lever = visualHandle.Get();
  if (!lever) return;
  if (moveDirection == MoveDirection::Idle) {
    lever->SetLocalRotation(Quaternion::identity());
    return;
  }
  const Vector3 axis = moveDirection == MoveDirection::Horizontal ? Vector3(0, 0, 1) : Vector3(-1, 0, 0);
  const float t = controls::NormalizedPosition(currentValue, minValue, maxValue);
  // Position 0 gives +51° about the axis and position 0.75 gives -25.5°.
  lever->SetLocalRotation(
      Quaternion::Slerp(Quaternion::AngleAxis(kLeverTilt, axis), Quaternion::AngleAxis(-kLeverTilt, axis), t));
}
