/*
 * Hands the sprite, its final colour and its fill settings to the draw list as one quad.
 */
#include "platform/ui/Image.h"

#include "platform/math/Scalar.h"

void Image::SetFillAmount(float value) { fillAmount = Scalar::Clamp01(value); }

void Image::Paint(UIDrawList& list, const Vector2 (&corners)[4], float pixelScale) const {
  UIFill fill;
  if (type == Type::Filled) {
    fill.active = true;
    fill.method = fillMethod;
    // Clamped again because fillAmount is public and can be set without SetFillAmount.
    fill.amount = Scalar::Clamp01(fillAmount);
    fill.origin = fillOrigin;
    fill.clockwise = fillClockwise;
    if (fill.amount <= 0.0f) return;
  }
  list.AddQuad(corners, drawColor(), sprite.get(), fill, pixelScale);
}
