/*
 * Loads TrueType files through stb_truetype, answers layout questions in pixels for a given size,
 * and rasterises glyphs as distance fields into one texture. Metrics are kept per em and
 * multiplied by the size when asked for, while glyph quads stay in pixels at kAtlasSize. Advances
 * and glyphs are worked out on first use and cached, even from const methods. Measuring text fills
 * only the advance cache; the atlas is written when a glyph is first fetched.
 */
#include "platform/render/Font.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Report.h"
#include "stb_truetype.h"

namespace {
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 1024;
constexpr const char* kSystemFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}
}  // namespace

struct Font::Impl {
  std::string path;
  // stb_truetype keeps reading these bytes through info, so they must stay in place and unchanged
  // while the font is in use.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool valid = false;
  float emScale = 0;                                     // font units to pixels at 1 px per em
  float ascent = 0.8f, descent = -0.2f, lineGap = 0.0f;  // per em

  // Advances per em: Latin-1 in an array, the rest in a map.
  std::array<float, 256> advances{};
  std::array<bool, 256> haveAdvance{};
  std::unordered_map<uint32_t, float> otherAdvances;

  std::array<Glyph, 256> glyphs{};
  std::array<bool, 256> haveGlyph{};
  std::unordered_map<uint32_t, Glyph> otherGlyphs;

  std::shared_ptr<Texture> atlas = std::make_shared<Texture>(kAtlasWidth, kAtlasHeight, 1);
  // The pen of a shelf packer: glyphs go left to right, and the next shelf starts below the
  // tallest glyph of this one. Starting at 1 leaves an empty texel at the atlas edge.
  int shelfX = 1, shelfY = 1, shelfH = 0;
  ReportOnce once;  // the full atlas, said once

  bool Open(const std::string& file) {
    if (!ReadFile(file, data)) return false;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) return false;
    // Set only once the file has parsed, so a failed Open leaves path and valid as they were and
    // Load can try another file on the same object.
    path = file;
    emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    ascent = a * emScale;
    descent = d * emScale;
    lineGap = g * emScale;
    valid = true;
    return true;
  }

  float AdvancePerEm(uint32_t cp) {
    if (cp < 256 && haveAdvance[cp]) return advances[cp];
    if (cp >= 256) {
      auto it = otherAdvances.find(cp);
      if (it != otherAdvances.end()) return it->second;
    }
    float adv = 0.5f;
    if (valid) {
      int a = 0, lsb = 0;
      stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &a, &lsb);
      adv = a * emScale;
    }
    if (cp < 256) {
      advances[cp] = adv;
      haveAdvance[cp] = true;
    } else {
      otherAdvances.emplace(cp, adv);
    }
    return adv;
  }

  Glyph Rasterise(uint32_t cp) {
    Glyph g;
    // Filled in before anything can fail, so blanks and glyphs that find no room still move the
    // pen.
    g.advance = AdvancePerEm(cp) * kAtlasSize;
    if (!valid) return g;
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, kAtlasSize);
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The outline sits at value 128 and each pixel of distance changes it by 128 / 5 = 25.6, so
    // the field fades to 0 at kPadding pixels outside the shape.
    unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale, index, kPadding, 128, 128.0f / kPadding, &w, &h, &xoff, &yoff);
    if (!sdf) return g;  // a blank (space)
    // The extra 1 keeps an empty texel between neighbours, so filtering does not mix them. At
    // shelfX 1000 a glyph 30 wide needs 1031, past 1024, and opens a new shelf.
    if (shelfX + w + 1 > kAtlasWidth) {
      shelfX = 1;
      shelfY += shelfH + 1;
      shelfH = 0;
    }
    if (shelfY + h + 1 > kAtlasHeight) {
      once.Error(Subject::Named("Font", path), "", "glyph atlas is full; further glyphs are not drawn");
      stbtt_FreeSDF(sdf, nullptr);
      // GetGlyph caches this invisible result too, so the code point is not tried again.
      return g;
    }
    auto& px = atlas->pixels();
    for (int y = 0; y < h; ++y)
      std::memcpy(&px[static_cast<size_t>(shelfY + y) * kAtlasWidth + shelfX], sdf + y * w, w);
    stbtt_FreeSDF(sdf, nullptr);
    atlas->MarkChanged();
    // The bitmap's first row is the glyph's top; it sits at the lower v.
    g.x0 = static_cast<float>(xoff);
    g.x1 = static_cast<float>(xoff + w);
    // stb_truetype counts y downwards from the baseline: yoff -30 with h 40 gives y1 = 30 and y0 =
    // -10.
    g.y1 = static_cast<float>(-yoff);
    g.y0 = static_cast<float>(-(yoff + h));
    g.u0 = static_cast<float>(shelfX) / kAtlasWidth;
    g.u1 = static_cast<float>(shelfX + w) / kAtlasWidth;
    g.v0 = static_cast<float>(shelfY + h) / kAtlasHeight;
    g.v1 = static_cast<float>(shelfY) / kAtlasHeight;
    g.visible = true;
    shelfX += w + 1;
    shelfH = std::max(shelfH, h);
    return g;
  }

  const Glyph& GetGlyph(uint32_t cp) {
    if (cp < 256) {
      if (!haveGlyph[cp]) {
        glyphs[cp] = Rasterise(cp);
        haveGlyph[cp] = true;
      }
      return glyphs[cp];
    }
    auto it = otherGlyphs.find(cp);
    // References to unordered_map elements survive later inserts, so a returned glyph stays valid
    // as long as the font does.
    if (it == otherGlyphs.end()) it = otherGlyphs.emplace(cp, Rasterise(cp)).first;
    return it->second;
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
  std::shared_ptr<Font> font(new Font());
  if (font->impl_->Open(path)) return font;
  Report::Error("Font file not found or unreadable: " + path + "; using the default font");
  const std::string fallback = AssetPath("fonts/DejaVuSans.ttf");
  // Skips a second try when the default font is itself the file that failed.
  if (fallback != path && font->impl_->Open(fallback)) return font;
  if (font->impl_->Open(kSystemFallback)) return font;
  font->impl_->path = path;
  return font;  // no glyphs: text measures at half an em per character and draws nothing
}

std::shared_ptr<Font> Font::Default() {
  static std::shared_ptr<Font> font = Load(AssetPath("fonts/DejaVuSans.ttf"));
  return font;
}

std::shared_ptr<Font> Font::DefaultBold() {
  static std::shared_ptr<Font> font = Load(AssetPath("fonts/DejaVuSans-Bold.ttf"));
  return font;
}

const std::string& Font::path() const { return impl_->path; }
bool Font::valid() const { return impl_->valid; }
float Font::Ascent(float size) const { return impl_->ascent * size; }
float Font::Descent(float size) const { return impl_->descent * size; }
float Font::LineHeight(float size) const { return (impl_->ascent - impl_->descent + impl_->lineGap) * size; }
float Font::Advance(uint32_t codepoint, float size) const { return impl_->AdvancePerEm(codepoint) * size; }

bool Font::HasGlyph(uint32_t codepoint) const {
  // Index 0 is the font's missing-glyph shape, not a match.
  return impl_->valid && stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
  if (!impl_->valid) return 0.0f;
  return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right)) * impl_->emScale *
         size;
}

float Font::MeasureWidth(std::string_view utf8, float size) const {
  float width = 0.0f;
  uint32_t prev = 0;
  for (size_t i = 0; i < utf8.size();) {
    const uint32_t cp = DecodeUtf8(utf8, i);
    // prev is 0 before the first character, which has no left neighbour to kern against.
    if (prev) width += Kerning(prev, cp, size);
    width += Advance(cp, size);
    prev = cp;
  }
  return width;
}

const Glyph& Font::GetGlyph(uint32_t codepoint) const { return impl_->GetGlyph(codepoint); }
const std::shared_ptr<Texture>& Font::atlas() const { return impl_->atlas; }

// i must be below s.size() on entry and moves on by at least one byte, so a loop over a string
// ends. The lead byte tells how many continuation bytes follow, each adding six bits: E2 82 AC
// builds 0x2, 0x82, then 0x20AC.
uint32_t Font::DecodeUtf8(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  int extra = 0;
  uint32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    // A continuation byte without a lead, or a byte that can start no sequence.
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    // Cut short or broken: skip what was read, resume at the odd byte.
    if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
      i += k;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}
