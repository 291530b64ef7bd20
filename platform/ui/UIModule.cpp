/*
 * Connects the UI to the frame's input and drawing. OnInput gathers input and lays out the
 * rectangles before passing the events on, so hit tests see current positions. PaintUI lays out
 * again, then walks the root canvases and projects each graphic's corners to the screen through
 * its canvas's camera. The constructor also gives the input module a way to find named elements on
 * screen.
 */
#include "platform/ui/UIModule.h"

#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputModule.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIRectGeometry.h"

UIModule::UIModule() {
  InputModule::Get().SetTargetResolver(&UIModule::ScreenCenterOf);
  UIPainter::Register(this);
}

UIModule::~UIModule() { UIPainter::Unregister(this); }

void UIModule::OnInput() {
  InputModule& input = InputModule::Get();
  input.Gather();
  UIRect::UpdateAll();
  const auto& events = input.frameEvents();
  if (PointerRouter* es = PointerRouter::current()) {
    es->Process(events);
    return;
  }
  constexpr std::string_view kNoPointerRouter = "no event system";
  // Once the warning is out, the hit tests below are skipped; a press that hits nothing does not
  // use it up.
  if (once_.Reported(kNoPointerRouter)) return;
  for (const PointerEvent& e : events) {
    if (e.action != PointerAction::Down) continue;
    std::vector<RaycastResult> hits;
    UIRaycastAll(e.position, hits);
    if (hits.empty()) continue;
    once_.First(kNoPointerRouter);
    Report::Warning("A press hit the UI object '" + hits.front().sceneObject->name +
                    "' but there is no enabled PointerRouter; UI pointer events are not routed");
    break;
  }
}

void UIModule::PaintUI(UIDrawList& list) {
  UIRect::UpdateAll();
  std::vector<Graphic*>& graphics = graphics_;
  Canvas::RootsInDrawOrder(roots_);
  for (Canvas* canvas : roots_) {
    const Camera* cam = canvas->eventCamera();
    const float pixelScale = canvas->scaleFactor();
    graphics.clear();
    canvas->GetGraphicsInDrawOrder(graphics);
    for (size_t i = 0; i < graphics.size(); ++i) {
      Graphic* g = graphics[i];
      // Position in this canvas's draw order, starting from 0 again for each root canvas; a
      // graphic without a rectangle still gets one.
      g->depth_ = static_cast<int>(i);
      const UIRect* rt = g->uiRect();
      if (!rt) continue;
      Vector3 world[4];
      rt->GetWorldCorners(world);
      Vector2 screen[4];
      for (int k = 0; k < 4; ++k) screen[k] = UIRectGeometry::WorldToScreenPoint(cam, world[k]);
      g->Paint(list, screen, pixelScale);
    }
  }
}

std::optional<Vector2> UIModule::ScreenCenterOf(std::string_view name) {
  SceneObject* go = SceneObject::Find(name);
  if (!go) return std::nullopt;
  const UIRect* rt = go->GetComponent<UIRect>();
  Canvas* canvas = Canvas::FindNearest(go);
  if (!rt || !canvas) return std::nullopt;
  // The layout may be out of date when a name is looked up, so it is refreshed before the centre
  // is read.
  UIRect::UpdateAll();
  return UIRectGeometry::WorldToScreenPoint(canvas->eventCamera(), rt->worldCenter());
}
