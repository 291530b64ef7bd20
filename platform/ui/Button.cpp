/*
 * Turns left-button clicks, and direct Press calls, into onClick while the button is interactable.
 */
#include "platform/ui/Button.h"

#include "platform/ui/PointerEventData.h"

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}
