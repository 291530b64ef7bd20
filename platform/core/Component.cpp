/*
 * Passes component and object requests on to the engine and the routines, checking for null or
 * unchanged input first.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

Component::Component() = default;
Component::~Component() = default;

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // The flag is already updated when the engine hears of it. A component without an object just
  // remembers the value.
  if (sceneObject && !destroyed_) Engine::Get().OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && sceneObject && sceneObject->activeInHierarchy();
}

// Needs a component that is attached to an object.
const std::string& Component::name() const { return sceneObject->name; }

RoutineHandle Component::StartRoutine(Routine routine) { return Routines::Start(this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { Routines::Stop(handle); }
void Component::StopAllRoutines() { Routines::StopAll(this); }

void Object::Destroy(SceneObject* sceneObject) {
  if (sceneObject) Engine::Get().MarkDestroyed(sceneObject);
}
void Object::Destroy(Component* component) {
  if (component) Engine::Get().MarkDestroyed(component);
}
void Object::Destroy(SceneObject* sceneObject, float delaySeconds) {
  if (!sceneObject) return;
  // A zero or negative delay acts like the plain Destroy.
  if (delaySeconds <= 0)
    Engine::Get().MarkDestroyed(sceneObject);
  else
    Engine::Get().DestroyAfter(sceneObject, delaySeconds);
}
void Object::KeepAcrossLoads(SceneObject* sceneObject) {
  if (!sceneObject) return;
  // Climbs to the topmost parent and marks that one, so passing a child marks its root.
  Transform* t = sceneObject->transform();
  while (t->parent()) t = t->parent();
  t->sceneObject->scene_ = -1;
}
