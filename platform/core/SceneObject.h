/*
 * Keeps an object's components in attach order and answers type queries over them with
 * dynamic_cast, so asking for a base class finds derived components too. AddComponent prepares a
 * component and Attach then stores it and tells the engine. Searches go down through the
 * transform's children or up through its parents. The Component templates at the end forward to
 * the owning object and need its full definition.
 */
#pragma once
// A scene object: a name, a layer, active flags, a transform and the
// components it owns. Objects are created through SceneObject::Create and
// owned by the engine; they die with their scene or by Object::Destroy.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

class SceneObject : public Object {
 public:
  // Creates an object in the active scene, optionally under a parent.
  static SceneObject* Create(std::string name = "SceneObject", Transform* parent = nullptr);
  // The first live, active object with this name (roots and children).
  static SceneObject* Find(std::string_view name);

  ~SceneObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform* transform() const { return transform_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  bool IsDestroyed() const { return destroyed_; }
  // Build index of the scene the object belongs to; -1 when kept alive
  // across loads.
  int scene() const;

  // Runs init before Attach, so the fields it sets are in place when the engine hears of the
  // component. The sceneObject and transform pointers are filled in by Attach, after init.
  template <class T, class Init>
  T* AddComponent(Init&& init) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>();
    T* c = owned.get();
    // Worked out here because the concrete type is known only here; Attach sees a plain Component.
    c->phases = OverriddenPhases<T>();
    init(*c);
    Attach(std::move(owned));
    return c;
  }
  template <class T>
  T* AddComponent() {
    return AddComponent<T>([](T&) {});
  }

  // Returns the first match in attach order; a component marked destroyed may still be in the list
  // and is passed over.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
  }
  // Appends without clearing out, which lets GetComponentsInChildren gather a whole subtree into
  // one vector.
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // Depth first: this object, then each child with its whole subtree. Unless includeInactive is
  // set, an inactive object ends the search for everything below it.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->sceneObject->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* child : transform_->children()) child->sceneObject->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // Starts with this object itself and ignores active flags on the way up.
  template <class T>
  T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (T* c = t->sceneObject->GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Object;
  SceneObject();
  void Attach(std::unique_ptr<Component> component);
  void OnParentChanged();
  void RefreshActiveInHierarchy();

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  // Cached result of activeSelf_ combined with the parent's own cached flag: an object with
  // activeSelf_ true under an inactive parent reads false here once refreshed.
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  int scene_ = 0;
};

template <class T>
T* Component::GetComponent() const {
  return sceneObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return sceneObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return sceneObject->GetComponentInParent<T>();
}
