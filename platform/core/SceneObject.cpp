/*
 * Creates, finds and switches scene objects through the Engine, which holds the objects and is
 * told when a component is attached or an active state may have changed.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Engine.h"

SceneObject::SceneObject() = default;
SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
  return Engine::Get().CreateObject(std::move(name), parent);
}

SceneObject* SceneObject::Find(std::string_view name) {
  for (auto& go : Engine::Get().objects())
    if (go && !go->destroyed_ && go->activeInHierarchy_ && go->name == name) return go.get();
  return nullptr;
}

int SceneObject::scene() const {
  // The root's scene_ decides, so a child reports the scene of whatever root it is under now.
  Transform* t = transform_;
  while (t->parent()) t = t->parent();
  return t->sceneObject->scene_;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->sceneObject = this;
  c->transform = transform_;
  components_.push_back(std::move(component));
  // The back pointers are set by now, so the engine gets a usable component.
  if (!destroyed_) Engine::Get().OnComponentAttached(c);
}

void SceneObject::SetActive(bool value) {
  if (activeSelf_ == value || destroyed_) return;
  activeSelf_ = value;
  Engine::Get().OnActiveChanged(this);
}

void SceneObject::OnParentChanged() {
  if (!destroyed_) Engine::Get().OnActiveChanged(this);
}

void SceneObject::RefreshActiveInHierarchy() {
  Transform* p = transform_->parent();
  // Reads the parent's cached flag, so parents must be refreshed before their children.
  activeInHierarchy_ = activeSelf_ && (!p || p->sceneObject->activeInHierarchy_);
}
