/*
 * Turns vertical finger movement into a value and draws that value as a handle position and a
 * lever tilt. A press takes the hold and stores a starting point, drags add the movement since the
 * stored point, and release or disabling goes through ReserSliderUI back to the middle. Changes to
 * the value are followed by UpdateSliderUI, so the visuals match it, while listeners hear of it
 * only in the next OnFrame.
 */
#include "game/controls/CustomSlider.h"

#include "game/flow/AudioManager.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIPointerEvent.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIRectGeometry.h"

namespace {
constexpr const char* kType = "CustomSlider";
constexpr float kLeverTilt = 60.0f;
}  // namespace

void CustomSlider::OnFirstFrame() {
  controls::RequireSetting(*this, kType, "handle", static_cast<bool>(handle));
  controls::RequireSetting(*this, kType, "visualHandle", static_cast<bool>(visualHandle));
  controls::RequireSetting(*this, kType, "sliderImage", static_cast<bool>(sliderImage));
  controls::RequireSetting(*this, kType, "buttonImage", static_cast<bool>(buttonImage));
  if (controls::RequireSetting(*this, kType, "slider", static_cast<bool>(slider))) {
    sliderHeight = slider->rect().height;
    // A flat track has no drag scale: drags would divide by zero.
    if (!(sliderHeight > 0.0f)) controls::ReportSetting(*this, kType, "slider has no height; drags are ignored");
  }
  // This clears OnValueChanged, so value listeners added before the first frame are dropped; add
  // them after it.
  ResetSlider();
}

void CustomSlider::OnFrame() { OnValueChanged.Invoke(currentValue); }

void CustomSlider::OnDisabled() {
  // Without the hold, further drags of the same touch do nothing until a new press is accepted.
  holder.Release();
  ReserSliderUI();
}

void CustomSlider::ResetSlider() {
  OnValueChanged.Clear();
  ReserSliderUI();
  SetEnabled(true);
}

bool CustomSlider::ToTrack(const UIPointerEvent& eventData, Vector2& localPoint) const {
  UIRect* track = slider.Get();
  if (!track) return false;
  return UIRectGeometry::ScreenPointToLocalPointInRectangle(track, eventData.position, eventData.pressEventCamera,
                                                            localPoint);
}

void CustomSlider::OnPointerDown(UIPointerEvent& eventData) {
  if (!holder.FreeFor(eventData, *this)) return;  // another finger has the lever
  Vector2 p;
  if (!ToTrack(eventData, p)) {
    // Nothing of this touch counts, so no later drag measures from a point
    // of an earlier touch.
    holder.Release();
    return;
  }
  // The point and the hold are set together, so the first drag measures from this press. The press
  // itself leaves the value unchanged.
  prevLocalPoint = p;
  holder.Take(eventData);
  SetSprites(sliderSelectedSprite, buttonSelectedSprite);
  UpdateSliderUI();
  if (AudioManager* audio = AudioManager::Require("CustomSlider.OnPointerDown")) audio->joystickTapAudio.Play();
  // Raised last, so a listener finds the hold taken and the pressed sprites already shown.
  OnMouseDownTouched.Invoke();
}

void CustomSlider::OnDrag(UIPointerEvent& eventData) {
  if (!holder.HeldBy(eventData) || !(sliderHeight > 0.0f)) return;
  Vector2 p;
  if (!ToTrack(eventData, p)) return;
  const float delta = (p.y - prevLocalPoint.y) / sliderHeight;
  // With a range of -10 to 10, a value of 0 and a track height of 300, moving up by 60 gives 0.5 +
  // 0.2 = 0.7, a value of 4.
  const float t = controls::Clamp01(controls::NormalizedPosition(currentValue, minValue, maxValue) + delta);
  currentValue = minValue + (maxValue - minValue) * t;
  UpdateSliderUI();
  prevLocalPoint = p;
}

void CustomSlider::OnPointerUp(UIPointerEvent& eventData) {
  if (!holder.FreeFor(eventData, *this)) return;  // a second finger lifting
  holder.Release();
  ReserSliderUI();
}

void CustomSlider::UpdateSliderUI() {
  const float t = controls::NormalizedPosition(currentValue, minValue, maxValue);
  if (UIRect* h = handle.Get()) {
    // Both anchors share the height t, so the handle stretches across its parent's width at that
    // height.
    h->SetAnchors({0.0f, t}, {1.0f, t});
    // The vertical anchored position is t itself, in UI units.
    h->SetAnchoredPosition({h->anchoredPosition().x, t});
  }
  if (Transform* lever = visualHandle.Get()) {
    // The lever is upright at t = 0.5 and stands at +30° at t = 0.75.
    lever->SetLocalRotation(Quaternion::Slerp(Quaternion::AngleAxis(-kLeverTilt, Vector3::right()),
                                              Quaternion::AngleAxis(kLeverTilt, Vector3::right()), t));
  }
}

void CustomSlider::ReserSliderUI() {
  currentValue = minValue + (maxValue - minValue) * 0.5f;
  SetSprites(normalSliderSprite, normalButtonSprite);
  UpdateSliderUI();
}

void CustomSlider::SetSprites(const std::shared_ptr<Sprite>& track, const std::shared_ptr<Sprite>& button) {
  // An image that is not set is skipped, but a null sprite is still assigned and replaces the one
  // shown.
  if (Image* image = sliderImage.Get()) image->sprite = track;
  if (Image* image = buttonImage.Get()) image->sprite = button;
}
