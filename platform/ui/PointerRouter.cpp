/*
 * Turns raw pointer events into handler calls on scene objects. Process sends each event to Down,
 * Move or Up; Down hit-tests the screen and records a Press under the pointer's id, and the later
 * events act on that record until Up removes it. Handlers may hide or destroy objects at any
 * point, so a Press holds references that Refresh reads again for each event, and CheckPresses
 * releases a press whose handlers have all become unusable. UIRaycastAll does the hit testing,
 * topmost first. Finished presses are kept as spare map nodes for reuse.
 */
#include "platform/ui/PointerRouter.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Report.h"
#include "platform/core/Time.h"
#include "platform/input/InputModule.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIModule.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIRectGeometry.h"

namespace {
// Enabled routers in the order they were enabled; the front one is current, and the next takes
// over when it is disabled.
std::vector<PointerRouter*>& Enabled() {
  static std::vector<PointerRouter*> list;
  return list;
}

// Appends the components of the object that implement H, disabled ones included; a null object
// adds nothing.
template <class H>
void Collect(SceneObject* go, std::vector<Ref<Component>>& out) {
  if (!go) return;
  for (auto& c : go->components())
    if (!c->IsDestroyed() && dynamic_cast<H*>(c.get())) out.emplace_back(c.get());
}

bool Usable(const Ref<Component>& ref) {
  Component* c = ref.Get();
  return c && c->isActiveAndEnabled();
}
}  // namespace

// Both loops run backwards through draw order, so the first result is the graphic drawn last, on
// top. A result's depth is its place in its own canvas's draw order, while index is its place
// among all the hits.
void UIRaycastAll(const Vector2& screenPosition, std::vector<RaycastResult>& results) {
  results.clear();
  // Scratch lists kept between calls (the hit test never re-enters itself).
  static std::vector<Canvas*> roots;
  static std::vector<Graphic*> graphics;
  Canvas::RootsInDrawOrder(roots);
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    Canvas* canvas = *it;
    Camera* cam = canvas->eventCamera();
    graphics.clear();
    canvas->GetGraphicsInDrawOrder(graphics);
    for (int depth = static_cast<int>(graphics.size()) - 1; depth >= 0; --depth) {
      Graphic* g = graphics[depth];
      if (!g->raycastTarget) continue;
      if (!g->Raycast(screenPosition, cam)) continue;
      Vector3 world;
      UIRectGeometry::ScreenPointToWorldPointInRectangle(g->uiRect(), screenPosition, cam, world);
      RaycastResult r;
      r.sceneObject = g->sceneObject;
      r.graphic = g;
      r.canvas = canvas;
      r.eventCamera = cam;
      // Without a camera the distance is taken from a point 100 units in front of the screen
      // plane, so a hit at z = 0 is 100 away.
      const Vector3 from = cam ? cam->transform->position() : Vector3{screenPosition.x, screenPosition.y, -100.0f};
      r.distance = Vector3::Distance(from, world);
      r.screenPosition = screenPosition;
      r.worldPosition = world;
      r.depth = depth;
      r.sortingOrder = canvas->sortingOrder;
      r.index = static_cast<int>(results.size());
      results.push_back(r);
    }
  }
}

PointerRouter::~PointerRouter() { std::erase(Enabled(), this); }

PointerRouter* PointerRouter::current() {
  auto& list = Enabled();
  return list.empty() ? nullptr : list.front();
}

void PointerRouter::OnCreate() { Engine::Get().Module<UIModule>(); }

void PointerRouter::OnEnabled() {
  auto& list = Enabled();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  if (list.size() > 1 && list.front() != this)
    Report::Warning("There are " + std::to_string(list.size()) + " event systems; only '" +
                    list.front()->sceneObject->name + "' routes pointer events");
}

// Held presses are released first, so their handlers still hear that the pointer is up before this
// router leaves the list.
void PointerRouter::OnDisabled() {
  ReleaseAll();
  std::erase(Enabled(), this);
}

void PointerRouter::RaycastAll(const UIPointerEvent& eventData, std::vector<RaycastResult>& results) const {
  UIRaycastAll(eventData.position, results);
}

// A held pointer is tested at the last position routed for it, otherwise at the one the input
// module reports. An unknown id is over nothing.
bool PointerRouter::IsPointerOverSceneObject(int pointerId) const {
  Vector2 position;
  if (auto it = presses_.find(pointerId); it != presses_.end()) {
    position = it->second.data.position;
  } else if (const InputModule::Pointer* p = InputModule::Get().pointer(pointerId)) {
    position = p->position;
  } else {
    return false;
  }
  UIRaycastAll(position, hits_);
  return !hits_.empty();
}

const UIPointerEvent* PointerRouter::GetUIPointerEvent(int pointerId) const {
  auto it = presses_.find(pointerId);
  return it == presses_.end() ? nullptr : &it->second.data;
}

RaycastResult PointerRouter::TopHit(const Vector2& position) const {
  UIRaycastAll(position, hits_);
  return hits_.empty() ? RaycastResult{} : hits_.front();
}

void PointerRouter::Process(const std::vector<PointerEvent>& events) {
  CheckPresses();
  for (const PointerEvent& e : events) {
    switch (e.action) {
      case PointerAction::Down: Down(e.pointerId, e.position); break;
      case PointerAction::Move: Move(e.pointerId, e.position); break;
      case PointerAction::Up: Up(e.pointerId, e.position); break;
    }
    // A handler may have hidden or destroyed what another pointer holds.
    CheckPresses();
  }
}

// Rebuilds the raw pointers in the event data from the references, so objects destroyed since the
// last event read as null. It must run before a stored press's data reaches a handler again; the
// hit results are cleared here and filled in by the caller.
void PointerRouter::Refresh(Press& p) {
  UIPointerEvent& d = p.data;
  d.pointerRouter = this;
  d.pointerPress = p.press.Get();
  d.rawPointerPress = p.rawPress.Get();
  d.pointerDrag = p.drag.Get();
  d.pressEventCamera = p.pressCamera.Get();
  d.pointerCurrentRaycast = {};
  d.pointerPressRaycast = {};  // its raw pointers may be stale by now
  d.pointerEnter = nullptr;
  d.enterEventCamera = nullptr;
}

// A spare node is given the new id while it is outside the map, the only time a key may change. It
// still carries its last press, so each field is reset; clearing the vectors keeps their capacity.
// The id must not be in the map already, which Down ensures.
PointerRouter::Press& PointerRouter::StartPress(int id) {
  if (sparePresses_.empty()) return presses_[id];
  Presses::node_type node = std::move(sparePresses_.back());
  sparePresses_.pop_back();
  node.key() = id;
  Press& p = node.mapped();
  p.data = UIPointerEvent();
  p.press.Reset();
  p.rawPress.Reset();
  p.drag.Reset();
  p.pressCamera.Reset();
  p.watched.clear();
  p.upHandlers.clear();
  p.endHandlers.clear();
  p.lost = false;
  return presses_.insert(std::move(node)).position->second;
}

// Extracting an id that is not in the map yields an empty node, which is dropped here.
void PointerRouter::Retire(Presses::node_type node) {
  if (node) sparePresses_.push_back(std::move(node));
}

void PointerRouter::Down(int id, const Vector2& position) {
  // A second down without an up in between ends the old press first, so its handlers are not left
  // waiting.
  if (auto it = presses_.find(id); it != presses_.end()) {
    Release(it->second);
    Retire(presses_.extract(id));
  }
  Press& p = StartPress(id);
  UIPointerEvent& d = p.data;
  d = UIPointerEvent(this);
  d.pointerId = id;
  d.position = d.pressPosition = position;
  d.eligibleForClick = true;
  d.pointerCurrentRaycast = d.pointerPressRaycast = TopHit(position);
  SceneObject* hit = d.pointerCurrentRaycast.sceneObject;
  d.pointerEnter = hit;
  d.pressEventCamera = d.enterEventCamera = d.pointerCurrentRaycast.eventCamera;
  p.pressCamera = d.pressEventCamera;

  SceneObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  // When nothing takes the press itself, the nearest click handler is recorded instead, so an
  // element that handles only clicks can still be clicked.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  d.pointerPress = pressed;
  d.rawPointerPress = hit;
  d.clickCount = 1;
  d.clickTime = Time::unscaledTime();
  d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  if (d.pointerDrag)
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        d.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });

  p.press = d.pointerPress;
  p.rawPress = hit;
  p.drag = d.pointerDrag;
  // The press counts as lost once none of the watched components is usable. The up and end lists
  // are collected now because Release calls them directly, even on components disabled by then.
  Collect<IUIEventHandler>(d.pointerPress, p.watched);
  // Skipped when one object takes both press and drag, which would list its components twice.
  if (d.pointerDrag != d.pointerPress) Collect<IUIEventHandler>(d.pointerDrag, p.watched);
  Collect<IPointerUpHandler>(d.pointerPress, p.upHandlers);
  Collect<IEndDragHandler>(d.pointerDrag, p.endHandlers);
}

void PointerRouter::Move(int id, const Vector2& position) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return;  // hovering: nothing to route
  Press& p = it->second;
  Refresh(p);
  UIPointerEvent& d = p.data;
  // The delta is measured from the previous event, not from the press.
  d.delta = position - d.position;
  d.position = position;
  // A lost press still tracks its position but reaches no handler.
  if (p.lost) return;
  d.pointerCurrentRaycast = TopHit(position);
  d.pointerEnter = d.pointerCurrentRaycast.sceneObject;
  d.enterEventCamera = d.pointerCurrentRaycast.eventCamera;
  SceneObject* drag = d.pointerDrag;
  if (!drag || !d.IsPointerMoving()) return;
  if (!d.dragging) {
    const float threshold = static_cast<float>(pixelDragThreshold);
    // Compares squared lengths to avoid a root. With a threshold of 10, a move of (6, 8) gives
    // 100, which is not below 100, so the drag begins.
    if (d.useDragThreshold && (d.pressPosition - d.position).sqrMagnitude() < threshold * threshold) return;
    ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    // Set after OnBeginDrag, so that handler still sees dragging as false. From then on the
    // threshold is no longer checked, even if the pointer returns to where it started.
    d.dragging = true;
  }
  if (d.pointerPress != drag) {
    // Dragging something other than what took the press (a list behind a
    // button): the press ends here and cannot become a click.
    if (d.pointerPress)
      ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    d.eligibleForClick = false;
    d.pointerPress = d.rawPointerPress = nullptr;
    p.press.Reset();
    p.rawPress.Reset();
    p.upHandlers.clear();
  }
  ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

// Handlers are told in a fixed order: up, then click, then end of drag. A lost press skips all
// three, having been told in Release, and is only removed.
void PointerRouter::Up(int id, const Vector2& position) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return;
  Press& p = it->second;
  Refresh(p);
  UIPointerEvent& d = p.data;
  d.delta = position - d.position;
  d.position = position;
  if (!p.lost) {
    d.pointerCurrentRaycast = TopHit(position);
    d.pointerEnter = d.pointerCurrentRaycast.sceneObject;
    d.enterEventCamera = d.pointerCurrentRaycast.eventCamera;
    SceneObject* pressed = d.pointerPress;
    if (pressed) ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    SceneObject* clickTarget =
        ExecuteEvents::GetEventHandler<IPointerClickHandler>(d.pointerCurrentRaycast.sceneObject);
    // It is a click only if the object handling clicks under the release point is the one pressed;
    // sliding off a button before letting go gives the up but no click.
    if (pressed && pressed == clickTarget && d.eligibleForClick)
      ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.pointerDrag && d.dragging)
      ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  }
  Retire(presses_.extract(id));
}

// Ends a press early: up and end-of-drag handlers are told, and no click can follow. The lost flag
// is set before any handler runs, so a press is released at most once. The entry stays in the map
// until the pointer goes up, its id is pressed again or the router is disabled.
void PointerRouter::Release(Press& p) {
  if (p.lost) return;
  p.lost = true;
  Refresh(p);
  UIPointerEvent& d = p.data;
  d.eligibleForClick = false;
  // Told even when disabled: the finger is gone for them either way.
  for (auto& ref : p.upHandlers)
    if (Component* c = ref.Get(); c && !c->IsDestroyed())
      if (auto* h = dynamic_cast<IPointerUpHandler*>(c)) h->OnPointerUp(d);
  if (d.dragging)
    for (auto& ref : p.endHandlers)
      if (Component* c = ref.Get(); c && !c->IsDestroyed())
        if (auto* h = dynamic_cast<IEndDragHandler*>(c)) h->OnEndDrag(d);
  d.dragging = false;
  p.press.Reset();
  p.rawPress.Reset();
  p.drag.Reset();
  p.upHandlers.clear();
  p.endHandlers.clear();
  p.watched.clear();
  d.pointerPress = d.rawPointerPress = d.pointerDrag = nullptr;
}

// A press on something without handlers has nothing to watch and is left alone. One usable
// component is enough to keep a press alive.
void PointerRouter::CheckPresses() {
  for (auto& [id, p] : presses_) {
    if (p.lost || p.watched.empty()) continue;
    if (std::none_of(p.watched.begin(), p.watched.end(), Usable)) Release(p);
  }
}

// Handlers are told in a first pass while the entries are still in the map; only then are the
// nodes moved to the spare list.
void PointerRouter::ReleaseAll() {
  for (auto& [id, p] : presses_) Release(p);
  while (!presses_.empty()) Retire(presses_.extract(presses_.begin()));
}
