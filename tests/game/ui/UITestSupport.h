#pragma once
// A fresh engine per test, stepped with a fixed frame time of 1/64 s: every
// time below is a sum of powers of two, so frame counts are exact.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIRect.h"

inline constexpr float kFrame = 1.0f / 64.0f;

class UITest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  static void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(dt);
  }
  // Steps until `done` or `limit` frames; returns the frames it took (limit + 1 if never).
  template <class Pred>
  static int FramesUntil(Pred done, int limit = 400) {
    for (int i = 1; i <= limit; ++i) {
      Engine::Get().Frame(kFrame);
      if (done()) return i;
    }
    return limit + 1;
  }
  // A UI element filling its parent: anchors (0, 0)-(1, 1).
  static UIRect* Element(const char* name, Transform* parent = nullptr) {
    auto* rt = SceneObject::Create(name, parent)->AddComponent<UIRect>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return rt;
  }
};

inline void ExpectAnchors(const UIRect* rt, Vector2 min, Vector2 max) {
  EXPECT_NEAR(rt->anchorMin().x, min.x, 1e-5f);
  EXPECT_NEAR(rt->anchorMin().y, min.y, 1e-5f);
  EXPECT_NEAR(rt->anchorMax().x, max.x, 1e-5f);
  EXPECT_NEAR(rt->anchorMax().y, max.y, 1e-5f);
}
