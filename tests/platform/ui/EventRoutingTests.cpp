#include "UITest.h"

using Events = std::vector<std::string>;

class EventRoutingTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    a = BoxAt("A", 300, 300, 200, 200)->sceneObject->AddComponent<Recorder>();
    b = BoxAt("B", 800, 300, 200, 200)->sceneObject->AddComponent<Recorder>();
  }
  Recorder* a = nullptr;
  Recorder* b = nullptr;
};

TEST_F(EventRoutingTest, PressAndReleaseOnTheElementIsAClick) {
  Down(0, 300, 300);
  EXPECT_EQ(TakeLog(), (Events{"A.Down(0)"}));
  EXPECT_EQ(a->last.pressPosition, Vector2(300, 300));
  EXPECT_EQ(a->last.pressEventCamera, nullptr);  // overlay canvas
  Move(0, 305, 302);                             // inside the drag threshold
  EXPECT_EQ(TakeLog(), Events{});
  Up(0, 310, 290);
  EXPECT_EQ(TakeLog(), (Events{"A.Up(0)", "A.Click(0)"}));
}

TEST_F(EventRoutingTest, DragAndReleaseGoToThePressedElementAfterItIsLeft) {
  Down(0, 300, 300);
  Move(0, 300, 350);
  Move(0, 800, 350);  // over B now
  Up(0, 800, 300);    // released on B
  EXPECT_EQ(TakeLog(), (Events{"A.Down(0)", "A.BeginDrag(0)", "A.Drag(0)", "A.Drag(0)", "A.Up(0)", "A.EndDrag(0)"}));
  EXPECT_EQ(a->last.position, Vector2(800, 300));
  EXPECT_EQ(a->last.pointerCurrentRaycast.sceneObject, b->sceneObject);

  // Several moves in one frame arrive as one drag with the whole delta.
  Down(0, 300, 300);
  Pointer(0, PointerAction::Move, 300, 320);
  Pointer(0, PointerAction::Move, 300, 340);
  Frame();
  EXPECT_EQ(TakeLog(), (Events{"A.Down(0)", "A.BeginDrag(0)", "A.Drag(0)"}));
  EXPECT_EQ(a->last.delta, Vector2(0, 40));
  Up(0, 300, 340);
  TakeLog();

  // A press on empty screen moves nothing, even when it passes over A.
  Down(0, 600, 1500);
  Move(0, 300, 300);
  Up(0, 300, 300);
  EXPECT_EQ(TakeLog(), Events{});
}

TEST_F(EventRoutingTest, EventsBubbleToTheNearestParentWithAHandler) {
  Image* icon = BoxAt("icon", 100, 100, 50, 50, a->transform);
  Down(0, 300, 300);  // on the icon, which has no handlers
  Up(0, 300, 300);
  EXPECT_EQ(TakeLog(), (Events{"A.Down(0)", "A.Up(0)", "A.Click(0)"}));
  EXPECT_EQ(a->last.rawPointerPress, icon->sceneObject);
  EXPECT_EQ(a->last.pointerPress, a->sceneObject);
}

TEST_F(EventRoutingTest, TwoFingersWorkTwoElementsAtOnce) {
  Pointer(1, PointerAction::Down, 300, 300);
  Pointer(2, PointerAction::Down, 800, 300);
  Frame();
  Pointer(1, PointerAction::Move, 300, 400);
  Pointer(2, PointerAction::Move, 800, 200);
  Frame();
  Up(1, 800, 300);  // finger 1 lifts over B: still A's
  Move(2, 800, 150);
  Up(2, 800, 150);
  EXPECT_EQ(TakeLog(), (Events{"A.Down(1)", "B.Down(2)", "A.BeginDrag(1)", "A.Drag(1)", "B.BeginDrag(2)", "B.Drag(2)",
                               "A.Up(1)", "A.EndDrag(1)", "B.Drag(2)", "B.Up(2)", "B.EndDrag(2)"}));
}

TEST_F(EventRoutingTest, AnElementHiddenWhilePressedIsLetGoOnce) {
  Down(1, 300, 300);
  Move(1, 300, 400);
  a->sceneObject->SetActive(false);
  Frame();
  // Told once although hidden, then nothing more for that finger.
  EXPECT_EQ(TakeLog(), (Events{"A.Down(1)", "A.BeginDrag(1)", "A.Drag(1)", "A.Up(1)", "A.EndDrag(1)"}));
  a->sceneObject->SetActive(true);
  Move(1, 300, 350);
  Up(1, 300, 300);
  EXPECT_EQ(TakeLog(), Events{});

  // A destroyed element gets nothing and nothing fails.
  Down(2, 800, 300);
  Object::Destroy(b->sceneObject);
  Move(2, 800, 400);
  Up(2, 800, 400);
  EXPECT_EQ(TakeLog(), (Events{"B.Down(2)"}));

  // Disabling the handler component alone lets go too.
  Down(1, 300, 300);
  a->SetEnabled(false);
  Move(1, 300, 400);
  a->SetEnabled(true);
  Up(1, 300, 300);
  EXPECT_EQ(TakeLog(), (Events{"A.Down(1)", "A.Up(1)"}));
}

TEST_F(EventRoutingTest, NoPointerRouterMeansNoRoutingAndOneWarning) {
  Object::Destroy(PointerRouter::current()->sceneObject);
  LogCapture log;
  Down(0, 300, 300);
  Up(0, 300, 300);
  Down(0, 300, 300);
  EXPECT_EQ(TakeLog(), Events{});
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("no enabled PointerRouter"));
}
