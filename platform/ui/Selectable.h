#pragma once
// Base of the controls that react to presses: the interactable flag and a
// colour tint of the target graphic for the normal, pressed and disabled
// states. Tints apply at once (no fade).
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"

struct ColorBlock {
  Color normalColor = Color::white();
  Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
  float colorMultiplier = 1.0f;
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  Selectable() { pressedBy_.reserve(4); }  // presses make no allocation
  // The graphic tinted by the state; the object's own graphic when unset.
  Ref<Graphic> targetGraphic;
  ColorBlock colors;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // Interactable, enabled and active.
  bool IsInteractable() const;
  // Held down by at least one pointer.
  bool isPressed() const { return !pressedBy_.empty(); }

  void OnPointerDown(UIPointerEvent& eventData) override;
  void OnPointerUp(UIPointerEvent& eventData) override;

  void OnCreate() override;
  void OnEnabled() override;
  void OnDisabled() override;

 protected:
  void ApplyTint();

 private:
  bool interactable_ = true;
  // The pointers pressing it (a few at most), in a list that keeps its room.
  std::vector<int> pressedBy_;
};
