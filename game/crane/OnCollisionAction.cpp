#include "game/crane/OnCollisionAction.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collision.h"

void OnCollisionAction::OnContactBegin(const Collision& collision) {
  // Physics reports to disabled components too; a disabled action stays quiet.
  if (!enabled()) return;
  // The other party is its body's object when it has one, else its collider's.
  if (collision.sceneObject && collision.sceneObject->layer == targetLayer) OnCollisionEnterEvent.Invoke();
}
