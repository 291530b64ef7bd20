/*
 * Keeps the ids of the pointers holding the control and works out the graphic's tint from that
 * list and the interactable flag. A press adds its id and a release removes it; clearing the flag
 * or disabling the component empties the list.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/ui/UIPointerEvent.h"

void Selectable::OnCreate() {
  if (!targetGraphic) targetGraphic = sceneObject->GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  if (!value) pressedBy_.clear();
  ApplyTint();
}

bool Selectable::IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

void Selectable::ApplyTint() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  // Not interactable takes precedence over pressed.
  Color c = !interactable_ ? colors.disabledColor : isPressed() ? colors.pressedColor : colors.normalColor;
  g->SetTint(c * colors.colorMultiplier);
}

void Selectable::OnPointerDown(UIPointerEvent& eventData) {
  if (eventData.button != UIPointerEvent::InputButton::Left || !IsInteractable()) return;
  if (std::find(pressedBy_.begin(), pressedBy_.end(), eventData.pointerId) == pressedBy_.end())
    pressedBy_.push_back(eventData.pointerId);
  ApplyTint();
}

void Selectable::OnPointerUp(UIPointerEvent& eventData) {
  std::erase(pressedBy_, eventData.pointerId);
  // A release can reach a disabled control; tinting then would overwrite the white set by
  // OnDisabled.
  if (isActiveAndEnabled()) ApplyTint();
}

void Selectable::OnEnabled() { ApplyTint(); }

void Selectable::OnDisabled() {
  pressedBy_.clear();
  // A switched-off control shows its plain colours.
  if (Graphic* g = targetGraphic.Get()) g->SetTint(Color::white());
}
