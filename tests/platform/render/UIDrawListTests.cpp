// The 2D layer's quads, fills, batching and text layout (no GPU involved).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/math/Scalar.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/render/UIDrawList.h"

namespace {
// Checks the vertices and batches that a UIDrawList builds on the CPU, and the fonts, sprites and
// painters that feed it. Each quad adds four vertices, with corner 0 at the lower left and corner
// 2 at the upper right of an upright rectangle, because y grows upwards. Shape, fill and text data
// travel in those vertices, and the shader kind is worked out from them. Batches record runs of
// quads that can share one image and one glyph atlas. The later tests cover text measuring and
// decoding, fallbacks for files that can't be loaded, painter order and clipping to the viewport.
TEST(UIDrawListTest, ARectIsFourCornersInScreenPixels) {
  UIDrawList list;
  list.AddRect(10, 20, 100, 50, Color::red());
  ASSERT_EQ(list.quadCount(), 1);
  const auto& v = list.vertices();
  EXPECT_FLOAT_EQ(v[0].x, 10);
  EXPECT_FLOAT_EQ(v[0].y, 20);
  EXPECT_FLOAT_EQ(v[2].x, 110);
  EXPECT_FLOAT_EQ(v[2].y, 70);
  EXPECT_FLOAT_EQ(v[2].w, 100);
  EXPECT_FLOAT_EQ(v[2].h, 50);
  // Read as a little-endian number the first byte, red, is the lowest: FF red, 00 green, 00 blue,
  // FF alpha.
  EXPECT_EQ(v[0].color, 0xFF0000FFu);  // RGBA bytes in memory order
  list.AddRect(0, 0, 10, 10, Color::clear());
  EXPECT_EQ(list.quadCount(), 1) << "fully transparent quads are dropped";
  list.Clear();
  EXPECT_EQ(list.quadCount(), 0);
  EXPECT_TRUE(list.batches().empty());
}

TEST(UIDrawListTest, ShapesCarryTheirKindAndPixelRadius) {
  UIDrawList list;
  list.AddRect(0, 0, 100, 40, Color::white(), Sprite::RoundedRect(10).get(), {}, 2.0f);
  list.AddRect(0, 0, 100, 40, Color::white(), Sprite::Circle().get());
  list.AddRect(0, 0, 100, 40, Color::white(), Sprite::Ring(0.3f).get());
  list.AddRect(0, 0, 100, 40, Color::white(), Sprite::CircleHole().get());
  // With four vertices to a quad, the quads begin at 0, 4, 8 and 12.
  const auto& v = list.vertices();
  EXPECT_EQ(v[0].kind, kUIRounded);
  EXPECT_FLOAT_EQ(v[0].param, 20) << "radius times the canvas scale";
  EXPECT_EQ(v[4].kind, kUICircle);
  EXPECT_EQ(v[8].kind, kUIRing);
  EXPECT_FLOAT_EQ(v[8].param, 0.3f);
  EXPECT_EQ(v[12].kind, kUIHole);
}

TEST(UIDrawListTest, LinearFillsCutTheQuad) {
  struct Case {
    FillMethod method;
    int origin;
    float x0, x1, y0, y1;  // expected extent of a 100 x 100 quad at the origin, amount 0.25
  };
  // Origin 0 keeps the left or bottom part and origin 1 the right or top part. A quarter of 100
  // from the right therefore runs from 75 to 100.
  const Case cases[] = {{FillMethod::Horizontal, 0, 0, 25, 0, 100},
                        {FillMethod::Horizontal, 1, 75, 100, 0, 100},
                        {FillMethod::Vertical, 0, 0, 100, 0, 25},
                        {FillMethod::Vertical, 1, 0, 100, 75, 100}};
  for (const Case& c : cases) {
    UIDrawList list;
    UIFill fill;
    fill.active = true;
    fill.method = c.method;
    fill.origin = c.origin;
    fill.amount = 0.25f;
    list.AddRect(0, 0, 100, 100, Color::white(), nullptr, fill);
    ASSERT_EQ(list.quadCount(), 1);
    const auto& v = list.vertices();
    EXPECT_FLOAT_EQ(v[0].x, c.x0);
    EXPECT_FLOAT_EQ(v[2].x, c.x1);
    EXPECT_FLOAT_EQ(v[0].y, c.y0);
    EXPECT_FLOAT_EQ(v[2].y, c.y1);
    // The shape is still measured on the whole quad.
    EXPECT_FLOAT_EQ(v[2].w, 100);
    // lx is a fraction of the uncut width, so the fill from the right begins at 0.75 and not at 0.
    // Restarting it at 0 would squeeze the whole shape into the visible strip.
    EXPECT_FLOAT_EQ(v[0].lx, c.x0 / 100);
  }
  UIDrawList list;
  UIFill empty;
  empty.active = true;
  // An active fill of amount 0 drops the quad altogether, unlike an inactive fill, which leaves it
  // whole.
  empty.amount = 0;
  list.AddRect(0, 0, 100, 100, Color::white(), nullptr, empty);
  EXPECT_EQ(list.quadCount(), 0) << "nothing to show";
}

TEST(UIDrawListTest, RadialFillsStartAtTheirOriginAndTurnTheAskedWay) {
  const float pi = Scalar::PI;
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    // The centre is in fractions of the quad, and the angles are in radians with y upwards. A
    // positive sweep is clockwise. Half of a 360, 180 or 90 degree fill sweeps pi, pi/2 or pi/4.
    float cx, cy, start, sweep;  // amount 0.5
  };
  const Case cases[] = {
      {FillMethod::Radial360, 0, true, 0.5f, 0.5f, -0.5f * pi, pi},
      {FillMethod::Radial360, 2, false, 0.5f, 0.5f, 0.5f * pi, -pi},
      {FillMethod::Radial180, 0, true, 0.5f, 0.0f, pi, 0.5f * pi},
      {FillMethod::Radial90, 0, false, 0.0f, 0.0f, 0.0f, -0.25f * pi},
  };
  for (const Case& c : cases) {
    UIDrawList list;
    // The initialiser order is active, method, amount, origin, clockwise; amount comes before
    // origin.
    UIFill fill{true, c.method, 0.5f, c.origin, c.clockwise};
    list.AddRect(0, 0, 100, 100, Color::white(), Sprite::Circle().get(), fill);
    const float* r = list.vertices()[0].radial;
    EXPECT_FLOAT_EQ(r[0], c.cx);
    EXPECT_FLOAT_EQ(r[1], c.cy);
    EXPECT_NEAR(r[2], c.start, 1e-5f);
    EXPECT_NEAR(r[3], c.sweep, 1e-5f);
  }
  UIDrawList list;
  UIFill full{true, FillMethod::Radial360, 1.0f, 0, true};
  list.AddRect(0, 0, 100, 100, Color::white(), nullptr, full);
  // A sweep of 0 here means uncut, not empty: an empty fill never reaches the vertices, as its
  // quad is dropped beforehand.
  EXPECT_EQ(list.vertices()[0].radial[3], 0.0f) << "a full fill needs no cut";
}

TEST(UIDrawListTest, QuadsShareBatchesUntilTheirTexturesDiffer) {
  // The two textures have the same size but are separate objects, and batches compare the object.
  auto a = Sprite::FromTexture(std::make_shared<Texture>(4, 4, 4));
  auto b = Sprite::FromTexture(std::make_shared<Texture>(4, 4, 4));
  const Font& font = *Font::Default();
  UIDrawList list;
  list.AddRect(0, 0, 10, 10, Color::white());
  list.AddText(font, "ab", {0, 0}, 20, Color::black());
  list.AddRect(0, 0, 10, 10, Color::white(), a.get());
  list.AddRect(0, 0, 10, 10, Color::white(), Sprite::Circle().get());
  // A batch has one place for an image and one for an atlas, and quads that need neither fit in
  // any batch. Text can therefore sit between plain shapes and an image without a split.
  EXPECT_EQ(list.batches().size(), 1u) << "plain shapes, text and one image fit one draw";
  list.AddRect(0, 0, 10, 10, Color::white(), b.get());
  list.AddText(font, "c", {0, 0}, 20, Color::black());
  ASSERT_EQ(list.batches().size(), 2u);
  // One rectangle, two glyphs, one image and one circle make 5, so the quad with the second image
  // is number 5 counting from 0.
  EXPECT_EQ(list.batches()[0].quadCount, 5u);
  EXPECT_EQ(list.batches()[1].firstQuad, 5u);
  EXPECT_EQ(list.batches()[1].image, b->texture.get());
  // The batch was opened by an image and takes the atlas when the text arrives after it.
  EXPECT_EQ(list.batches()[1].atlas, font.atlas().get());
}

TEST(UIDrawListTest, EachQuadNamesTheLightestShaderThatDrawsIt) {
  auto image = Sprite::FromTexture(std::make_shared<Texture>(4, 4, 4));
  // Half and whole differ only in amount. The whole one has no sweep left to cut, so it needs no
  // more than the plain shader.
  const UIFill half{true, FillMethod::Radial360, 0.5f, 0, true};
  const UIFill whole{true, FillMethod::Radial360, 1.0f, 0, true};
  const UIFill bar{true, FillMethod::Horizontal, 0.5f, 0, true};
  struct Case {
    const char* what;
    std::shared_ptr<Sprite> sprite;
    UIFill fill;
    // Kind 0 is a plain fill, 1 is text, 2 the analytic shapes, and 3 covers images and anything
    // with a real radial cut. A linear fill stays at 0 because it changes the corners and leaves
    // the shader nothing to do.
    int kind;
  } cases[] = {
      {"plain fill", nullptr, {}, 0},
      {"plain, cut by a linear fill", nullptr, bar, 0},
      {"plain, a whole radial fill", nullptr, whole, 0},
      {"rounded box", Sprite::RoundedRect(8), {}, 2},
      {"circle", Sprite::Circle(), {}, 2},
      {"ring", Sprite::Ring(0.3f), {}, 2},
      {"hole", Sprite::CircleHole(), {}, 2},
      {"image", image, {}, 3},
      {"circle with a radial fill", Sprite::Circle(), half, 3},
      {"plain with a radial fill", nullptr, half, 3},
  };
  for (const Case& c : cases) {
    UIDrawList list;
    list.AddRect(0, 0, 40, 40, Color::white(), c.sprite.get(), c.fill);
    ASSERT_EQ(list.quadCount(), 1) << c.what;
    EXPECT_EQ(UIShaderKind(list.vertices()[0]), c.kind) << c.what;
  }
  UIDrawList text;
  text.AddText(*Font::Default(), "a", {0, 0}, 20, Color::black());
  ASSERT_EQ(text.quadCount(), 1);
  EXPECT_EQ(UIShaderKind(text.vertices()[0]), 1) << "text";
}

TEST(UIDrawListTest, ShaderSamplesAreOneQuadOfEachKindWhereAsked) {
  UIDrawList list;
  // The arguments are the lower left corner and the side, so each quad runs from (2, 3) to (6, 7).
  list.AddShaderSamples(2, 3, 4);
  ASSERT_EQ(list.quadCount(), kUIShaderKinds);
  ASSERT_EQ(list.batches().size(), 1u);
  EXPECT_EQ(list.batches()[0].atlas, nullptr);
  EXPECT_EQ(list.batches()[0].image, nullptr);
  for (int q = 0; q < kUIShaderKinds; ++q) {
    const UIVertex* v = &list.vertices()[q * 4];
    // The quad's position in the list equals its kind, so a new kind must add its sample in the
    // same order.
    EXPECT_EQ(UIShaderKind(v[0]), q) << "quad " << q;
    EXPECT_FLOAT_EQ(v[0].x, 2);
    EXPECT_FLOAT_EQ(v[0].y, 3);
    EXPECT_FLOAT_EQ(v[2].x, 6);
    EXPECT_FLOAT_EQ(v[2].y, 7);
  }
}

TEST(FontTest, MetricsWorkWithoutAGpuAndMatchTheDrawnLine) {
  const Font& font = *Font::Default();
  ASSERT_TRUE(font.valid());
  EXPECT_GT(font.Ascent(20), 0);
  EXPECT_LT(font.Descent(20), 0);
  EXPECT_GT(font.LineHeight(20), 20);
  EXPECT_FLOAT_EQ(font.MeasureWidth("", 20), 0);
  // Width grows in proportion to the size, so doubling 20 to 40 doubles it; rounding advances to
  // whole pixels would break this.
  EXPECT_NEAR(font.MeasureWidth("Level 12", 40), 2 * font.MeasureWidth("Level 12", 20), 1e-3f);
  UIDrawList list;
  const float drawn = list.AddText(font, "Level 12", {0, 0}, 40, Color::white());
  EXPECT_FLOAT_EQ(drawn, font.MeasureWidth("Level 12", 40));
  // Eight characters less the space. The space still counts in the width compared above.
  EXPECT_EQ(list.quadCount(), 7) << "the space draws nothing";
  // Glyphs sit on the baseline within the line's height.
  float top = -1e9f, bottom = 1e9f;
  // The baseline is at y = 0, so ascent is positive and descent negative. The 8 pixels allowed
  // below leave room for quads slightly larger than the font's metrics.
  for (const UIVertex& v : list.vertices()) {
    top = std::max(top, v.y);
    bottom = std::min(bottom, v.y);
  }
  EXPECT_LT(top, font.Ascent(40) + 8);
  EXPECT_GT(bottom, font.Descent(40) - 8);
  // Kerning pulls these two together.
  EXPECT_LT(font.MeasureWidth("AV", 40), font.Advance('A', 40) + font.Advance('V', 40));
}

TEST(FontTest, Utf8DecodesAndSurvivesBrokenBytes) {
  struct Case {
    std::string text;
    std::vector<uint32_t> codepoints;
  };
  // C3 A9 joins the bits 00011 and 101001 into E9. A bad or cut-off sequence yields FFFD and uses
  // up only its lead byte, so the bracket after E2 survives as a character of its own.
  const Case cases[] = {{"a\xC3\xA9", {'a', 0xE9}},
                        {"\xE2\x82\xAC!", {0x20AC, '!'}},
                        {"\xF0\x9F\x98\x80", {0x1F600}},
                        {"\xFFx", {0xFFFD, 'x'}},
                        {"\xC3", {0xFFFD}},
                        {"\xE2(", {0xFFFD, '('}}};
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    // DecodeUtf8 moves i forward itself. It must advance by at least one byte even on broken
    // input, or this loop would not end.
    for (size_t i = 0; i < c.text.size();) got.push_back(Font::DecodeUtf8(c.text, i));
    EXPECT_EQ(got, c.codepoints) << c.text;
  }
}

TEST(FontTest, AMissingFontFileSaysSoOnceAndFallsBack) {
  // The capture has to exist before the load, because the error is logged during it.
  LogCapture log;
  auto font = Font::Load("/no/such/font.ttf");
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_TRUE(log.Contains("/no/such/font.ttf"));
  EXPECT_TRUE(font->valid()) << "the default font stands in";
  EXPECT_GT(font->MeasureWidth("x", 20), 0);
}

TEST(SpriteTest, AMissingImageSaysSoAndGivesThePlainSprite) {
  LogCapture log;
  auto sprite = Sprite::Load("/no/such/image.png");
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_TRUE(log.Contains("/no/such/image.png"));
  // This compares pointers: the fallback is the shared white sprite itself, not a copy of it.
  EXPECT_EQ(sprite, Sprite::White());
}

TEST(UIPainterTest, PaintersRunInOrder) {
  struct P : UIPainter {
    std::vector<int>* log;
    int id;
    void PaintUI(UIDrawList&) override { log->push_back(id); }
  };
  std::vector<int> order;
  P a, b, c;
  a.log = b.log = c.log = &order;
  a.id = 1, b.id = 2, c.id = 3;
  // Lower uiOrder paints first, so b leads. a and c tie at 5 and keep the order in which they were
  // registered.
  a.uiOrder = 5;
  b.uiOrder = -1;
  c.uiOrder = 5;
  UIPainter::Register(&a);
  UIPainter::Register(&b);
  UIPainter::Register(&c);
  // A repeated registration must not move a either; behind c, the order would be 2, 3, 1.
  UIPainter::Register(&a);  // once only
  UIDrawList list;
  for (UIPainter* p : UIPainter::all()) p->PaintUI(list);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
  UIPainter::Unregister(&b);
  EXPECT_EQ(UIPainter::all().size(), 2u);
}  // a and c leave in their destructors
TEST(UIDrawListTest, NothingIsShadedOffScreen) {
  UIDrawList list;
  list.SetViewport(100, 200);
  list.AddRect(150, 10, 20, 20, Color::red());      // right of the screen
  list.AddRect(10, -40, 20, 30, Color::red());      // below it
  // 0.001 x 255 is about 0.26, which becomes 0 as a byte, so the quad would be invisible although
  // its alpha is above zero.
  list.AddRect(10, 10, 20, 20, {1, 1, 1, 0.001f});  // alpha rounds to 0
  EXPECT_EQ(list.quadCount(), 0);
  // A dimming overlay ten times the screen is cut to the screen, keeping its
  // shape's coordinates (so a hole in it stays where it was).
  auto hole = Sprite::CircleHole();
  // The rectangle spans x from -450 to 550 and y from -900 to 1100. Cut at x = 0 and 100, lx
  // becomes 450/1000 = 0.45 and 550/1000 = 0.55; ly works out the same from 900/2000 and
  // 1100/2000.
  list.AddRect(-450, -900, 1000, 2000, {0, 0, 0, 0.5f}, hole.get());
  ASSERT_EQ(list.quadCount(), 1);
  const auto& v = list.vertices();
  EXPECT_FLOAT_EQ(v[0].x, 0);
  EXPECT_FLOAT_EQ(v[0].y, 0);
  EXPECT_FLOAT_EQ(v[2].x, 100);
  EXPECT_FLOAT_EQ(v[2].y, 200);
  EXPECT_FLOAT_EQ(v[0].lx, 0.45f);
  EXPECT_FLOAT_EQ(v[0].ly, 0.45f);
  EXPECT_FLOAT_EQ(v[2].lx, 0.55f);
  EXPECT_FLOAT_EQ(v[2].ly, 0.55f);
  EXPECT_FLOAT_EQ(v[2].w, 1000);  // the shape is still measured on the whole quad
  // A turned quad reaching off screen is kept whole.
  const Vector2 turned[4] = {{50, -20}, {-20, 50}, {50, 120}, {120, 50}};
  // Cutting a slanted quad to the screen could leave more than four corners, so its vertices stay
  // as given, -20 included.
  list.AddQuad(turned, Color::white());
  ASSERT_EQ(list.quadCount(), 2);
  EXPECT_FLOAT_EQ(list.vertices()[4].y, -20);
  // Glyphs beyond the screen's edge are left out, the rest of the line kept.
  UIDrawList text;
  text.SetViewport(100, 200);
  const Font& font = *Font::Default();
  // The line starts at 60 on a screen 100 wide, so only 40 pixels of it can show. The returned
  // advance still covers all ten letters, and the layout does not depend on what was left out.
  const float advance = text.AddText(font, "WWWWWWWWWW", {60, 100}, 20, Color::white());
  EXPECT_GT(advance, 80.0f);
  EXPECT_GT(text.quadCount(), 0);
  EXPECT_LT(text.quadCount(), 10);
}
}  // namespace
