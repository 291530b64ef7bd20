#pragma once
// A UI image: a sprite (a shape or a texture; none draws a plain
// rectangle) in a colour with alpha, whole or partly filled.
#include <memory>

#include "platform/render/Sprite.h"
#include "platform/render/UIDrawList.h"
#include "platform/ui/Graphic.h"

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  // Filled only: how much shows (0..1) and how it is uncovered.
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.0f;
  int fillOrigin = 0;
  bool fillClockwise = true;

  void SetFillAmount(float value);

  void Paint(UIDrawList& list, const Vector2 (&corners)[4], float pixelScale) const override;
};
