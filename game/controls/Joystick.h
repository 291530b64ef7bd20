#pragma once
// The on-screen thumb-stick: a background disc and a handle. While the
// finger presses or drags it, the pointer's offset from the disc's centre,
// in units of the disc's radius, becomes the input vector (length at most
// 1, lengths up to deadZone count as none, one axis dropped when
// axisOptions says so) and the handle follows it within handleRange of the
// radius. Release returns both to zero. Every physics step the input goes
// to OnInputChanged, touched or not.
#include "game/controls/ControlSupport.h"
#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector2.h"
#include "platform/ui/EventHandlers.h"

class Camera;
class Canvas;
class UIRect;

enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };

class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  // Every physics step, with input (never snapped).
  Callback<Vector2> OnInputChanged;

  // How far the handle travels, as a fraction of the disc's radius.
  float handleRange = 1.0f;
  // Input lengths up to this count as no input.
  float deadZone = 0.0f;
  AxisOptions axisOptions = AxisOptions::Both;
  // Snap the read-outs below (not the callback) to -1, 0 or 1.
  bool snapX = false;
  bool snapY = false;

  // Scene settings: the disc and the thumb.
  Ref<UIRect> background;
  Ref<UIRect> handle;

  // The read-outs: input per axis (snapped when asked) and as a vector.
  float Horizontal() const;
  float Vertical() const;
  Vector2 Direction() const { return {Horizontal(), Vertical()}; }
  const Vector2& Input() const { return input; }

  void OnPointerDown(UIPointerEvent& eventData) override;
  void OnDrag(UIPointerEvent& eventData) override;
  void OnPointerUp(UIPointerEvent& eventData) override;

  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 protected:
  // Found before the first frame.
  Ref<UIRect> baseRect;
  Ref<Canvas> canvas;
  // The camera the disc is seen through during a drag, or none.
  Ref<Camera> cam;
  Vector2 input;

 private:
  void Follow(const UIPointerEvent& eventData);
  float SnapFloat(float value, AxisOptions snapAxis) const;

  PointerHolder holder;
  bool reportedFlatDisc_ = false;
};

// The widget in a fixed place on the screen: the behaviour above as it is.
class FixedJoystick : public Joystick {};
