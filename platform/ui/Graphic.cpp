/*
 * Keeps the list of live graphics and gives each one its rectangle, its colour and the canvas it
 * belongs to. Hit testing is done against the whole rectangle unless a subclass overrides it.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIModule.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIRectGeometry.h"

namespace {
std::vector<Graphic*>& Registry() {
  static std::vector<Graphic*> all;
  return all;
}
}  // namespace

Graphic::Graphic() { Registry().push_back(this); }
Graphic::~Graphic() { std::erase(Registry(), this); }
const std::vector<Graphic*>& Graphic::all() { return Registry(); }

void Graphic::OnCreate() {
  Engine::Get().Module<UIModule>();
  if (!sceneObject->GetComponent<UIRect>()) sceneObject->AddComponent<UIRect>();
}

Color Graphic::drawColor() const { return color * tint_; }

// The rectangle is cached on first use and looked up again once the cached one is gone or
// destroyed. Returns null without an object or rectangle, which Raycast treats as a miss.
UIRect* Graphic::uiRect() const {
  if (UIRect* rt = rect_.Get(); rt && !rt->IsDestroyed()) return rt;
  UIRect* rt = sceneObject ? sceneObject->GetComponent<UIRect>() : nullptr;
  rect_ = rt;
  return rt;
}

Canvas* Graphic::canvas() const { return Canvas::FindNearest(this); }

bool Graphic::Raycast(const Vector2& screenPoint, const Camera* eventCamera) const {
  const UIRect* rt = uiRect();
  return rt && UIRectGeometry::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
}
