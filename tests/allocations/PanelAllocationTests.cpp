// A panel shown and hidden with a caller's callback, its entrance sequence
// played (a move, a scale, a spin, a fade in turn), makes no heap
// allocation once panels like it have moved before: the callbacks live
// inside the tweens that carry them, and a sequence waits for each entry by
// its number. Counted as the level benchmark counts them.
#include <gtest/gtest.h>

#include <string>

#include "bench/AllocationCount.h"
#include "game/ui/UIAnimationAction.h"
#include "game/ui/UIAnimationSeqeunce.h"
#include "game/ui/UIPanel.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace {
UIRect* Element(const char* name, Transform* parent = nullptr) {
  auto* rt = SceneObject::Create(name, parent)->AddComponent<UIRect>();
  rt->SetAnchors({0, 0}, {1, 1});
  return rt;
}

TEST(PanelAllocationTest, APanelAndItsSequenceShownAndHiddenAgainAllocateNothing) {
  Engine::Reset();
  UIRect* rt = Element("panel");
  auto* panel = rt->sceneObject->AddComponent<UIPanel>();
  panel->showMovementDirection = {UIPanel::Direction::Up, UIPanel::Direction::Down};
  panel->hideDirection = UIPanel::Direction::Up;
  panel->transitionTime = 0.1f;
  auto* sequence = panel->sceneObject->AddComponent<UIAnimationSeqeunce>();
  using Action = UIAnimationAction::AnimationAction;
  int k = 0;
  for (Action kind : {Action::MoveLeft, Action::ScaleUp, Action::Rotate, Action::FadeIn}) {
    UIRect* element = Element(("element" + std::to_string(k++)).c_str(), rt->transform);
    element->sceneObject->AddComponent<Image>();
    sequence->animationSequence.push_back(
        element->sceneObject->AddComponent<UIAnimationAction>([kind](UIAnimationAction& a) {
          a.actionType = UIActionType::Append;
          a.animationAction = kind;
          a.transitionTime = 0.05f;
        }));
  }
  panel->animationSeqeunce = sequence;
  panel->TogglePanel(0, false);
  int shown = 0, hidden = 0;
  auto round = [&] {
    panel->TogglePanel(true, [&shown, panel] { shown += panel->isOpen ? 1 : 0; });
    for (int i = 0; i < 40; ++i) Engine::Get().Frame(0.02f);
    panel->TogglePanel(false, [&hidden] { ++hidden; });
    for (int i = 0; i < 20; ++i) Engine::Get().Frame(0.02f);
  };
  round();  // the first times grow the tween slots and the lists
  round();
  const long long made = AllocationsDuring([&] {
    for (int i = 0; i < 3; ++i) round();
  });
  EXPECT_EQ(made, 0);
  EXPECT_EQ(shown, 5) << "the whole sequence played each time";
  EXPECT_EQ(hidden, 5);
  Engine::Reset();
}
TEST(PanelAllocationTest, MeasuringALabelAllocatesNothing) {
  // Fitting a label to its box (the win card's coins) measures it each time
  // its text changes.
  Engine::Reset();
  Text* label = SceneObject::Create("label")->AddComponent<Text>();
  label->text = "+30 coins   0:42\nbest kept: 3 stars";
  label->fontSize = 40;
  const float width = label->preferredWidth(), height = label->preferredHeight();  // the font loads here
  float measured = 0;
  const long long made = AllocationsDuring([&] {
    for (int i = 0; i < 3; ++i) measured += label->preferredWidth() + label->preferredHeight();
  });
  EXPECT_EQ(made, 0);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  EXPECT_FLOAT_EQ(measured, 3 * (width + height));
  Engine::Reset();
}
}  // namespace
