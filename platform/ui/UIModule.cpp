/*
 * Connects the UI to input and drawing, and answers where a named object is on screen. Routing,
 * painting and the name lookup each refresh the layout before they read a rectangle, because hit
 * tests and corners depend on it. World corners become screen points through the canvas's event
 * camera, or directly when it has none.
 */
#include "platform/ui/UIModule.h"

#include "platform/core/GameObject.h"
#include "platform/core/Report.h"
#include "platform/input/InputModule.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

UIModule::UIModule() {
  // The resolver is a static function and holds no pointer to this module; the painter entry does,
  // so the destructor removes it.
  InputModule::Get().SetTargetResolver(&UIModule::ScreenCenterOf);
  UIPainter::Register(this);
}

UIModule::~UIModule() { UIPainter::Unregister(this); }

void UIModule::OnInput() {
  InputModule& input = InputModule::Get();
  input.Gather();
  RectTransform::UpdateAll();
  const auto& events = input.frameEvents();
  if (EventSystem* es = EventSystem::current()) {
    es->Process(events);
    return;
  }
  constexpr std::string_view kNoEventSystem = "no event system";
  // Once the warning has been given, later frames return here and skip the raycasts. A press that
  // hits nothing does not use it up.
  if (once_.Reported(kNoEventSystem)) return;
  for (const PointerEvent& e : events) {
    if (e.action != PointerAction::Down) continue;
    std::vector<RaycastResult> hits;
    UIRaycastAll(e.position, hits);
    if (hits.empty()) continue;
    once_.First(kNoEventSystem);
    Report::Warning("A press hit the UI object '" + hits.front().gameObject->name +
                    "' but there is no enabled EventSystem; UI pointer events are not routed");
    break;
  }
}

void UIModule::PaintUI(UIDrawList& list) {
  RectTransform::UpdateAll();
  std::vector<Graphic*>& graphics = graphics_;
  Canvas::RootsInDrawOrder(roots_);
  for (Canvas* canvas : roots_) {
    const Camera* cam = canvas->eventCamera();
    const float pixelScale = canvas->scaleFactor();
    graphics.clear();
    canvas->GetGraphicsInDrawOrder(graphics);
    for (size_t i = 0; i < graphics.size(); ++i) {
      Graphic* g = graphics[i];
      // Depth is the place in this canvas's draw order: it restarts at 0 for each root and is set
      // even when the graphic has no rectangle.
      g->depth_ = static_cast<int>(i);
      const RectTransform* rt = g->rectTransform();
      if (!rt) continue;
      Vector3 world[4];
      rt->GetWorldCorners(world);
      Vector2 screen[4];
      for (int k = 0; k < 4; ++k) screen[k] = RectTransformUtility::WorldToScreenPoint(cam, world[k]);
      g->Paint(list, screen, pixelScale);
    }
  }
}

std::optional<Vector2> UIModule::ScreenCenterOf(std::string_view name) {
  GameObject* go = GameObject::Find(name);
  if (!go) return std::nullopt;
  const RectTransform* rt = go->GetComponent<RectTransform>();
  Canvas* canvas = Canvas::FindNearest(go);
  if (!rt || !canvas) return std::nullopt;
  // OnInput gathers input before it lays out, so a name resolved during gathering could not rely
  // on that layout.
  RectTransform::UpdateAll();
  return RectTransformUtility::WorldToScreenPoint(canvas->eventCamera(), rt->worldCenter());
}
