/*
 * Sizes a root canvas from the screen and works out which canvases and graphics are drawn, and in
 * what order. A canvas drives the UIRect on its object: RefreshDrivenRect takes the scale from
 * scaleFactor, then writes position, rotation, scale and size to the transform and rectangle.
 * Nested canvases defer to their root for scale and event camera and are left out of that step. A
 * shared registry of live canvases feeds RootsInDrawOrder, and GetGraphicsInDrawOrder then walks
 * the hierarchy below a canvas; drawing follows the resulting order, and hit testing reads it
 * backwards.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIModule.h"

namespace {
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> all;
  return all;
}
uint64_t nextCreation = 0;

bool Near(const Vector3& a, const Vector3& b) {
  return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}
}  // namespace

Canvas::Canvas() : creationIndex_(nextCreation++) { Registry().push_back(this); }

// The driver is cleared only while it is still this canvas, so a rectangle since handed to another
// driver keeps it.
Canvas::~Canvas() {
  std::erase(Registry(), this);
  if (UIRect* rt = rect_.Get(); rt && rt->driver() == this) rt->SetDriver(nullptr);
}

const std::vector<Canvas*>& Canvas::all() { return Registry(); }

// Finds or adds the rectangle once and caches it, claiming the driver role at that moment. Returns
// null while the canvas has no object.
UIRect* Canvas::EnsureRect() {
  if (UIRect* rt = rect_.Get()) return rt;
  if (!sceneObject) return nullptr;
  UIRect* rt = sceneObject->GetComponent<UIRect>();
  if (!rt) rt = sceneObject->AddComponent<UIRect>();
  rect_ = rt;
  rt->SetDriver(this);
  return rt;
}

void Canvas::OnCreate() {
  Engine::Get().Module<UIModule>();
  EnsureRect();
}

void Canvas::OnEnabled() {
  if (UIRect* rt = EnsureRect()) rt->ForceUpdateUIRects();
}

UIRect* Canvas::uiRect() const { return const_cast<Canvas*>(this)->EnsureRect(); }

// A canvas above counts even when disabled, unlike in FindNearest, so disabling an outer canvas
// does not turn an inner one into a root.
bool Canvas::isRootCanvas() const {
  if (!transform) return true;
  for (Transform* t = transform->parent(); t; t = t->parent())
    if (t->sceneObject->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  if (!transform) return root;
  for (Transform* t = transform->parent(); t; t = t->parent())
    if (Canvas* c = t->sceneObject->GetComponent<Canvas>()) root = c;
  return root;
}

// For a 1080x2400 screen and a 1080x1920 reference the axis ratios are 1 and 1.25: Expand gives 1,
// Shrink gives 1.25. A screen or reference side of zero or less gives 1, which keeps the divisions
// and logarithms below valid.
float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  if (root != this) return root->scaleFactor();
  if (scaler.uiScaleMode == CanvasFit::ScaleMode::ConstantPixelSize)
    return scaler.scaleFactor > 0.0f ? scaler.scaleFactor : 1.0f;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const Vector2 ref = scaler.referenceResolution;
  if (w <= 0.0f || h <= 0.0f || ref.x <= 0.0f || ref.y <= 0.0f) return 1.0f;
  if (scaler.screenMatchMode == CanvasFit::ScreenMatchMode::Expand) return std::min(w / ref.x, h / ref.y);
  if (scaler.screenMatchMode == CanvasFit::ScreenMatchMode::Shrink) return std::max(w / ref.x, h / ref.y);
  // Blend in log space so that doubling one axis and halving the other
  // cancel out: at a match of 0.5 a screen twice as wide and half as tall
  // keeps the reference scale.
  const float logW = std::log2(w / ref.x), logH = std::log2(h / ref.y);
  const float t = std::clamp(scaler.matchWidthOrHeight, 0.0f, 1.0f);
  // A match of 0 gives the width ratio, 1 the height ratio. With ratios 1.5 and 1 at 0.5 the
  // result is the square root of 1.5, about 1.22.
  return std::exp2(logW + (logH - logW) * t);
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
  Camera* cam = root->worldCamera.Get();
  return cam && !cam->IsDestroyed() ? cam : nullptr;
}

// On a 540x1200 overlay with a scale of 0.5 the rectangle becomes 1080x2400 units, centred at
// (270, 600). The screen size is held to at least 1 so that no side becomes zero.
void Canvas::RefreshDrivenRect(UIRect& rt) {
  if (!transform || !isRootCanvas()) return;
  const float w = static_cast<float>(std::max(Screen::width(), 1));
  const float h = static_cast<float>(std::max(Screen::height(), 1));
  const float sf = scaleFactor();
  const Vector2 size{w / sf, h / sf};

  Vector3 position{w * 0.5f, h * 0.5f, 0.0f};
  Quaternion rotation = Quaternion::identity();
  float scale = sf;
  if (Camera* cam = eventCamera()) {
    // Fill the camera's view at planeDistance.
    const float viewHeight = cam->orthographic
                                 ? 2.0f * cam->orthographicSize
                                 : 2.0f * planeDistance * std::tan(cam->fieldOfView * 0.5f * Scalar::Deg2Rad);
    position = cam->transform->position() + cam->transform->forward() * planeDistance;
    rotation = cam->transform->rotation();
    // World units per canvas unit: a view 10 units high over a canvas 1920 units high gives about
    // 0.0052.
    scale = viewHeight / size.y;
  }

  Transform* t = transform;
  // The setters below run only when a value has really moved, so an unchanged screen and camera
  // cause no writes.
  if (!Near(t->position(), position)) t->SetPosition(position);
  // The absolute value is needed because a quaternion and its negation are the same rotation.
  if (std::fabs(Quaternion::Dot(t->rotation(), rotation)) < 1.0f - 1e-7f) t->SetRotation(rotation);
  const Vector3 lossy = t->lossyScale();
  if (!Near(lossy, {scale, scale, scale})) {
    // The wanted scale is a world scale, so the parent's is divided out: 0.5 under a parent scaled
    // by 2 needs a local 0.25. An axis the parent flattens to zero takes the value undivided.
    const Vector3 parentScale = t->parent() ? t->parent()->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    t->SetLocalScale({div(scale, parentScale.x), div(scale, parentScale.y), div(scale, parentScale.z)});
  }
  if (rt.pivot() != Vector2(0.5f, 0.5f)) rt.SetPivot({0.5f, 0.5f});
  const Vector2 delta = rt.sizeDelta();
  if (std::fabs(delta.x - size.x) > 1e-4f || std::fabs(delta.y - size.y) > 1e-4f) rt.SetSizeDelta(size);
}

Canvas* Canvas::FindNearest(const SceneObject* go) {
  if (!go) return nullptr;
  for (Transform* t = go->transform(); t; t = t->parent())
    if (Canvas* c = t->sceneObject->GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}
Canvas* Canvas::FindNearest(const Component* c) { return c ? FindNearest(c->sceneObject) : nullptr; }

void Canvas::ForceUpdateCanvases() { UIRect::UpdateAll(); }

std::vector<Canvas*> Canvas::RootsInDrawOrder() {
  std::vector<Canvas*> roots;
  RootsInDrawOrder(roots);
  return roots;
}

void Canvas::RootsInDrawOrder(std::vector<Canvas*>& roots) {
  roots.clear();
  for (Canvas* c : Registry())
    if (c->sceneObject && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  // Camera canvases get 0 and overlays 1, so overlays land on top. The creation index is unique
  // and settles ties, which std::sort alone would not keep stable.
  auto key = [](const Canvas* c) {
    const Camera* cam = c->eventCamera();
    return std::tuple(cam ? 0 : 1, cam ? cam->depth : 0.0f, c->sortingOrder, c->creationIndex());
  };
  std::sort(roots.begin(), roots.end(), [&](const Canvas* a, const Canvas* b) { return key(a) < key(b); });
}

// Appends to the list without clearing it. The walk is depth first with its own stack, and an
// object skipped by a continue takes its whole subtree with it, since its children are never
// pushed.
void Canvas::GetGraphicsInDrawOrder(std::vector<Graphic*>& out) const {
  if (!transform) return;
  // Scratch lists kept between calls (the walk never re-enters itself).
  static std::vector<Transform*> stack;
  static std::vector<Graphic*> here;
  stack.clear();
  stack.push_back(transform);
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    SceneObject* go = t->sceneObject;
    if (!go->activeInHierarchy() || go->IsDestroyed()) continue;
    if (t != transform)
      if (Canvas* nested = go->GetComponent<Canvas>(); nested && !nested->enabled()) continue;
    here.clear();
    go->GetComponents(here);
    for (Graphic* g : here)
      if (g->isActiveAndEnabled()) out.push_back(g);
    // Children pushed last-first so the first child is visited next.
    const auto& children = t->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
}
