/*
 * Checks the geometry the UI module emits: which elements produce quads, in what order, at which
 * pixels, and how text is measured, wrapped and laid out again. Each test builds elements, paints
 * them into a fresh draw list and inspects its quads and vertices. No frame is run, so painting
 * itself has to pick up the current screen, layout and text.
 */
#include "UITest.h"
#include "platform/render/Font.h"
#include "platform/render/UIDrawList.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIModule.h"

class PaintTest : public UITest {
 protected:
  // Starts from an empty list on each call, so quad counts from successive paints can be compared
  // directly.
  UIDrawList Paint() {
    UIDrawList list;
    Engine::Get().Module<UIModule>().PaintUI(list);
    return list;
  }
};

TEST_F(PaintTest, CanvasesPaintBackToFrontInScreenPixels) {
  Screen::Set(540, 960, 160, 60);  // scale 0.5
  Image* back = BoxAt("back", 540, 960, 1080, 1920);
  back->color = {0, 0, 0, 0.5f};
  Image* front = BoxAt("front", 100, 100, 200, 100);
  front->sprite = Sprite::RoundedRect(10);
  Image* fill = BoxAt("fill", 500, 500, 10, 10);
  fill->type = Image::Type::Filled;
  // This box and the hidden one must add no quads; otherwise the count below would exceed three
  // and the badge's vertices would move.
  fill->SetFillAmount(-2);  // clamped to 0: nothing to draw
  BoxAt("hidden", 0, 0, 10, 10)->sceneObject->SetActive(false);
  auto* top = SceneObject::Create("Top")->AddComponent<Canvas>();
  top->sortingOrder = 1;
  Box("badge", top->transform, {1, 1}, {1, 1}, {0, 0}, {50, 50}, {1, 1});

  UIDrawList list = Paint();
  // Stops the test here if quads are missing, because the indices below reach vertex 10. Each quad
  // has four vertices, with its bottom-left corner first and its top-right corner third, so quad n
  // starts at 4n.
  ASSERT_EQ(list.quadCount(), 3);
  const auto& v = list.vertices();
  // back covers the screen; front's corners are its rectangle at half scale.
  EXPECT_FLOAT_EQ(v[0].x, 0.0f);
  EXPECT_FLOAT_EQ(v[2].y, 960.0f);
  EXPECT_FLOAT_EQ(v[4].x, 0.0f);
  // In canvas units front spans (0, 50) to (200, 150), which halves to (0, 25) and (100, 75) in
  // pixels.
  EXPECT_FLOAT_EQ(v[4].y, 25.0f);
  EXPECT_FLOAT_EQ(v[6].x, 100.0f);
  EXPECT_FLOAT_EQ(v[6].y, 75.0f);
  EXPECT_FLOAT_EQ(v[4].kind, float(kUIRounded));
  // The top canvas's badge comes last, in the top-right corner.
  EXPECT_FLOAT_EQ(v[10].x, 540.0f);
  EXPECT_FLOAT_EQ(v[10].y, 960.0f);
  EXPECT_EQ(front->depth(), 1);
  EXPECT_EQ(back->depth(), 0);

  // A button tint darkens what is drawn.
  auto* button = front->sceneObject->AddComponent<Button>();
  button->SetInteractable(false);
  // The tint shows at once on the image that shares the button's object, with no frame in between.
  EXPECT_EQ(front->drawColor(), button->colors.disabledColor);
}

TEST_F(PaintTest, TextIsMeasuredWrappedAndAligned) {
  SceneObject* go = SceneObject::Create("label", canvasObject->transform());
  auto* rt = go->AddComponent<UIRect>();
  rt->SetSizeDelta({300, 200});
  auto* text = go->AddComponent<Text>();
  text->text = "FPS : 59";
  text->fontSize = 40;
  const Font& font = text->ResolvedFont();
  ASSERT_TRUE(font.valid());
  EXPECT_NEAR(text->preferredWidth(), font.MeasureWidth("FPS : 59", 40), 1e-3f);
  EXPECT_GT(text->preferredWidth(), 100.0f);

  text->text = "Drag the slider up to bend the boom";
  const auto lines = text->Lines(300);
  ASSERT_GT(lines.size(), 1u);
  for (const auto& line : lines) EXPECT_LE(font.MeasureWidth(line, 40), 300.0f) << line;
  text->wrap = false;
  EXPECT_EQ(text->Lines(300).size(), 1u);

  // Centred: the first glyph starts right of the rectangle's left edge.
  text->text = "Go";
  text->alignment = TextAnchor::MiddleCenter;
  UIDrawList list = Paint();
  ASSERT_EQ(list.quadCount(), 2);
  // The box is 300 wide around x = 540, so it starts at 390, and half of the unused width is
  // added. The tolerance below leaves room for the gap between a glyph's origin and its visible
  // edge.
  const float left = 540.0f - 150.0f + (300.0f - font.MeasureWidth("Go", 40)) * 0.5f;
  EXPECT_NEAR(list.vertices()[0].x, left, 5.0f);
  EXPECT_GT(list.vertices()[0].y, 960.0f - 40.0f);
  EXPECT_LT(list.vertices()[1].y, 960.0f + 40.0f);
}

TEST_F(PaintTest, ALabelIsLaidOutAgainOnlyWhenItChanges) {
  SceneObject* go = SceneObject::Create("label", canvasObject->transform());
  auto* rt = go->AddComponent<UIRect>();
  rt->SetSizeDelta({300, 200});
  auto* text = go->AddComponent<Text>();
  text->text = "Go";
  text->fontSize = 40;
  EXPECT_EQ(Paint().quadCount(), 2);
  EXPECT_EQ(Paint().quadCount(), 2);
  text->SetText("Level 12");  // new text
  // Seven quads for eight characters: the space draws nothing.
  EXPECT_EQ(Paint().quadCount(), 7);
  // Written to the field and not through SetText, so the next paint has to notice the change
  // without being told.
  text->text = "Drag the slider up to bend the boom";
  const int oneBox = Paint().quadCount();
  rt->SetSizeDelta({120, 200});  // a narrower box wraps differently
  const UIDrawList narrow = Paint();
  // Wrapping moves glyphs but neither adds nor drops visible ones.
  EXPECT_EQ(narrow.quadCount(), oneBox);
  float lowest = 1e9f, highest = -1e9f;
  for (const UIVertex& v : narrow.vertices()) {
    lowest = std::min(lowest, v.y);
    highest = std::max(highest, v.y);
  }
  EXPECT_GT(highest - lowest, 3 * 40.0f) << "wrapped onto more lines";
  text->wrap = false;
  const UIDrawList single = Paint();
  // Reset first, or the wrapped paint's extremes would remain and hide the return to one line.
  lowest = 1e9f, highest = -1e9f;
  for (const UIVertex& v : single.vertices()) {
    lowest = std::min(lowest, v.y);
    highest = std::max(highest, v.y);
  }
  EXPECT_LT(highest - lowest, 1.5f * 40.0f) << "one line again";
}
