#pragma once
// What a UI image shows: a shape (plain, rounded rectangle, circle, ring, or
// a circular hole in a filled rectangle) drawn crisply at any size, optionally
// textured with an image. Shapes are evaluated per pixel, so one rounded
// rectangle sprite serves buttons of every size without stretching corners.
#include <memory>
#include <string>

#include "platform/math/Vector2.h"
#include "platform/render/Texture.h"

enum class SpriteShape : uint8_t { Rect, RoundedRect, Circle, Ring, CircleHole };

class Sprite {
 public:
  std::string name;
  SpriteShape shape = SpriteShape::Rect;
  // RoundedRect: corner radius in canvas units (times the draw's pixelScale).
  float cornerRadius = 0.0f;
  // Ring: the band's width as a fraction of the radius.
  float thickness = 0.2f;
  // None: the shape in the draw colour only.
  std::shared_ptr<Texture> texture;
  Vector2 uvMin{0, 0}, uvMax{1, 1};

  // Pixel size of the image (100 x 100 for plain shapes).
  Vector2 size() const;

  static std::shared_ptr<Sprite> White();
  static std::shared_ptr<Sprite> RoundedRect(float cornerRadius);
  static std::shared_ptr<Sprite> Circle();
  static std::shared_ptr<Sprite> Ring(float thickness);
  // Filled everywhere except a centred circle (a spotlight's dark cover).
  static std::shared_ptr<Sprite> CircleHole();
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, std::string name = "");
  // An image file from disk; a missing file gives one error line naming the
  // path and the plain white sprite.
  static std::shared_ptr<Sprite> Load(const std::string& path);
};
