#include "game/crane/OnTriggerAction.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void OnTriggerAction::OnTriggerEnter(Collider* other) {
  // Physics reports to disabled components too; entries while disabled are
  // dropped, not saved for later.
  if (!enabled()) return;
  if (other && other->gameObject->layer == targetLayer) OnTriggerEnterEvent.Invoke();
}
