#pragma once
// A text label: UTF-8 text in a colour, at a size in canvas units, aligned
// in its rectangle. Lines break at '\n' and, with wrapping on, between words
// that would pass the rectangle's right edge.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

class Font;

// clang-format off
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
// clang-format on
enum class FontStyle { Normal, Bold };

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 14.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.0f;
  bool wrap = true;
  // None: the default font of the style.
  std::shared_ptr<Font> font;

  const std::string& GetText() const { return text; }
  void SetText(std::string value) { text = std::move(value); }

  const Font& ResolvedFont() const;
  // Width of the widest line and height of all lines, unwrapped.
  float preferredWidth() const;
  float preferredHeight() const;
  // The lines as they are laid out in a box of this width.
  std::vector<std::string> Lines(float width) const;

  void Paint(UIDrawList& list, const Vector2 (&corners)[4], float pixelScale) const override;

 private:
  // The lines painted last time and what they were laid out from: a label
  // whose text, font and box stay the same is not laid out again.
  const std::vector<std::string>& PaintedLines(float width) const;
  mutable std::vector<std::string> paintedLines_;
  mutable std::string paintedText_;
  mutable const Font* paintedFont_ = nullptr;
  mutable float paintedWidth_ = -1.0f, paintedSize_ = -1.0f;
  mutable bool paintedWrap_ = false, painted_ = false;
};
