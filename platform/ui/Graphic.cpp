/*
 * Lists each graphic from construction to destruction and gives the subclasses their shared tint,
 * rectangle lookup and rectangular hit test.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UIModule.h"

namespace {
std::vector<Graphic*>& Registry() {
  static std::vector<Graphic*> all;
  return all;
}
}  // namespace

Graphic::Graphic() { Registry().push_back(this); }
Graphic::~Graphic() { std::erase(Registry(), this); }
// This is the live list, so creating or destroying a graphic while walking it invalidates the
// iterators.
const std::vector<Graphic*>& Graphic::all() { return Registry(); }

void Graphic::Awake() {
  Engine::Get().Module<UIModule>();
  if (!gameObject->GetComponent<RectTransform>()) gameObject->AddComponent<RectTransform>();
}

Color Graphic::drawColor() const { return color * tint_; }

RectTransform* Graphic::rectTransform() const {
  // The cached rectangle serves until it is destroyed; a miss is looked up again on each call, so
  // one added later is found.
  if (RectTransform* rt = rect_.Get(); rt && !rt->IsDestroyed()) return rt;
  RectTransform* rt = gameObject ? gameObject->GetComponent<RectTransform>() : nullptr;
  rect_ = rt;
  return rt;
}

Canvas* Graphic::canvas() const { return Canvas::FindNearest(this); }

bool Graphic::Raycast(const Vector2& screenPoint, const Camera* eventCamera) const {
  const RectTransform* rt = rectTransform();
  // Tests the rectangle only; raycastTarget and the enabled state are not checked here.
  return rt && RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
}
