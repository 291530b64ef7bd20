/*
 * Drives the input module with queued pointer, button and key events and checks the polled state
 * that Input reports after each engine frame. A test queues events, calls Frame to have them take
 * effect, then reads Input; the edges and axes it sees belong to that one frame. State such as
 * held buttons, open touches and the last pointer position carries over, so the steps inside a
 * test depend on their order. The last test goes in one level higher, delivering window events
 * that PlatformInput turns into the same pointers and keys.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/core/Core.h"
#include "platform/core/PlatformEvents.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/PlatformInput.h"

namespace {
class InputTest : public ::testing::Test {
 protected:
  // The engine is reset before the input module is fetched, so each test starts from fresh state.
  // The 1920 height matters later: window events count y from the top and are flipped against it.
  void SetUp() override {
    Engine::Reset();
    Screen::Set(1080, 1920, 160, 60);
    input = &InputModule::Get();
  }
  void TearDown() override { Engine::Reset(); }
  // Queued input shows up in Input only after this call, and a second call with nothing queued
  // clears the down and up edges.
  void Frame() { Engine::Get().Frame(1.0f / 60.0f); }
  InputModule* input = nullptr;
};

// The enum value is the array index, so the names must stay in the order of the TouchPhase
// enumerators.
std::string PhaseName(TouchPhase p) {
  const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
  return names[static_cast<int>(p)];
}
// Joins the touches in GetTouch order as "id:phase" separated by spaces, for example "1:Moved
// 2:Began". With no touches the result is empty. The order is part of what the tests check.
std::string Touches() {
  std::string s;
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    s += (s.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" + PhaseName(t.phase);
  }
  return s;
}
}  // namespace

TEST_F(InputTest, PrimaryPointerStatesPositionAndMouseAxes) {
  struct Step {
    PointerAction action;
    Vector2 at;
    bool down, held, up;
    float mouseX, mouseY;
  };
  const Step steps[] = {
      {PointerAction::Move, {100, 100}, false, false, false, 10.0f, 10.0f},  // hovering from the origin moves the axes
      {PointerAction::Move, {110, 95}, false, false, false, 1.0f, -0.5f},
      {PointerAction::Down, {110, 95}, true, true, false, 0.0f, 0.0f},
      {PointerAction::Move, {130, 95}, false, true, false, 2.0f, 0.0f},
      {PointerAction::Up, {130, 95}, false, false, true, 0.0f, 0.0f},
  };
  // One event per frame, with the position carried from step to step. The axes are a tenth of the
  // pixel movement: from (100, 100) to (110, 95) gives 10 * 0.1 = 1 and -5 * 0.1 = -0.5.
  for (const Step& s : steps) {
    input->QueuePointer(0, s.action, s.at);
    Frame();
    SCOPED_TRACE(std::to_string(Time::frameCount()));
    EXPECT_EQ(Input::GetMouseButtonDown(0), s.down);
    EXPECT_EQ(Input::GetMouseButton(0), s.held);
    EXPECT_EQ(Input::GetMouseButtonUp(0), s.up);
    EXPECT_EQ(Input::mousePosition(), Vector3(s.at.x, s.at.y, 0));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), s.mouseX);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), s.mouseY);
  }
  Frame();  // nothing happened: every edge is gone
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  // Pointer 0 is the mouse and never counts as a touch, even after a press.
  EXPECT_EQ(Input::touchCount(), 0);

  // Right button, and a press and release within one frame.
  input->QueueMouseButton(1, true);
  input->QueuePointer(0, PointerAction::Down, {5, 5});
  // Both edges must survive when press and release share a frame, while the held state shows only
  // the end result, released.
  input->QueuePointer(0, PointerAction::Up, {5, 5});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // Three inputs were queued, but only the two pointer events are listed; the right button press
  // is not.
  ASSERT_EQ(input->frameEvents().size(), 2u);
}

TEST_F(InputTest, FingersHaveTheirOwnPhasesAndTheFirstIsPrimary) {
  input->QueuePointer(1, PointerAction::Down, {100, 100});
  Frame();
  EXPECT_EQ(Touches(), "1:Began");
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The move of finger 1 is queued after the press of finger 2, yet finger 1 stays first in the
  // list because it went down first.
  input->QueuePointer(2, PointerAction::Down, {500, 500});
  input->QueuePointer(1, PointerAction::Move, {120, 100});
  Frame();
  EXPECT_EQ(Touches(), "1:Moved 2:Began");
  EXPECT_FALSE(Input::GetMouseButtonDown(0));  // the second finger is not primary
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
  // The delta is in pixels, 120 - 100 = 20, while the axis above is scaled to 2.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));
  input->QueuePointer(2, PointerAction::Move, {600, 500});
  Frame();
  // Finger 1 had no event this frame, so it is reported as Stationary rather than left out.
  EXPECT_EQ(Touches(), "1:Stationary 2:Moved");
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);  // only the primary moves the axes
  input->QueuePointer(1, PointerAction::Up, {120, 100});
  Frame();
  // A lifted finger is still listed for one frame as Ended and is dropped on the next.
  EXPECT_EQ(Touches(), "1:Ended 2:Stationary");
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frame();
  EXPECT_EQ(Touches(), "2:Stationary");
  EXPECT_FALSE(Input::GetMouseButton(0));  // the primary finger is gone; finger 2 does not take over
  EXPECT_EQ(Input::mousePosition(), Vector3(120, 100, 0));
  // Once the primary has gone, the next finger to go down becomes primary, although finger 2 is
  // still held.
  input->QueuePointer(3, PointerAction::Down, {50, 60});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(50, 60, 0));

  // Moves and lifts of fingers that are not down change nothing.
  input->QueuePointer(7, PointerAction::Move, {1, 1});
  input->QueuePointer(8, PointerAction::Up, {1, 1});
  Frame();
  EXPECT_EQ(Touches(), "2:Stationary 3:Stationary");
  // Created just before the bad call, so the count covers only what that call logs. With two
  // touches, index 5 is out of range: one error, and a touch with fingerId 0.
  LogCapture log;
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
  EXPECT_EQ(log.CountErrors(), 1);
}

TEST_F(InputTest, KeysAndKeyAxes) {
  input->QueueKey(KeyCode::R, true);
  input->QueueKey(KeyCode::LeftArrow, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
  EXPECT_TRUE(Input::GetKey(KeyCode::R));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  EXPECT_TRUE(Input::anyKeyDown());
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::R));
  EXPECT_TRUE(Input::GetKey(KeyCode::R));
  input->QueueKey(KeyCode::R, false);
  input->QueueKey(KeyCode::D, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::R));
  EXPECT_FALSE(Input::GetKey(KeyCode::R));
  // LeftArrow is still held from the first frame and D was just pressed, so the axis is -1 + 1 =
  // 0.
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);  // left and right cancel

  LogCapture log;
  EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
  // The repeated call must return 0 again without logging a second error.
  EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
  EXPECT_EQ(log.CountErrors(), 1);  // one line per unknown name
}

TEST_F(InputTest, WindowEventsBecomePointersAndKeys) {
  // Nothing below uses this object by name; it is bound to the input module and lives until the
  // test ends, while the events go in through PlatformEvents.
  PlatformInput window(*input);
  // Does not set fromTouch, so a MouseDown sent through here counts as a real press.
  auto deliver = [](PlatformEvent::Type type, float x, float y, int64_t finger = 0) {
    PlatformEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.fingerId = finger;
    e.button = 1;
    PlatformEvents::Deliver(e);
  };
  using T = PlatformEvent::Type;
  deliver(T::FingerDown, 100, 1900, 77);  // y from the top
  deliver(T::FingerDown, 500, 100, 55);
  deliver(T::MouseDown, 100, 1900);  // made up from the touch
  // Same button, but marked fromTouch, so it must not act as a second mouse press on top of the
  // touch.
  PlatformEvents::Deliver([] {
    PlatformEvent e;
    e.type = T::MouseDown;
    e.fromTouch = true;
    e.button = 1;
    return e;
  }());
  Frame();
  // The window's finger ids 77 and 55 are replaced by small numbers handed out from 1 in order of
  // arrival.
  EXPECT_EQ(Touches(), "1:Began 2:Began");
  // y is flipped against the screen height: 1920 - 1900 = 20, and for the second finger 1920 - 100
  // = 1820.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 20));
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(500, 1820));
  EXPECT_TRUE(input->pointer(0)->held);  // the real mouse press (not the made-up one)

  deliver(T::FingerUp, 100, 1900, 77);
  Frame();
  deliver(T::FingerDown, 300, 300, 99);  // takes the free number 1
  PlatformEvent key;
  key.type = T::KeyDown;
  key.key = ' ';
  PlatformEvents::Deliver(key);
  Frame();
  // The list is in order of pressing, not of number: finger 55 (number 2) was down before 99 took
  // over number 1.
  EXPECT_EQ(Touches(), "2:Stationary 1:Began");
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));

  PlatformEvent lost;
  lost.type = T::FocusLost;
  // No FingerUp, KeyUp or MouseUp follows. Losing focus has to release everything itself, or the
  // fingers, the space key and the mouse button would stay held.
  PlatformEvents::Deliver(lost);
  Frame();
  EXPECT_EQ(Touches(), "2:Ended 1:Ended");
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(input->pointer(0)->held);
}
