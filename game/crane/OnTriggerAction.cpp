#include "game/crane/OnTriggerAction.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

void OnTriggerAction::OnTriggerEntered(Collider* other) {
  // Physics reports to disabled components too; entries while disabled are
  // dropped, not saved for later.
  if (!enabled()) return;
  if (other && other->sceneObject->layer == targetLayer) OnTriggerEnterEvent.Invoke();
}
