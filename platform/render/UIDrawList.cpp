/*
 * Turns sprites, fills and lines of text into quads of four vertices, each carrying the shape and
 * fill data that the shader evaluates per pixel. AddRect goes through AddQuad, which cuts or drops
 * what cannot be seen; AddText lays out glyphs itself, and both end in PushQuad, which appends the
 * vertices and extends or opens a batch. Batches keep draw order, so later quads lie over earlier
 * ones. Separately, a shared list of painters, sorted by order, records who paints into the list.
 */
#include "platform/render/UIDrawList.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/math/Scalar.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"

namespace {
uint32_t Pack(const Color& c) {
  // Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5, so 128. Red lands in the
  // lowest byte and alpha in the highest.
  auto b = [](float v) { return static_cast<uint32_t>(Scalar::Clamp01(v) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// Alpha as the shader sees it (8 bits): 0 means nothing would be drawn.
bool Invisible(const Color& c) { return !(c.a * 255.0f + 0.5f >= 1.0f); }

// Narrows [lo, hi] (a quad's 0..1 parameter along one axis, running from a
// to b on screen) to the part inside [0, size].
void ClipAxis(float a, float b, float size, float& lo, float& hi) {
  // The screen edges are turned into quad parameters. With a = -50, b = 150 and size = 100, d is
  // 200 and the part kept is 0.25 to 0.75.
  const float d = b - a;
  // A quad without extent on this axis would divide by zero, so its range stays as it is.
  if (d == 0.0f) return;
  float u0 = (0.0f - a) / d, u1 = (size - a) / d;
  // A mirrored quad runs from high to low, which swaps the two crossings.
  if (u0 > u1) std::swap(u0, u1);
  lo = std::max(lo, u0);
  hi = std::min(hi, u1);
}

// Corners run bottom-left, top-left, top-right, bottom-right, so the bottom edge is c[0] to c[3]
// and the top edge c[1] to c[2].
Vector2 Bilinear(const Vector2 (&c)[4], float s, float t) {
  const Vector2 bottom = Vector2::LerpUnclamped(c[0], c[3], s);
  const Vector2 top = Vector2::LerpUnclamped(c[1], c[2], s);
  return Vector2::LerpUnclamped(bottom, top, t);
}

// Centre, start angle and signed sweep of a radial fill (sweep > 0 turns
// clockwise). Angles are in the quad's 0..1 space, y up.
void RadialParams(const UIFill& f, float (&out)[4]) {
  const float pi = Scalar::PI;
  // Wraps any origin into 0..3, negative ones too: -1 becomes 3.
  const int o = ((f.origin % 4) + 4) % 4;
  float cx = 0.5f, cy = 0.5f, start = 0.0f, range = 2.0f * pi;
  if (f.method == FillMethod::Radial360) {
    // A full circle turns about the quad's centre, so direction changes only the sign of the
    // sweep, not the start.
    const float starts[4] = {-0.5f * pi, 0.0f, 0.5f * pi, pi};
    start = starts[o];
  } else {
    // The covered angle range is [lo, lo + range]; clockwise starts at its top.
    float lo = 0.0f;
    // A half circle pivots on the middle of the named edge and covers the half plane facing into
    // the quad.
    if (f.method == FillMethod::Radial180) {
      range = pi;
      const float centres[4][2] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
      const float los[4] = {0.0f, -0.5f * pi, pi, 0.5f * pi};
      cx = centres[o][0];
      cy = centres[o][1];
      lo = los[o];
    } else {
      // A quarter circle pivots on the named corner, and its 90 degrees span the whole quad.
      range = 0.5f * pi;
      const float centres[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
      const float los[4] = {0.0f, -0.5f * pi, pi, 0.5f * pi};
      cx = centres[o][0];
      cy = centres[o][1];
      lo = los[o];
    }
    // For a clockwise quarter from the bottom-left, lo is 0 and the start is 90 degrees; an amount
    // of 0.5 then covers 90 down to 45 degrees.
    start = f.clockwise ? lo + range : lo;
  }
  const float sweep = range * Scalar::Clamp01(f.amount);
  out[0] = cx;
  out[1] = cy;
  out[2] = start;
  out[3] = f.clockwise ? sweep : -sweep;
}
}  // namespace

int UIShaderKind(const UIVertex& v) {
  // The low four bits hold the shape and 16 marks a texture: a textured rounded box is 17, shape
  // 1, and so needs the full shader (3).
  const int kind = static_cast<int>(v.kind + 0.5f), shape = kind & 15;
  if (kind == kUIText) return 1;
  if (kind >= 16 || v.radial[3] != 0.0f) return 3;
  return shape == kUIPlain ? 0 : 2;
}

void UIDrawList::Clear() {
  vertices_.clear();
  batches_.clear();
}

// A batch has one atlas slot and one image slot. A quad joins the last batch unless it needs a
// different texture in a slot already taken, so text and sprites can share a batch.
void UIDrawList::PushQuad(const UIVertex (&v)[4], const Texture* atlas, const Texture* image) {
  bool join = !batches_.empty();
  if (join) {
    const UIBatch& last = batches_.back();
    join = (!atlas || !last.atlas || last.atlas == atlas) && (!image || !last.image || last.image == image);
  }
  // firstQuad is counted before the vertices go in, so it is this quad's own index.
  if (!join) batches_.push_back(UIBatch{nullptr, nullptr, static_cast<uint32_t>(vertices_.size() / 4), 0});
  UIBatch& b = batches_.back();
  // Fills a slot that earlier quads of the batch left empty; null must not overwrite a texture
  // they use.
  if (atlas) b.atlas = atlas;
  if (image) b.image = image;
  ++b.quadCount;
  vertices_.insert(vertices_.end(), std::begin(v), std::end(v));
}

void UIDrawList::AddQuad(const Vector2 (&c)[4], const Color& color, const Sprite* sprite, const UIFill& fill,
                         float pixelScale) {
  if (Invisible(color)) return;
  float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
  float radial[4] = {0, 0, 0, 0};
  if (fill.active) {
    const float a = Scalar::Clamp01(fill.amount);
    if (a <= 0.0f) return;
    switch (fill.method) {
      case FillMethod::Horizontal:  // the quad itself is cut
        // Origin 1 keeps the right end: an amount of 0.3 leaves s from 0.7 to 1.
        if (fill.origin == 1)
          s0 = 1.0f - a;
        else
          s1 = a;
        break;
      case FillMethod::Vertical:
        if (fill.origin == 1)
          t0 = 1.0f - a;
        else
          t1 = a;
        break;
      default:
        // A complete radial fill keeps a sweep of 0, which means no fill, so the quad can still
        // use a lighter shader.
        if (a < 1.0f) RadialParams(fill, radial);
        break;
    }
  }
  if (viewWidth_ > 0.0f && viewHeight_ > 0.0f) {
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vector2& p : c) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    // This tests the bounding box, and a quad that merely touches an edge counts as outside.
    if (maxX <= 0.0f || minX >= viewWidth_ || maxY <= 0.0f || minY >= viewHeight_) return;
    // Rotated quads are not cut, because clipping them to the screen could leave more than four
    // corners.
    const bool axisAligned = c[0].x == c[1].x && c[3].x == c[2].x && c[0].y == c[3].y && c[1].y == c[2].y;
    if (axisAligned && (minX < 0.0f || maxX > viewWidth_ || minY < 0.0f || maxY > viewHeight_)) {
      // Cut to the screen along the quad's own parameters, so its shape,
      // texture and fill stay where they were.
      ClipAxis(c[0].x, c[3].x, viewWidth_, s0, s1);
      ClipAxis(c[0].y, c[1].y, viewHeight_, t0, t1);
      // The fill cut and the screen cut can miss each other: a left fill of 0 to 0.3 on a quad
      // visible only from 0.5 leaves nothing.
      if (!(s0 < s1) || !(t0 < t1)) return;
    }
  }
  // Measured on the uncut corners, so a clipped rounded box keeps its radius and proportions.
  const float w = Vector2::Distance(c[0], c[3]), h = Vector2::Distance(c[0], c[1]);
  float kind = kUIPlain, param = 0.0f;
  const Texture* image = nullptr;
  Vector2 uv0{0, 0}, uv1{1, 1};
  if (sprite) {
    switch (sprite->shape) {
      case SpriteShape::Rect: kind = kUIPlain; break;
      case SpriteShape::RoundedRect:
        kind = kUIRounded;
        param = sprite->cornerRadius * pixelScale;
        break;
      case SpriteShape::Circle: kind = kUICircle; break;
      case SpriteShape::Ring:
        kind = kUIRing;
        param = sprite->thickness;
        break;
      case SpriteShape::CircleHole: kind = kUIHole; break;
    }
    if (sprite->texture) {
      // The batch stores a plain pointer, so the texture must stay alive until the list has been
      // drawn or cleared.
      image = sprite->texture.get();
      kind += 16.0f;
      uv0 = sprite->uvMin;
      uv1 = sprite->uvMax;
    }
  }
  const uint32_t packed = Pack(color);
  const float st[4][2] = {{s0, t0}, {s0, t1}, {s1, t1}, {s1, t0}};
  UIVertex v[4];
  for (int i = 0; i < 4; ++i) {
    // The same s and t drive position, texture coordinates and local coordinates, which keeps all
    // three in step after a cut.
    const float s = st[i][0], t = st[i][1];
    const Vector2 p = Bilinear(c, s, t);
    // clang-format off
    v[i] = UIVertex{p.x, p.y, uv0.x + (uv1.x - uv0.x) * s, uv0.y + (uv1.y - uv0.y) * t, s, t, w, h, packed, kind,
                    param, {radial[0], radial[1], radial[2], radial[3]}};
    // clang-format on
  }
  PushQuad(v, nullptr, image);
}

void UIDrawList::AddRect(float x, float y, float width, float height, const Color& color, const Sprite* sprite,
                         const UIFill& fill, float pixelScale) {
  const Vector2 c[4] = {{x, y}, {x, y + height}, {x + width, y + height}, {x + width, y}};
  AddQuad(c, color, sprite, fill, pixelScale);
}

void UIDrawList::AddShaderSamples(float x, float y, float size) {
  const uint32_t white = Pack(Color::white());
  // Calls PushQuad directly, so the viewport cannot drop a sample.
  auto quad = [&](float kind, float param, float sweep) {
    const float st[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    UIVertex v[4];
    for (int i = 0; i < 4; ++i) {
      const float s = st[i][0], t = st[i][1];
      v[i] =
          UIVertex{x + s * size, y + t * size, s, t, s, t, size, size, white, kind, param, {0.5f, 0.5f, 0.0f, sweep}};
    }
    PushQuad(v, nullptr, nullptr);
  };
  quad(kUIPlain, 0.0f, 0.0f);
  quad(kUIText, 0.0f, 0.0f);
  quad(kUIRounded, 0.25f * size, 0.0f);
  // The nonzero sweep is what makes UIShaderKind answer 3 for this otherwise plain quad.
  quad(kUIPlain, 0.0f, 3.0f);  // a radial fill
}

// Callers check that a viewport is set first; against 0 x 0 every quad would count as outside.
bool UIDrawList::OffScreen(const Vector2 (&p)[4]) const {
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vector2& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return maxX <= 0.0f || minX >= viewWidth_ || maxY <= 0.0f || minY >= viewHeight_;
}

float UIDrawList::AddText(const Font& font, std::string_view utf8, const Vector2& origin, float size,
                          const Color& color, const Vector2& xAxis, const Vector2& yAxis) {
  const float scale = size / Font::kAtlasSize;
  const Texture* atlas = font.atlas().get();
  const uint32_t packed = Pack(color);
  float pen = 0.0f;
  uint32_t prev = 0;
  for (size_t i = 0; i < utf8.size();) {
    // The loop has no step of its own: DecodeUtf8 has to move i past the character.
    const uint32_t cp = Font::DecodeUtf8(utf8, i);
    // Control characters, line breaks included, take no width and do not interrupt kerning between
    // their neighbours.
    if (cp < 32) continue;
    if (prev) pen += font.Kerning(prev, cp, size);
    prev = cp;
    const Glyph& g = font.GetGlyph(cp);
    // Invisible text is still measured, so the returned width does not depend on colour.
    if (g.visible && !Invisible(color)) {
      const float x0 = pen + g.x0 * scale, x1 = pen + g.x1 * scale;
      const float y0 = g.y0 * scale, y1 = g.y1 * scale;
      auto at = [&](float x, float y) { return origin + xAxis * x + yAxis * y; };
      const Vector2 p[4] = {at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0)};
      if (viewWidth_ > 0.0f && viewHeight_ > 0.0f && OffScreen(p)) {
        // The skipped glyph must still move the pen, or the rest of the line would shift.
        pen += font.Advance(cp, size);
        continue;
      }
      const float uv[4][2] = {{g.u0, g.v0}, {g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}};
      UIVertex v[4];
      for (int k = 0; k < 4; ++k)
        v[k] = UIVertex{p[k].x, p[k].y, uv[k][0], uv[k][1], 0, 0, 0, 0, packed, float(kUIText), 0, {0, 0, 0, 0}};
      PushQuad(v, atlas, nullptr);
    }
    pen += font.Advance(cp, size);
  }
  return pen;
}

UIPainter::~UIPainter() { Unregister(this); }

namespace {
// A function-local static is built on first use, so painters may register during static
// initialisation.
std::vector<UIPainter*>& Painters() {
  static std::vector<UIPainter*> painters;
  return painters;
}
}  // namespace

void UIPainter::Register(UIPainter* painter) {
  auto& list = Painters();
  // A repeated registration keeps the painter's existing place. To apply a changed uiOrder,
  // unregister the painter and register it again.
  if (std::find(list.begin(), list.end(), painter) != list.end()) return;
  // Kept sorted by order; equal orders paint in registration order.
  auto at = std::upper_bound(list.begin(), list.end(), painter,
                             [](const UIPainter* a, const UIPainter* b) { return a->uiOrder < b->uiOrder; });
  list.insert(at, painter);
}

void UIPainter::Unregister(UIPainter* painter) {
  auto& list = Painters();
  // Does nothing for a painter that is not listed, so the destructor can call it unconditionally.
  list.erase(std::remove(list.begin(), list.end(), painter), list.end());
}

// This is the live list: registering or unregistering while iterating over it invalidates the
// iterators.
const std::vector<UIPainter*>& UIPainter::all() { return Painters(); }
