/*
 * Tests a button from the pointer input down to its listeners: adding and removing them, the
 * states in which clicks are ignored, and a press played from an input script. The fixture puts a
 * Button on an image and keeps a Counter on a separate object as the listener. Results are read
 * from the counter's hits and the image's tint. Hits are never set back within a test, so each
 * expected number includes the earlier clicks.
 */
#include "UITest.h"

namespace {
// Gives the tests a component with a member function to register, next to plain lambdas.
class Counter : public Component {
 public:
  void Hit() { ++hits; }
  int hits = 0;
};
}  // namespace

class ButtonTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    image = BoxAt("Play", 540, 400, 300, 120);
    // Sits on the image's own object; the tests read the button's state from that image's tint.
    button = image->sceneObject->AddComponent<Button>();
    counter = SceneObject::Create("counter")->AddComponent<Counter>();
  }
  // Presses and releases at the position given to the box in SetUp.
  void Click() {
    Down(1, 540, 400);
    Up(1, 540, 400);
  }
  Image* image = nullptr;
  Button* button = nullptr;
  Counter* counter = nullptr;
};

TEST_F(ButtonTest, ClickListAddsAndRemovesByIdentity) {
  // Member listeners are removed by the same object and method pair, lambdas by the token returned
  // when they were added.
  button->onClick.AddListener(counter, &Counter::Hit);
  int lambdaCalls = 0;
  uint64_t token = button->onClick.AddListener([&] { ++lambdaCalls; });
  Click();
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(lambdaCalls, 1);

  button->onClick.RemoveListener(counter, &Counter::Hit);
  button->onClick.RemoveListener(token);
  Click();
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(lambdaCalls, 1);
  EXPECT_EQ(button->onClick.GetListenerCount(), 0);

  // A listener that removes itself runs for one click only.
  uint64_t once = 0;
  // Captures the token by reference, because it is assigned only after the lambda has been handed
  // over. The removal happens while the list is being called.
  once = button->onClick.AddListener([&] {
    ++lambdaCalls;
    button->onClick.RemoveListener(once);
  });
  Click();
  Click();
  // One call from before plus one from the first of these two clicks.
  EXPECT_EQ(lambdaCalls, 2);

  // Released off the button: no click.
  button->onClick.AddListener(counter, &Counter::Hit);
  Down(1, 540, 400);
  Up(1, 540, 900);
  // Still the single hit from the start of the test.
  EXPECT_EQ(counter->hits, 1);
}

TEST_F(ButtonTest, NonInteractableOrSwitchedOffButtonIgnoresClicks) {
  button->onClick.AddListener(counter, &Counter::Hit);
  // Held down it shows the pressed tint.
  Down(1, 540, 400);
  EXPECT_EQ(image->tint(), button->colors.pressedColor);
  Up(1, 540, 400);
  EXPECT_EQ(image->tint(), button->colors.normalColor);
  EXPECT_EQ(counter->hits, 1);

  button->SetInteractable(false);
  // The tint changes at once, without waiting for a frame.
  EXPECT_EQ(image->tint(), button->colors.disabledColor);
  Click();
  EXPECT_EQ(counter->hits, 1);
  // Still a hit target: the press does not fall through to what lies behind.
  std::vector<RaycastResult> hits;
  UIRaycastAll({540, 400}, hits);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].sceneObject, button->sceneObject);

  button->SetInteractable(true);
  Click();
  EXPECT_EQ(counter->hits, 2);

  button->SetEnabled(false);
  Click();
  // Press needs no pointer, but it respects the disabled component in the same way.
  button->Press();
  EXPECT_EQ(counter->hits, 2);
  button->SetEnabled(true);
  button->Press();
  EXPECT_EQ(counter->hits, 3);
}

TEST_F(ButtonTest, AScriptPressesANamedButton) {
  button->onClick.AddListener(counter, &Counter::Hit);
  std::string error;
  // Each script line starts with the frame it plays in; @ aims at an object by name instead of by
  // coordinates.
  auto script = InputScript::Parse(
      "# tap the play button, then tap where nothing is\n"
      "2 down 1 @Play\n"
      "3 up 1 @Play\n"
      "5 down 1 100 1800\n"
      "6 up 1 100 1800\n"
      "7 down 2 @Missing\n",
      "tap.txt", error);
  ASSERT_TRUE(script) << error;
  InputModule::Get().PlayScript(*script);
  LogCapture log;
  // Covers frames 0 to 2, so the press has been played but not the release in frame 3.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(counter->hits, 0);
  EXPECT_EQ(image->tint(), button->colors.pressedColor);
  Frame();
  EXPECT_EQ(counter->hits, 1);
  // Frames 4 to 8: the tap on empty screen and the event with the missing target.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(counter->hits, 1);
  // The skipped last event must not keep the script running.
  EXPECT_FALSE(InputModule::Get().scriptRunning());
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0], "tap.txt:6: no active UI object named 'Missing' at frame 7; event skipped");
}
