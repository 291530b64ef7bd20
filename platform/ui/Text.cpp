/*
 * Lays out and draws a text label. Paint takes lines wrapped to the rectangle's width from a cache
 * that Lines refills when its inputs change, then places each one on a baseline counted down from
 * the top of the block. The preferred sizes ignore wrapping and walk the paragraphs in place. All
 * of them measure with the font that ResolvedFont picks.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <string_view>

#include "platform/render/Font.h"
#include "platform/render/UIDrawList.h"
#include "platform/ui/UIRect.h"

const Font& Text::ResolvedFont() const {
  // An assigned font wins and fontStyle is then ignored; the two defaults are fetched on first
  // need and shared by every label.
  if (font) return *font;
  static std::shared_ptr<Font> regular, bold;
  auto& f = fontStyle == FontStyle::Bold ? bold : regular;
  if (!f) f = fontStyle == FontStyle::Bold ? Font::DefaultBold() : Font::Default();
  return *f;
}

std::vector<std::string> Text::Lines(float width) const {
  std::vector<std::string> lines;
  const Font& f = ResolvedFont();
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!wrap || width <= 0.0f || f.MeasureWidth(paragraph, fontSize) <= width) {
      lines.push_back(paragraph);
    } else {
      // Greedy word wrap; a single word wider than the box stays whole.
      std::string line;
      size_t i = 0;
      // The bound includes size() because i lands there after a trailing space, and the last word
      // is then empty. With room for five equally wide characters, "aa bb cc" gives "aa bb" and
      // "cc".
      while (i <= paragraph.size()) {
        size_t space = paragraph.find(' ', i);
        std::string word = paragraph.substr(i, space == std::string::npos ? std::string::npos : space - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && f.MeasureWidth(candidate, fontSize) > width) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        if (space == std::string::npos) break;
        i = space + 1;
      }
      lines.push_back(line);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

namespace {
// Unwrapped, the lines are the paragraphs: measured where they stand, so
// fitting a label (the win card's coins) allocates nothing.
template <class Fn>
void ForEachParagraph(std::string_view text, Fn&& fn) {
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    fn(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}
}  // namespace

float Text::preferredWidth() const {
  float w = 0.0f;
  const Font& f = ResolvedFont();
  ForEachParagraph(text, [&](std::string_view line) { w = std::max(w, f.MeasureWidth(line, fontSize)); });
  return w;
}

float Text::preferredHeight() const {
  size_t n = 0;
  // Empty text counts as one line and "a\n" as two, since the part after the last break is visited
  // even when empty.
  ForEachParagraph(text, [&](std::string_view) { ++n; });
  return ResolvedFont().LineHeight(fontSize) * lineSpacing * static_cast<float>(n);
}

const std::vector<std::string>& Text::PaintedLines(float width) const {
  const Font* f = &ResolvedFont();
  // Alignment, line spacing and colour are not compared: Paint applies them after the split, so
  // they cannot change it.
  if (!painted_ || paintedText_ != text || paintedFont_ != f || paintedWidth_ != width || paintedSize_ != fontSize ||
      paintedWrap_ != wrap) {
    paintedLines_ = Lines(width);
    paintedText_ = text;
    paintedFont_ = f;
    paintedWidth_ = width;
    paintedSize_ = fontSize;
    paintedWrap_ = wrap;
    painted_ = true;
  }
  return paintedLines_;
}

void Text::Paint(UIDrawList& list, const Vector2 (&corners)[4], float /*pixelScale*/) const {
  const UIRect* rt = uiRect();
  if (!rt || text.empty()) return;
  const Rect r = rt->rect();
  // Also keeps the divisions by width and height below from dividing by zero.
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  const Font& f = ResolvedFont();
  // Screen pixels per canvas unit along the rectangle's own axes.
  const Vector2 xAxis = (corners[3] - corners[0]) / r.width;
  const Vector2 yAxis = (corners[1] - corners[0]) / r.height;
  const std::vector<std::string>& lines = PaintedLines(r.width);
  const float lineHeight = f.LineHeight(fontSize) * lineSpacing;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  // The enum runs row by row, three to a row: MiddleRight is 5, so column 2 and row 1. In a
  // rectangle 100 high, a middle block of two 20-unit lines starts at (100 + 40) / 2 = 70 and ends
  // at 30.
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  // Top of the text block, measured from the rectangle's bottom edge.
  float top = row == 0 ? r.height : row == 1 ? (r.height + blockHeight) * 0.5f : blockHeight;
  const Color c = drawColor();
  for (size_t i = 0; i < lines.size(); ++i) {
    const float baseline = top - f.Ascent(fontSize) - lineHeight * static_cast<float>(i);
    const float width = f.MeasureWidth(lines[i], fontSize);
    const float x = column == 0 ? 0.0f : column == 1 ? (r.width - width) * 0.5f : r.width - width;
    list.AddText(f, lines[i], corners[0] + xAxis * x + yAxis * baseline, fontSize, c, xAxis, yAxis);
  }
}
