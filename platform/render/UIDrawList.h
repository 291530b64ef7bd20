#pragma once
// The 2D layer drawn over the 3D view: quads (sprites, fills) and text, in
// screen pixels with the origin at the bottom-left and y up (the same space
// as Camera::WorldToScreenPoint). Quads are batched: consecutive quads that
// use the same textures share one draw call.
//
// The UI library fills the list through a UIPainter each frame; the list is
// cleared before painting and keeps its memory from frame to frame.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

class Font;
class Sprite;
class Texture;

enum class FillMethod : uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Shows part of an image, as a filled image does. Origins:
//  Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
//  Radial90 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (the corner);
//  Radial180 0 bottom, 1 left, 2 top, 3 right (the edge);
//  Radial360 0 bottom, 1 right, 2 top, 3 left (where the sweep starts).
struct UIFill {
  bool active = false;
  FillMethod method = FillMethod::Radial360;
  float amount = 1.0f;  // 0..1
  int origin = 0;
  bool clockwise = true;
};

struct UIVertex {
  float x, y;       // screen pixels
  float u, v;       // texture coordinates
  float lx, ly;     // 0..1 across the whole quad
  float w, h;       // the whole quad's size in pixels
  uint32_t color;   // RGBA8, premultiplied later by the shader
  float kind;       // shape (see UIShapeKind), + 16 when textured
  float param;      // corner radius in pixels, or ring thickness
  float radial[4];  // radial fill: centre (local), start angle, sweep (0: none)
};

enum UIShapeKind : int { kUIPlain = 0, kUIRounded = 1, kUICircle = 2, kUIRing = 3, kUIHole = 4, kUIText = 5 };

// The lightest 2D shader that draws a quad (from its first vertex), so a
// backend can shade plain fills and text without the shape and fill code:
// 0 a plain untextured fill, 1 text, 2 an untextured shape (rounded box,
// circle, ring, hole) without a radial fill, 3 anything else.
constexpr int kUIShaderKinds = 4;
int UIShaderKind(const UIVertex& v);

struct UIBatch {
  const Texture* atlas = nullptr;  // font atlas (text)
  const Texture* image = nullptr;  // sprite texture
  uint32_t firstQuad = 0;
  uint32_t quadCount = 0;
};

class UIDrawList {
 public:
  void Clear();
  // The target's size in pixels. Once set, quads and glyphs wholly outside
  // it are left out and axis-aligned quads are cut to it, so nothing is
  // shaded off screen; 0 x 0 (the default) keeps every quad whole.
  void SetViewport(float width, float height) {
    viewWidth_ = width;
    viewHeight_ = height;
  }

  // corners: bottom-left, top-left, top-right, bottom-right (a rectangle's
  // world corners in screen space; rotated and scaled rectangles are fine).
  // A colour whose alpha rounds to 0 draws nothing.
  // sprite nullptr draws a plain rectangle. pixelScale turns the sprite's
  // canvas-unit corner radius into pixels (the canvas scale factor).
  void AddQuad(const Vector2 (&corners)[4], const Color& color, const Sprite* sprite = nullptr, const UIFill& fill = {},
               float pixelScale = 1.0f);
  void AddRect(float x, float y, float width, float height, const Color& color, const Sprite* sprite = nullptr,
               const UIFill& fill = {}, float pixelScale = 1.0f);

  // One line of UTF-8 text with its baseline starting at origin; size in
  // pixels per em. xAxis / yAxis turn (and scale) the line for rotated
  // rectangles. Returns the advance width along xAxis.
  float AddText(const Font& font, std::string_view utf8, const Vector2& origin, float size, const Color& color,
                const Vector2& xAxis = {1, 0}, const Vector2& yAxis = {0, 1});

  // One quad of each 2D shader kind (UIShaderKind 0 to 3, in that order),
  // size pixels a side at (x, y), untextured: what a backend draws to build
  // its 2D shaders before the first frame needs them.
  void AddShaderSamples(float x, float y, float size);

  const std::vector<UIVertex>& vertices() const { return vertices_; }  // four per quad
  const std::vector<UIBatch>& batches() const { return batches_; }
  int quadCount() const { return static_cast<int>(vertices_.size() / 4); }

 private:
  void PushQuad(const UIVertex (&v)[4], const Texture* atlas, const Texture* image);
  bool OffScreen(const Vector2 (&p)[4]) const;
  std::vector<UIVertex> vertices_;
  std::vector<UIBatch> batches_;
  float viewWidth_ = 0.0f, viewHeight_ = 0.0f;
};

// Paints into the frame's 2D layer; lower order paints first (further back).
class UIPainter {
 public:
  virtual ~UIPainter();
  virtual void PaintUI(UIDrawList& list) = 0;
  int uiOrder = 0;

  static void Register(UIPainter* painter);
  static void Unregister(UIPainter* painter);
  static const std::vector<UIPainter*>& all();
};
