#pragma once
// A TrueType font: metrics for layout (no GPU needed, so headless layout
// matches the drawn one) and signed-distance glyphs in an atlas, so one
// atlas serves every text size.
//
// Sizes are in pixels per em. Coordinates are y-up: ascent above the
// baseline is positive, descent below it negative.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Texture.h"

struct Glyph {
  float advance = 0.0f;  // pen advance, pixels at Font::kAtlasSize
  // Quad around the glyph relative to the pen on the baseline, y up, pixels
  // at Font::kAtlasSize (empty for blanks).
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Atlas coordinates of the quad's bottom-left (u0, v0) and top-right (u1, v1).
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  bool visible = false;
};

class Font {
 public:
  // The size glyphs are stored at in the atlas, and the distance-field
  // spread around them (pixels).
  static constexpr float kAtlasSize = 40.0f;
  static constexpr int kPadding = 5;

  ~Font();

  // A missing or unreadable file gives one error line naming the path and
  // falls back to the default font.
  static std::shared_ptr<Font> Load(const std::string& path);
  // DejaVu Sans (and Bold) from assets/fonts.
  static std::shared_ptr<Font> Default();
  static std::shared_ptr<Font> DefaultBold();

  const std::string& path() const;
  bool valid() const;

  float Ascent(float size) const;
  float Descent(float size) const;  // negative
  float LineHeight(float size) const;
  float Advance(uint32_t codepoint, float size) const;
  float Kerning(uint32_t left, uint32_t right, float size) const;
  // Whether the font draws the code point (false: it has no glyph for it).
  bool HasGlyph(uint32_t codepoint) const;
  // Width of one line (UTF-8), kerning included.
  float MeasureWidth(std::string_view utf8, float size) const;

  // For drawing: the glyph, rasterised into the atlas on first use.
  const Glyph& GetGlyph(uint32_t codepoint) const;
  const std::shared_ptr<Texture>& atlas() const;

  // Next code point of a UTF-8 string from byte i (advances i); malformed
  // bytes read as U+FFFD.
  static uint32_t DecodeUtf8(std::string_view text, size_t& i);

  struct Impl;

 private:
  Font();
  std::unique_ptr<Impl> impl_;
};
