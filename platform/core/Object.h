#pragma once
// Base of everything the engine owns (scene objects and components), and the
// checked weak reference to them. A reference is a pointer plus the slot and
// generation of the object's handle: once the object is gone the generation
// moves on and the reference tests false instead of dangling.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class SceneObject;

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t HandleIndex() const { return handleIndex_; }
  uint32_t HandleGeneration() const { return handleGeneration_; }
  // An id unique for the whole run (never reused).
  uint64_t GetInstanceID() const { return instanceId_; }

  // Destruction is deferred to the end of the frame; the object stops
  // receiving engine calls at once.
  static void Destroy(SceneObject* sceneObject);
  static void Destroy(class Component* component);
  static void Destroy(SceneObject* sceneObject, float delaySeconds);
  // Keeps the root of the object alive across scene loads.
  static void KeepAcrossLoads(SceneObject* sceneObject);

  // True when the handle slot still names this exact object.
  static bool IsLive(const Object* object, uint32_t index, uint32_t generation);

 private:
  uint32_t handleIndex_;
  uint32_t handleGeneration_;
  uint64_t instanceId_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { Reset(object); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }
  Ref(const Ref&) = default;
  Ref& operator=(const Ref&) = default;

  void Reset(T* object = nullptr) {
    ptr_ = object;
    base_ = object;
    if (object) {
      index_ = base_->HandleIndex();
      generation_ = base_->HandleGeneration();
    } else {
      index_ = generation_ = 0;
    }
  }

  // Works where T is only declared: the check goes through the base pointer
  // kept when the reference was made.
  T* Get() const { return (base_ && Object::IsLive(base_, index_, generation_)) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }

 private:
  T* ptr_ = nullptr;
  const Object* base_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};
