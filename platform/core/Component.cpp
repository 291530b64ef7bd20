/*
 * Forwards component and object requests to the engine and the routine scheduler, which do the
 * work; little is decided here beyond null checks and early returns.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

Component::Component() = default;
Component::~Component() = default;

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Without an object the flag is just recorded; otherwise the engine decides whether OnEnable or
  // OnDisable is due.
  if (gameObject && !destroyed_) Engine::Get().OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject && gameObject->activeInHierarchy();
}

const std::string& Component::name() const { return gameObject->name; }

RoutineHandle Component::StartCoroutine(Routine routine) { return Routines::Start(this, std::move(routine)); }
void Component::StopCoroutine(RoutineHandle handle) { Routines::Stop(handle); }
void Component::StopAllCoroutines() { Routines::StopAll(this); }

void Object::Destroy(GameObject* gameObject) {
  if (gameObject) Engine::Get().MarkDestroyed(gameObject);
}
void Object::Destroy(Component* component) {
  if (component) Engine::Get().MarkDestroyed(component);
}
void Object::Destroy(GameObject* gameObject, float delaySeconds) {
  if (!gameObject) return;
  // Even with no delay the object is marked at once, while freeing it may wait until the end of
  // the frame.
  if (delaySeconds <= 0)
    Engine::Get().MarkDestroyed(gameObject);
  else
    Engine::Get().DestroyAfter(gameObject, delaySeconds);
}
void Object::DontDestroyOnLoad(GameObject* gameObject) {
  if (!gameObject) return;
  // Scene unloading checks the mark on root objects alone, so the root is marked and its whole
  // tree survives.
  Transform* t = gameObject->transform();
  while (t->parent()) t = t->parent();
  t->gameObject->scene_ = -1;
}
