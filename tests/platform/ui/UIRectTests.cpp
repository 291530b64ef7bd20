#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/ui/UIRect.h"

namespace {
class UIRectTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  UIRect* Element(const char* name, Transform* parent, Vector2 aMin, Vector2 aMax, Vector2 pivot, Vector2 pos,
                  Vector2 size) {
    auto* rt = SceneObject::Create(name, parent)->AddComponent<UIRect>();
    rt->SetAnchors(aMin, aMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
  }
};

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}
}  // namespace

TEST_F(UIRectTest, ParentResizeAndDiuiRectWritesAreFollowed) {
  // Root 400 x 200, pivot centre; child stretched with 10 px margins.
  UIRect* root = Element("root", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  UIRect* child = Element("child", root->transform, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
  UIRect* corner = Element("corner", child->transform, {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 30});
  EXPECT_FLOAT_EQ(child->rect().width, 380);
  ExpectNear(corner->transform->localPosition(), {185, 85, 0});

  root->SetSizeDelta({800, 200});
  EXPECT_FLOAT_EQ(child->rect().width, 780);
  ExpectNear(corner->transform->localPosition(), {385, 85, 0});

  // A tween writing localPosition straight to the Transform is kept.
  corner->transform->SetLocalPosition({300, 50, 7});
  EXPECT_EQ(corner->anchoredPosition(), Vector2(-90, -40));
  EXPECT_FLOAT_EQ(corner->anchoredPosition3D().z, 7);
  root->SetSizeDelta({400, 200});
  ExpectNear(corner->transform->localPosition(), {100, 50, 7});
}

TEST_F(UIRectTest, ReparentingKeepsWhatTheTransformSays) {
  UIRect* left = Element("left", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 200});
  UIRect* right = Element("right", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {500, 0}, {400, 400});
  UIRect* item = Element("item", left->transform, {1, 1}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {20, 20});
  ExpectNear(item->position(), {190, 90, 0});

  // Keeping the world place: the anchored position follows from it.
  item->transform->SetParent(right->transform, true);
  ExpectNear(item->position(), {190, 90, 0});
  EXPECT_EQ(item->anchoredPosition(), Vector2(-510, -110));

  // Keeping the local values: the layout values stay, laid out in the new
  // parent's rectangle.
  item->SetAnchoredPosition({-10, -10});
  item->transform->SetParent(left->transform, false);
  EXPECT_EQ(item->anchoredPosition(), Vector2(-10, -10));
  ExpectNear(item->position(), {190, 90, 0});
}

TEST_F(UIRectTest, TheFramePassLaysOutWhatChangedWithoutBeingAsked) {
  // Only the per-frame pass runs here; the Transforms are read directly.
  UIRect* small = Element("small", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  UIRect* large = Element("large", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  UIRect* item = Element("item", small->transform, {1, 1}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {20, 20});
  UIRect::UpdateAll();
  ExpectNear(item->transform->localPosition(), {90, 90, 0});
  UIRect::UpdateAll();  // nothing changed: nothing moves
  ExpectNear(item->transform->localPosition(), {90, 90, 0});

  // A new parent, local values kept: laid out in the new parent's rectangle.
  item->transform->SetParent(large->transform, false);
  UIRect::UpdateAll();
  ExpectNear(item->transform->localPosition(), {190, 190, 0});

  // A parent that gains a rectangle: its child is laid out in it.
  SceneObject* plain = SceneObject::Create("plain");
  auto* inner = SceneObject::Create("inner", plain->transform())->AddComponent<UIRect>();
  inner->SetAnchors({1, 1}, {1, 1});
  inner->SetAnchoredPosition({-10, -10});
  UIRect::UpdateAll();
  ExpectNear(inner->transform->localPosition(), {-10, -10, 0});
  plain->AddComponent<UIRect>()->SetSizeDelta({300, 100});
  UIRect::UpdateAll();
  ExpectNear(inner->transform->localPosition(), {140, 40, 0});

  // A parent's new size: its child follows, and the pass keeps it there.
  large->SetSizeDelta({600, 400});
  UIRect::UpdateAll();
  ExpectNear(item->transform->localPosition(), {290, 190, 0});
}
