/*
 * Turns a left-button click, or a direct Press call, into one onClick invocation while
 * interactable.
 */
#include "platform/ui/Button.h"

#include "platform/ui/UIPointerEvent.h"

void Button::OnPointerClick(UIPointerEvent& eventData) {
  if (eventData.button != UIPointerEvent::InputButton::Left) return;
  Press();
}

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}
