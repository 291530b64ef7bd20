/*
 * Changes an object's own state first, then hands the consequences to the engine, which creates
 * objects and reacts to attached components and active changes. Once destroyed_ is set, those
 * notifications stop.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return Engine::Get().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) {
  for (auto& go : Engine::Get().objects())
    if (go && !go->destroyed_ && go->activeInHierarchy_ && go->name == name) return go.get();
  return nullptr;
}

int GameObject::scene() const {
  // The root's scene_ answers for the whole tree; a child's own value is not consulted.
  Transform* t = transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject->scene_;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject = this;
  c->transform = transform_;
  components_.push_back(std::move(component));
  // Runs last, so the engine receives a component whose owner and transform are already set.
  if (!destroyed_) Engine::Get().OnComponentAttached(c);
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value || destroyed_) return;
  activeSelf_ = value;
  Engine::Get().OnActiveChanged(this);
}

void GameObject::OnParentChanged() {
  if (!destroyed_) Engine::Get().OnActiveChanged(this);
}

void GameObject::RefreshActiveInHierarchy() {
  Transform* p = transform_->parent();
  // Uses the parent's cached flag, so refresh parents before their children.
  activeInHierarchy_ = activeSelf_ && (!p || p->gameObject->activeInHierarchy_);
}
