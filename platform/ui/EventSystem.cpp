/*
 * Hit-tests the UI and routes pointer events to the handlers under them. Process feeds each event
 * to Down, Move or Up, which share one Press record per pointer. Objects are held there as Refs,
 * and Refresh turns them back into raw pointers before later handlers see the event data. When no
 * watched component of a press is usable any more, Release ends it early and marks it lost; the
 * record then stays to absorb the pointer's remaining events. Finished records are kept as map
 * nodes for reuse.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Report.h"
#include "platform/core/Time.h"
#include "platform/input/InputModule.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UIModule.h"

namespace {
std::vector<EventSystem*>& Enabled() {
  static std::vector<EventSystem*> list;
  return list;
}

template <class H>
void Collect(GameObject* go, std::vector<Ref<Component>>& out) {
  if (!go) return;
  for (auto& c : go->components())
    if (!c->IsDestroyed() && dynamic_cast<H*>(c.get())) out.emplace_back(c.get());
}

bool Usable(const Ref<Component>& ref) {
  Component* c = ref.Get();
  return c && c->isActiveAndEnabled();
}
}  // namespace

// Results run front to back, since canvases and their graphics are both walked in reverse draw
// order; the first entry is the topmost hit, and distance never reorders them.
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
      RectTransformUtility::ScreenPointToWorldPointInRectangle(g->rectTransform(), screenPosition, cam, world);
      RaycastResult r;
      r.gameObject = g->gameObject;
      r.graphic = g;
      r.canvas = canvas;
      r.eventCamera = cam;
      // An overlay has no camera, so distance is measured from 100 units before the z = 0 plane: a
      // hit at z = 0 straight under the pointer gets 100.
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

EventSystem::~EventSystem() { std::erase(Enabled(), this); }

EventSystem* EventSystem::current() {
  auto& list = Enabled();
  return list.empty() ? nullptr : list.front();
}

void EventSystem::Awake() { Engine::Get().Module<UIModule>(); }

void EventSystem::OnEnable() {
  auto& list = Enabled();
  // The earliest enabled system stays at the front and is the current one; a repeated enable must
  // not add it twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  if (list.size() > 1 && list.front() != this)
    Report::Warning("There are " + std::to_string(list.size()) + " event systems; only '" +
                      list.front()->gameObject->name + "' routes pointer events");
}

void EventSystem::OnDisable() {
  // Handlers are told while this system is still listed, so its removal cannot change current()
  // under them.
  ReleaseAll();
  std::erase(Enabled(), this);
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
  UIRaycastAll(eventData.position, results);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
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

const PointerEventData* EventSystem::GetPointerEventData(int pointerId) const {
  auto it = presses_.find(pointerId);
  return it == presses_.end() ? nullptr : &it->second.data;
}

RaycastResult EventSystem::TopHit(const Vector2& position) const {
  UIRaycastAll(position, hits_);
  return hits_.empty() ? RaycastResult{} : hits_.front();
}

void EventSystem::Process(const std::vector<PointerEvent>& events) {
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

// The stored pointers may have died between events, so they are read again from the Refs.
// Position, dragging and click eligibility are kept; the hit results are cleared, and
// pointerPressRaycast is not refilled after the down.
void EventSystem::Refresh(Press& p) {
  PointerEventData& d = p.data;
  d.eventSystem = this;
  d.pointerPress = p.press.Get();
  d.rawPointerPress = p.rawPress.Get();
  d.pointerDrag = p.drag.Get();
  d.pressEventCamera = p.pressCamera.Get();
  d.pointerCurrentRaycast = {};
  d.pointerPressRaycast = {};  // its raw pointers may be stale by now
  d.pointerEnter = nullptr;
  d.enterEventCamera = nullptr;
}

// The id must not be in presses_ already: insert would then refuse the node and return the old
// record. A reused node is reset field by field; its cleared vectors keep their capacity, so
// repeated presses need not allocate.
EventSystem::Press& EventSystem::StartPress(int id) {
  if (sparePresses_.empty()) return presses_[id];
  Presses::node_type node = std::move(sparePresses_.back());
  sparePresses_.pop_back();
  node.key() = id;
  Press& p = node.mapped();
  p.data = PointerEventData();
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

void EventSystem::Retire(Presses::node_type node) {
  // Empty when the press is already gone, as when a handler disabled the system and ReleaseAll
  // took it. A stored node keeps its address, so a reference the caller still holds stays valid.
  if (node) sparePresses_.push_back(std::move(node));
}

void EventSystem::Down(int id, const Vector2& position) {
  if (auto it = presses_.find(id); it != presses_.end()) {
    Release(it->second);
    Retire(presses_.extract(id));
  }
  Press& p = StartPress(id);
  PointerEventData& d = p.data;
  d = PointerEventData(this);
  d.pointerId = id;
  d.position = d.pressPosition = position;
  d.eligibleForClick = true;
  d.pointerCurrentRaycast = d.pointerPressRaycast = TopHit(position);
  GameObject* hit = d.pointerCurrentRaycast.gameObject;
  d.pointerEnter = hit;
  d.pressEventCamera = d.enterEventCamera = d.pointerCurrentRaycast.eventCamera;
  p.pressCamera = d.pressEventCamera;

  GameObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  // An element that takes clicks but not downs becomes the pressed one, or Up could never click
  // it.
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
  // These decide when the press is lost. With no press or drag object the list stays empty and
  // CheckPresses leaves the press alone.
  Collect<IEventSystemHandler>(d.pointerPress, p.watched);
  if (d.pointerDrag != d.pointerPress) Collect<IEventSystemHandler>(d.pointerDrag, p.watched);
  // Kept from the down because Release must reach these components even after they are disabled.
  Collect<IPointerUpHandler>(d.pointerPress, p.upHandlers);
  Collect<IEndDragHandler>(d.pointerDrag, p.endHandlers);
}

void EventSystem::Move(int id, const Vector2& position) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return;  // hovering: nothing to route
  Press& p = it->second;
  Refresh(p);
  PointerEventData& d = p.data;
  d.delta = position - d.position;
  d.position = position;
  // A lost press keeps its position current for GetPointerEventData but reaches no handler.
  if (p.lost) return;
  d.pointerCurrentRaycast = TopHit(position);
  d.pointerEnter = d.pointerCurrentRaycast.gameObject;
  d.enterEventCamera = d.pointerCurrentRaycast.eventCamera;
  GameObject* drag = d.pointerDrag;
  if (!drag || !d.IsPointerMoving()) return;
  if (!d.dragging) {
    const float threshold = static_cast<float>(pixelDragThreshold);
    // Compared as squares: with a threshold of 10, a move of (6, 7) gives 85 < 100 and waits,
    // while (6, 8) gives 100 and starts the drag.
    if (d.useDragThreshold && (d.pressPosition - d.position).sqrMagnitude() < threshold * threshold) return;
    ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    // Set after the call, so OnBeginDrag still sees dragging as false; OnDrag follows in the same
    // move.
    d.dragging = true;
  }
  if (d.pointerPress != drag) {
    // Dragging something other than what took the press (a list behind a
    // button): the press ends here and cannot become a click.
    if (d.pointerPress)
      ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    d.eligibleForClick = false;
    d.pointerPress = d.rawPointerPress = nullptr;
    // Without these resets the next Refresh would bring the press back, and Release would send a
    // second up.
    p.press.Reset();
    p.rawPress.Reset();
    p.upHandlers.clear();
  }
  ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Up(int id, const Vector2& position) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return;
  Press& p = it->second;
  Refresh(p);
  PointerEventData& d = p.data;
  d.delta = position - d.position;
  d.position = position;
  if (!p.lost) {
    d.pointerCurrentRaycast = TopHit(position);
    d.pointerEnter = d.pointerCurrentRaycast.gameObject;
    d.enterEventCamera = d.pointerCurrentRaycast.eventCamera;
    GameObject* pressed = d.pointerPress;
    if (pressed)
      ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickTarget = ExecuteEvents::GetEventHandler<IPointerClickHandler>(d.pointerCurrentRaycast.gameObject);
    // A click needs the release over the same object that took the press. Dragging that object
    // itself does not rule it out unless a handler clears eligibleForClick.
    if (pressed && pressed == clickTarget && d.eligibleForClick)
      ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.pointerDrag && d.dragging)
      ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  }
  Retire(presses_.extract(id));
}

void EventSystem::Release(Press& p) {
  if (p.lost) return;
  // Set before any handler runs, so a nested Release of this press returns at once and handlers
  // are not told twice.
  p.lost = true;
  Refresh(p);
  PointerEventData& d = p.data;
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

void EventSystem::CheckPresses() {
  for (auto& [id, p] : presses_) {
    if (p.lost || p.watched.empty()) continue;
    // One usable component is enough to keep the press: a button disabled inside a list that still
    // takes drags does not end the list's drag.
    if (std::none_of(p.watched.begin(), p.watched.end(), Usable)) Release(p);
  }
}

void EventSystem::ReleaseAll() {
  // Handlers are told first and the records taken out afterwards, as extracting inside this loop
  // would invalidate its iterator.
  for (auto& [id, p] : presses_) Release(p);
  while (!presses_.empty()) Retire(presses_.extract(presses_.begin()));
}
