// Pressing, dragging and releasing makes no heap allocation once the event
// system has seen a press like it (its press records and the input's
// pointer entries are kept for reuse), counted as the level benchmark
// counts them.
#include "bench/AllocationCount.h"
#include "tests/platform/ui/UITest.h"

namespace {
// Counts what it receives, without allocating.
class Counter : public Component,
                public IPointerDownHandler,
                public IPointerUpHandler,
                public IPointerClickHandler,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler {
 public:
  void OnPointerDown(UIPointerEvent&) override { ++downs; }
  void OnPointerUp(UIPointerEvent&) override { ++ups; }
  void OnPointerClick(UIPointerEvent&) override { ++clicks; }
  void OnBeginDrag(UIPointerEvent&) override {}
  void OnDrag(UIPointerEvent&) override { ++drags; }
  void OnEndDrag(UIPointerEvent&) override {}
  int downs = 0, ups = 0, clicks = 0, drags = 0;
};

struct Gesture {
  const char* name;
  std::vector<int> pointers;  // pressed together, each on its own box
  bool drag;
};
void PrintTo(const Gesture& g, std::ostream* os) { *os << g.name; }

class PressAllocationTest : public UITest, public ::testing::WithParamInterface<Gesture> {
 protected:
  void SetUp() override {
    UITest::SetUp();
    for (int i = 0; i < 3; ++i)
      boxes.push_back(BoxAt("box", 200.0f + 300.0f * i, 300, 200, 200)->sceneObject->AddComponent<Counter>());
  }
  // One whole gesture, a frame per step.
  void Play(const Gesture& g) {
    for (size_t i = 0; i < g.pointers.size(); ++i) Pointer(g.pointers[i], PointerAction::Down, X(i), 300);
    Frame();
    if (g.drag) {
      for (float dy : {30.0f, 60.0f}) {
        for (size_t i = 0; i < g.pointers.size(); ++i) Pointer(g.pointers[i], PointerAction::Move, X(i), 300 + dy);
        Frame();
      }
    }
    for (size_t i = 0; i < g.pointers.size(); ++i) Pointer(g.pointers[i], PointerAction::Up, X(i), 300);
    Frame();
    Frame();  // lifted fingers are let go at the next frame
  }
  static float X(size_t i) { return 200.0f + 300.0f * static_cast<float>(i); }
  std::vector<Counter*> boxes;
};

TEST_P(PressAllocationTest, AGestureSeenBeforeAllocatesNothing) {
  const Gesture& g = GetParam();
  Play(g);  // the first time grows the lists
  Play(g);
  const long long made = AllocationsDuring([&] {
    for (int i = 0; i < 3; ++i) Play(g);
  });
  EXPECT_EQ(made, 0);
  // The gestures did reach the boxes.
  for (size_t i = 0; i < g.pointers.size(); ++i) {
    EXPECT_EQ(boxes[i]->downs, 5);
    EXPECT_EQ(boxes[i]->ups, 5);
    EXPECT_EQ(boxes[i]->clicks, 5);  // released where it was pressed
    EXPECT_EQ(boxes[i]->drags, g.drag ? 10 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Gestures, PressAllocationTest,
                         ::testing::Values(Gesture{"MouseClick", {0}, false}, Gesture{"FingerTap", {1}, false},
                                           Gesture{"FingerDrag", {1}, true},
                                           Gesture{"ThreeFingerDrag", {1, 2, 3}, true}),
                         [](const ::testing::TestParamInfo<Gesture>& info) { return info.param.name; });
}  // namespace
