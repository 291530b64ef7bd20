/*
 * Builds sprites through one private helper and shares the untextured shapes. White, Circle and
 * CircleHole are function-local statics made on first use, while RoundedRect and Ring keep one
 * sprite per exact float parameter. Callers receive the same object, so changing a shared sprite
 * changes it for everyone who holds it; FromTexture makes a new one on each call.
 */
#include "platform/render/Sprite.h"

#include <map>

namespace {
std::shared_ptr<Sprite> Make(std::string name, SpriteShape shape) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->shape = shape;
  return s;
}
}  // namespace

Vector2 Sprite::size() const {
  if (!texture) return {100.0f, 100.0f};
  // A 256 pixel wide texture with u from 0.25 to 0.75 gives a width of 128.
  return {static_cast<float>(texture->width()) * (uvMax.x - uvMin.x),
          static_cast<float>(texture->height()) * (uvMax.y - uvMin.y)};
}

std::shared_ptr<Sprite> Sprite::White() {
  static auto s = Make("White", SpriteShape::Rect);
  return s;
}

std::shared_ptr<Sprite> Sprite::RoundedRect(float cornerRadius) {
  static std::map<float, std::shared_ptr<Sprite>> cache;
  // Indexing adds a null entry for a new radius, and the reference lets the assignment below fill
  // that entry in place.
  auto& s = cache[cornerRadius];
  if (!s) {
    s = Make("RoundedRect", SpriteShape::RoundedRect);
    s->cornerRadius = cornerRadius;
  }
  return s;
}

std::shared_ptr<Sprite> Sprite::Circle() {
  static auto s = Make("Circle", SpriteShape::Circle);
  return s;
}

std::shared_ptr<Sprite> Sprite::Ring(float thickness) {
  static std::map<float, std::shared_ptr<Sprite>> cache;
  auto& s = cache[thickness];
  if (!s) {
    s = Make("Ring", SpriteShape::Ring);
    s->thickness = thickness;
  }
  return s;
}

std::shared_ptr<Sprite> Sprite::CircleHole() {
  static auto s = Make("CircleHole", SpriteShape::CircleHole);
  return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, std::string name) {
  auto s = Make(std::move(name), SpriteShape::Rect);
  s->texture = std::move(texture);
  return s;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path) {
  auto tex = Texture::Load(path);  // reports a missing file
  if (!tex) return White();
  return FromTexture(std::move(tex), path);
}
