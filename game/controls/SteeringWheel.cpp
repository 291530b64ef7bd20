/*
 * Turns sideways finger movement into a value and shows it as the rotation of the wheel image. A
 * press takes the hold and stores a point, each drag adds the movement since that point, and
 * release, disabling and reset all go through Centre. The image's pose is always computed afresh
 * from the value and the pose saved at creation, so repeated small drags build up no error in the
 * rotation.
 */
#include "game/controls/SteeringWheel.h"

#include "game/flow/AudioManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/UIPointerEvent.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIRectGeometry.h"

namespace {
constexpr const char* kType = "SteeringWheel";
}  // namespace

// The pose must be saved before the first UpdateSteeringWheelUI, which overwrites the image's
// rotation; read later, it could be an already turned pose.
void SteeringWheel::OnCreate() {
  // The scene places the image in its centred pose.
  if (controls::RequireSetting(*this, kType, "visualImageRT", static_cast<bool>(visualImageRT)))
    startRotation = visualImageRT->transform->rotation();
}

void SteeringWheel::OnFirstFrame() {
  if (controls::RequireSetting(*this, kType, "touchArea", static_cast<bool>(touchArea))) {
    // The horizontal drag is scaled by the area's height.
    touchAreaWidth = touchArea->rect().height;
    if (!(touchAreaWidth > 0.0f)) controls::ReportSetting(*this, kType, "touchArea has no height; drags are ignored");
  }
  // The value is not centred here: the wheel starts at currentValue as it was set, and listeners
  // added earlier stay.
  UpdateSteeringWheelUI();
}

void SteeringWheel::OnPhysicsStep() { OnValueChanged.Invoke(currentValue); }

void SteeringWheel::OnDisabled() {
  holder.Release();
  Centre();
}

// Listeners of OnMouseDownTouched stay, and so does the hold: a finger still down goes on turning
// the wheel from the middle.
void SteeringWheel::ResetSteeringWheel() {
  OnValueChanged.Clear();
  Centre();
  SetEnabled(true);
}

void SteeringWheel::Centre() {
  currentValue = (minValue + maxValue) * 0.5f;
  UpdateSteeringWheelUI();
}

bool SteeringWheel::ToTouchArea(const UIPointerEvent& eventData, Vector2& localPoint) const {
  UIRect* area = touchArea.Get();
  if (!area) return false;
  return UIRectGeometry::ScreenPointToLocalPointInRectangle(area, eventData.position, eventData.pressEventCamera,
                                                            localPoint);
}

void SteeringWheel::OnPointerDown(UIPointerEvent& eventData) {
  if (!holder.FreeFor(eventData, *this)) return;  // another finger has the wheel
  Vector2 p;
  if (!ToTouchArea(eventData, p)) {
    holder.Release();  // no later drag measures from a point of an earlier touch
    return;
  }
  prevLocalPoint = p;
  holder.Take(eventData);
  if (AudioManager* audio = AudioManager::Require("SteeringWheel.OnPointerDown")) audio->rotationWheelTapAudio.Play();
  UpdateSteeringWheelUI();
  OnMouseDownTouched.Invoke();
}

void SteeringWheel::OnDrag(UIPointerEvent& eventData) {
  if (!holder.HeldBy(eventData) || !(touchAreaWidth > 0.0f)) return;
  Vector2 p;
  if (!ToTouchArea(eventData, p)) return;
  const float delta = (p.x - prevLocalPoint.x) / touchAreaWidth;
  // With a range of 0 to 1, a value of 0.5 and an area height of 400, moving 100 to the right
  // gives 0.5 + 0.25 = 0.75.
  const float t = controls::Clamp01(controls::NormalizedPosition(currentValue, minValue, maxValue) + delta);
  currentValue = minValue + (maxValue - minValue) * t;
  UpdateSteeringWheelUI();
  prevLocalPoint = p;
}

void SteeringWheel::OnPointerUp(UIPointerEvent& eventData) {
  if (!holder.FreeFor(eventData, *this)) return;  // a second finger lifting
  holder.Release();
  Centre();
}

void SteeringWheel::UpdateSteeringWheelUI() {
  UIRect* image = visualImageRT.Get();
  if (!image) return;
  const float t = controls::NormalizedPosition(currentValue, minValue, maxValue);
  Quaternion pose;
  // Two halves are needed because the centred pose need not lie midway between the two extremes.
  // At t = 0.25 the image is halfway from left to centre, at t = 0.75 halfway from centre to
  // right, and both halves meet in startRotation at t = 0.5. Equal limits give t = 0, the left
  // extreme.
  if (t < 0.5f)
    pose = Quaternion::Slerp(Quaternion::AngleAxis(leftRotationAngle, Vector3::forward()), startRotation, 2.0f * t);
  else
    pose = Quaternion::Slerp(startRotation, Quaternion::AngleAxis(rightRotationAngle, Vector3::forward()),
                             2.0f * t - 1.0f);
  image->transform->SetRotation(pose);
}
