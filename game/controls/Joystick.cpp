#include "game/controls/Joystick.h"

#include <cmath>

#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIPointerEvent.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIRectGeometry.h"

namespace {
constexpr const char* kType = "Joystick";
}  // namespace

void Joystick::OnFirstFrame() {
  handleRange = std::fabs(handleRange);
  deadZone = std::fabs(deadZone);
  baseRect = GetComponent<UIRect>();
  canvas = Canvas::FindNearest(this);
  if (!canvas) Report::Error("The Joystick is not placed inside a canvas");

  if (controls::RequireSetting(*this, kType, "background", static_cast<bool>(background)))
    background->SetPivot({0.5f, 0.5f});
  if (controls::RequireSetting(*this, kType, "handle", static_cast<bool>(handle))) {
    handle->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    handle->SetPivot({0.5f, 0.5f});
    handle->SetAnchoredPosition({0.0f, 0.0f});
  }
}

void Joystick::OnPhysicsStep() { OnInputChanged.Invoke(input); }

void Joystick::OnPointerDown(UIPointerEvent& eventData) {
  if (!holder.FreeFor(eventData, *this)) return;  // another finger has the stick
  holder.Take(eventData);
  Follow(eventData);
}

void Joystick::OnDrag(UIPointerEvent& eventData) {
  if (holder.HeldBy(eventData)) Follow(eventData);
}

void Joystick::OnPointerUp(UIPointerEvent& eventData) {
  if (!holder.FreeFor(eventData, *this)) return;  // a second finger lifting
  holder.Release();
  input = Vector2::zero();
  if (UIRect* h = handle.Get()) h->SetAnchoredPosition(Vector2::zero());
}

void Joystick::Follow(const UIPointerEvent& eventData) {
  // Without a canvas (reported at start) or a disc there is no scale to
  // measure the finger by.
  Canvas* c = canvas.Get();
  UIRect* disc = background.Get();
  if (!c || !disc) return;
  cam = nullptr;
  if (c->renderMode == RenderMode::ScreenSpaceCamera) cam = c->worldCamera.Get();
  const Vector2 centre = UIRectGeometry::WorldToScreenPoint(cam.Get(), disc->position());
  const Vector2 radius = disc->rect().size() * 0.5f;
  // The canvas's scale, and the disc's own where it is drawn larger than its
  // rectangle (large controls).
  float scale = c->scaleFactor();
  for (const Transform* t = disc->transform; t && t != c->transform; t = t->parent()) scale *= t->localScale().x;
  if (!(radius.x > 0.0f) || !(radius.y > 0.0f) || !(scale > 0.0f)) {
    if (!reportedFlatDisc_) {
      reportedFlatDisc_ = true;
      controls::ReportSetting(*this, kType, "background has no size; presses are ignored");
    }
    return;
  }

  Vector2 v = (eventData.position - centre) / (radius * scale);
  if (axisOptions == AxisOptions::Horizontal) v.y = 0.0f;
  if (axisOptions == AxisOptions::Vertical) v.x = 0.0f;

  const float m = v.magnitude();
  const Vector2 direction = m > 1e-5f ? v / m : Vector2::zero();
  if (m > deadZone) {
    if (m > 1.0f) v = direction;
  } else {
    v = Vector2::zero();
  }
  input = v;
  if (UIRect* h = handle.Get()) h->SetAnchoredPosition(input * radius * handleRange);
}

float Joystick::Horizontal() const { return snapX ? SnapFloat(input.x, AxisOptions::Horizontal) : input.x; }
float Joystick::Vertical() const { return snapY ? SnapFloat(input.y, AxisOptions::Vertical) : input.y; }

// Snaps one component to -1, 0 or 1. With both axes in use the stick's
// direction picks one of eight sectors: within 22.5° of straight up or down
// the horizontal read-out is 0, within 22.5° of straight sideways the
// vertical one is.
float Joystick::SnapFloat(float value, AxisOptions snapAxis) const {
  if (value == 0.0f) return 0.0f;
  const float sign = value > 0.0f ? 1.0f : -1.0f;
  if (axisOptions != AxisOptions::Both) return sign;
  const float angle = Vector2::Angle(input, Vector2::up());
  if (snapAxis == AxisOptions::Horizontal) return (angle < 22.5f || angle > 157.5f) ? 0.0f : sign;
  return (angle > 67.5f && angle < 112.5f) ? 0.0f : sign;
}
