#pragma once
// Something a canvas draws: an image or a text label. A graphic on an active
// object with the component enabled is drawn (in hierarchy order: children
// over parents, later siblings over earlier ones) and, with raycastTarget,
// takes pointer hits inside its rectangle.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

class Camera;
class Canvas;
class UIRect;
class UIDrawList;

class Graphic : public Component {
 public:
  Graphic();
  ~Graphic() override;

  Color color = Color::white();
  bool raycastTarget = true;

  // A colour multiplied into color when drawn: a button's tint.
  const Color& tint() const { return tint_; }
  void SetTint(const Color& c) { tint_ = c; }
  Color drawColor() const;

  UIRect* uiRect() const;
  Canvas* canvas() const;
  // Whether the screen point (seen through eventCamera) hits this graphic.
  virtual bool Raycast(const Vector2& screenPoint, const Camera* eventCamera) const;

  // Position in its canvas's draw order from the last UI pass; -1 when not
  // drawn.
  int depth() const { return depth_; }

  // Draws into the 2D layer; corners are the rectangle's screen corners
  // (bottom-left, top-left, top-right, bottom-right), pixelScale the
  // canvas's pixels per unit.
  virtual void Paint(UIDrawList& list, const Vector2 (&corners)[4], float pixelScale) const = 0;

  static const std::vector<Graphic*>& all();

  void OnCreate() override;

 private:
  friend class UIModule;
  friend class PointerRouter;
  Color tint_ = Color::white();
  int depth_ = -1;
  mutable Ref<UIRect> rect_;
};
