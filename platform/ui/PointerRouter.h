#pragma once
// Routes pointer events to UI elements and answers the UI hit test.
//
// Each pointer id is routed on its own. A press goes to the element under
// the pointer: its down handlers are called (on the element hit, or the
// nearest parent with one). Drags and the release then go to the element
// that took the press, wherever the pointer is by then; a release over the
// same element that took the press is also a click. Drags start once the
// pointer has moved pixelDragThreshold pixels from the press.
//
// A press is let go when every handler component of the pressed element
// becomes unusable (object hidden, component disabled, object destroyed):
// the handlers that still exist get OnPointerUp (and OnEndDrag when a drag
// was running) once, even though they are disabled, so a control always
// learns that its finger is gone; nothing else of that pointer reaches them
// until it is lifted and pressed again. Destroyed handlers get nothing.
//
// The first enabled event system is current(); without one no pointer
// events are routed (the UI module logs that once when a press hits UI).
#include <map>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIPointerEvent.h"

class Camera;
struct PointerEvent;

namespace ExecuteEvents {
// Whether the object has an active, enabled component implementing H.
template <class H>
bool CanHandle(const SceneObject* go) {
  if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return false;
  for (auto& c : go->components())
    if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
  return false;
}
// The object itself or its nearest parent that can handle H.
template <class H>
SceneObject* GetEventHandler(SceneObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (CanHandle<H>(t->sceneObject)) return t->sceneObject;
  return nullptr;
}
// Calls fn on every active, enabled H of the object; true when any was called.
// The handlers are listed first (a handler may add or destroy components);
// the usual few fit on the stack, so routing an event allocates nothing.
template <class H, class Fn>
bool Execute(SceneObject* go, Fn&& fn) {
  if (!go || go->IsDestroyed()) return false;
  constexpr size_t kOnStack = 8;
  Ref<Component> first[kOnStack];
  std::vector<Ref<Component>> more;
  size_t count = 0;
  for (auto& c : go->components()) {
    if (!dynamic_cast<H*>(c.get())) continue;
    if (count < kOnStack)
      first[count] = c.get();
    else
      more.emplace_back(c.get());
    ++count;
  }
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    Component* c = (i < kOnStack ? first[i] : more[i - kOnStack]).Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    fn(*dynamic_cast<H*>(c));
    any = true;
  }
  return any;
}
// Execute on the first object from go upwards that can handle H; returns it.
template <class H, class Fn>
SceneObject* ExecuteHierarchy(SceneObject* go, Fn&& fn) {
  SceneObject* target = GetEventHandler<H>(go);
  if (target) Execute<H>(target, fn);
  return target;
}
}  // namespace ExecuteEvents

// The UI hit test without an event system: every active, enabled graphic
// with raycastTarget under the screen point, topmost first.
void UIRaycastAll(const Vector2& screenPosition, std::vector<RaycastResult>& results);

class PointerRouter : public Component {
 public:
  PointerRouter() = default;
  ~PointerRouter() override;

  static PointerRouter* current();

  int pixelDragThreshold = 10;

  // Fills results (cleared first) with every UI element under the event's
  // position, topmost first.
  void RaycastAll(const UIPointerEvent& eventData, std::vector<RaycastResult>& results) const;
  // Whether a UI element lies under that pointer's current position.
  bool IsPointerOverSceneObject(int pointerId = 0) const;

  // Routes one frame's pointer events in order (the UI module calls this
  // before OnFrame).
  void Process(const std::vector<PointerEvent>& events);
  // The live event of a pressed pointer, or nullptr.
  const UIPointerEvent* GetUIPointerEvent(int pointerId) const;
  // Lets every press go as described above (the event system going away).
  void ReleaseAll();

  void OnCreate() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  struct Press {
    UIPointerEvent data;
    Ref<SceneObject> press, rawPress, drag;
    Ref<Camera> pressCamera;
    std::vector<Ref<Component>> watched;      // handler components of the pressed and dragged objects
    std::vector<Ref<Component>> upHandlers;   // of the pressed object
    std::vector<Ref<Component>> endHandlers;  // end-drag handlers of the dragged object
    bool lost = false;
  };
  using Presses = std::map<int, Press>;
  void Down(int id, const Vector2& position);
  void Move(int id, const Vector2& position);
  void Up(int id, const Vector2& position);
  void Refresh(Press& p);
  void CheckPresses();
  void Release(Press& p);
  RaycastResult TopHit(const Vector2& position) const;
  // A fresh press for the pointer (none must be held), made from a spare
  // one when there is one; Retire keeps a finished press as a spare.
  Press& StartPress(int id);
  void Retire(Presses::node_type node);

  Presses presses_;
  // Finished presses, kept with their lists' memory so that pressing again
  // allocates nothing.
  std::vector<Presses::node_type> sparePresses_;
  mutable std::vector<RaycastResult> hits_;  // the hit test's list, kept between calls
};
