// The walkthroughs of the first two levels (ScriptedTutorials, beside the
// UI manager), played through the input path on the test game of
// UIManagerTestSupport.h. Level 2 gets a stand-in
// truck: a switched-off TruckController (so only the walkthrough and the
// test touch its joints and flags) on a rigid body, with three jointed
// members for the base, the boom and the reach.
#include "game/crane/TruckController.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/ui/UIManagerTestSupport.h"

namespace {

const Vector3 kBasePose(0, 40, 0);
const Vector3 kBendPose(25, 0, 0);
const Vector3 kReachPose(0, 0, 1.5f);

ConfigurableJoint* Member(const char* name, Transform* parent) {
  SceneObject* go = SceneObject::Create(name, parent);
  go->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetUseGravity(false); });
  return go->AddComponent<ConfigurableJoint>();
}

void BuildTruck() {
  SceneObject* go = SceneObject::Create("Truck");
  go->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetUseGravity(false); });
  ConfigurableJoint* base = Member("Base", go->transform());
  ConfigurableJoint* boom = Member("Boom", go->transform());
  ConfigurableJoint* reach = Member("Reach", go->transform());
  go->AddComponent<TruckController>([&](TruckController& t) {
    t.SetEnabled(false);
    t.baseJoint.joint = base;
    t.bendingJoint.joint = boom;
    t.reachJoint.joint = reach;
    t.requiresDropTriggerToDrop = true;
  });
}

class TutorialTest : public UIManagerTest {
 protected:
  void StartOn(int level, bool withTruck = true, float spotlightFocusScale = 0) {
    UISetup setup;
    setup.startLevel = level;
    if (spotlightFocusScale > 0)
      setup.tweak = [spotlightFocusScale](UIManager& ui) { ui.tutorialSpotLightFocusScale = spotlightFocusScale; };
    setup.tweakTutorials = [](ScriptedTutorials& w) {
      w.baseJointTutorialTargetRotation = kBasePose;
      w.bendJointTutorialTargetRotation = kBendPose;
      w.reachJointTutorialTargetPosition = kReachPose;
    };
    if (withTruck)
      setup.levelExtras = [](int l) {
        if (l == 2) BuildTruck();
      };
    StartGame(setup);
  }

  // A finger pressing and lifting at a screen point (canvas units are pixels).
  static void Tap(Vector2 at) {
    InputModule::Get().QueuePointer(1, PointerAction::Down, at);
    Frames(1);
    InputModule::Get().QueuePointer(1, PointerAction::Up, at);
    Frames(1);
  }
  static Vector2 Centre(const Component* c) {
    const Vector3 p = c->sceneObject->GetComponent<UIRect>()->position();
    return {p.x, p.y};
  }
  static void TapOn(const Component* c) { Tap(Centre(c)); }
  // A thumb on the stick, pushed up and let go.
  static void PushStick() {
    const Vector2 at = Centre(Ui().joystick->background.Get());
    InputModule::Get().QueuePointer(1, PointerAction::Down, at);
    Frames(1);
    InputModule::Get().QueuePointer(1, PointerAction::Move, at + Vector2(0, 60));
    Frames(3);
    InputModule::Get().QueuePointer(1, PointerAction::Move, at + Vector2(0, 120));
    Frames(3);
    InputModule::Get().QueuePointer(1, PointerAction::Up, at + Vector2(0, 120));
    Frames(1);
  }
  // Empty canvas between the top bar and the controls.
  static void TapNowhere() { Tap({540, 1400}); }

  static TruckController& Truck() { return *TruckController::Instance.Get(); }
  // The crane held at level 2's walkthrough poses, as a player who has
  // already turned, bent and reached would have it.
  static void HoldTheWalkthroughsPoses() {
    Truck().baseJoint.joint->targetRotation = Quaternion::Euler(kBasePose);
    Truck().reachJoint.joint->targetPosition = kReachPose;
    Truck().bendingJoint.joint->targetRotation = Quaternion::Euler(kBendPose);
  }
  static bool Kinematic() { return Truck().sceneObject->GetComponent<Rigidbody>()->isKinematic(); }
  static bool HandShown() { return Walkthroughs().joystickTutorialHand->sceneObject->activeSelf(); }
  static bool StickShown() { return Ui().joystick->sceneObject->activeSelf(); }
  static bool SpotImagesActive() { return Ui().tutorialSpotLightImages.front()->sceneObject->activeSelf(); }
  static float SpotAlpha() { return Ui().tutorialSpotLightImages.front()->color.a; }
  // The spotlight over the control, shown or fading in (never asked while
  // one fades out).
  static bool SpotlightOn(const Component* c) {
    const Vector3 at = Ui().tutorialSpotLightRt->position();
    return SpotImagesActive() && Vector2(at.x, at.y) == Centre(c) &&
           (Tweens::IsTweening(Ui().spotLightTween) || SpotAlpha() > 0.9f);
  }

  // A crane step: its caption in the banner and the hand's fingertip on the
  // control to press.
  static bool StepOn(const Component* c, const std::string& caption) {
    const Vector3 hand = Walkthroughs().joystickTutorialHand->position();
    return HandShown() && Vector2(hand.x, hand.y) == Centre(c) && Ui().tutorialPanel->isOpen &&
           Ui().tutorialText->text == caption;
  }

  // One row of the level-2 control table.
  struct Row {
    bool wheel, slider2, slider1, stick, kinematic;
  };
  static void ExpectRow(const Row& r) {
    EXPECT_EQ(Ui().rotatingWheel->enabled(), r.wheel);
    EXPECT_EQ(Ui().sliderjoystick2->enabled(), r.slider2);
    EXPECT_EQ(Ui().sliderjoystick1->enabled(), r.slider1);
    EXPECT_EQ(StickShown(), r.stick);
    EXPECT_EQ(Kinematic(), r.kinematic);
  }
};

// ---- Levels without a walkthrough ----------------------------------------------

class NoWalkthroughTest : public TutorialTest, public ::testing::WithParamInterface<int> {};

// Level 3, the last level, and a level past the loop (still counting up).
TEST_P(NoWalkthroughTest, OnlyShowsTheControlsAndTheStickAndHidesTheHand) {
  StartOn(1);
  const Vector2 home = Ui().joystick->background->anchoredPosition();
  Seconds(1.2f);
  ASSERT_TRUE(HandShown());
  ASSERT_FALSE(Ui().controlsContainer->activeSelf());
  ASSERT_NE(Ui().joystick->background->anchoredPosition(), home);
  Ui().joystick->sceneObject->SetActive(false);

  Levels().SetCurrentLevel(GetParam());
  Ui().ingameRestartButton->Press();
  ASSERT_TRUE(RunUntilLevelStarted());
  EXPECT_TRUE(Ui().controlsContainer->activeSelf());
  EXPECT_TRUE(StickShown());
  EXPECT_FALSE(HandShown());
  EXPECT_EQ(Ui().joystick->background->anchoredPosition(), home) << "back where the scene put it";
  Seconds(2);
  EXPECT_TRUE(Ui().controlsContainer->activeSelf());
  EXPECT_FALSE(HandShown());
  EXPECT_FALSE(SpotImagesActive());
  EXPECT_TRUE(Ui().rotatingWheel->enabled());
  EXPECT_TRUE(Ui().sliderjoystick1->enabled());
  EXPECT_TRUE(Ui().sliderjoystick2->enabled());
  EXPECT_EQ(Ui().rotatingWheel->OnMouseDownTouched.Count(), 0);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Levels, NoWalkthroughTest, ::testing::Values(3, 4, 7));

// ---- Level 1 -------------------------------------------------------------------

TEST_F(TutorialTest, LevelOnePointsAtTheStickFromOneSecondUntilTheStickIsUsed) {
  StartOn(1);
  UIManager& ui = Ui();
  EXPECT_FALSE(ui.controlsContainer->activeSelf());
  EXPECT_TRUE(StickShown());
  EXPECT_FALSE(HandShown());

  // A touch in the first second does not count.
  Seconds(0.5f);
  TapNowhere();
  const int shownAt = FramesUntil([] { return HandShown(); }, 120);
  EXPECT_GE(shownAt, 20);
  EXPECT_LE(shownAt, 30) << "1 s after the load";
  UIRect* disc = ui.joystick->background.Get();
  // Mid-width, low on the screen.
  EXPECT_EQ(disc->anchoredPosition(), Vector2(540, 1920 * 0.15f));
  EXPECT_TRUE(disc->sceneObject->activeSelf());
  EXPECT_TRUE(SpotlightOn(disc));
  EXPECT_EQ(Walkthroughs().joystickTutorialHand->position(), disc->position()) << "the hand on the disc";

  Seconds(2);
  EXPECT_TRUE(HandShown());
  EXPECT_NEAR(SpotAlpha(), 0.95f, 1e-4f);

  // Taps on the grass, or on the disc without pushing it, leave the hint.
  TapNowhere();
  TapNowhere();
  TapOn(disc);
  Seconds(1);
  EXPECT_TRUE(HandShown());
  EXPECT_TRUE(SpotlightOn(disc));

  PushStick();
  EXPECT_FALSE(HandShown());
  Seconds(0.5f);
  EXPECT_FALSE(SpotImagesActive());
  EXPECT_FALSE(ui.controlsContainer->activeSelf()) << "hidden for the rest of the level";
  EXPECT_TRUE(StickShown());
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// Driving before the hint comes: the step is done, so no hint comes and the
// stick stays under the thumb that drives.
TEST_F(TutorialTest, LevelOneStickUsedInTheFirstSecondIsTheStepDone) {
  StartOn(1);
  Seconds(0.3f);
  UIRect* disc = Ui().joystick->background.Get();
  const Vector2 home = disc->anchoredPosition();
  PushStick();
  Seconds(2);
  EXPECT_FALSE(HandShown());
  EXPECT_FALSE(SpotImagesActive());
  EXPECT_EQ(disc->anchoredPosition(), home);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// ---- Level 2 -------------------------------------------------------------------

TEST_F(TutorialTest, LevelTwoTeachesEachCraneControlInTurn) {
  StartOn(2);
  UIManager& ui = Ui();
  SteeringWheel* wheel = ui.rotatingWheel.Get();
  CustomSlider* boom = ui.sliderjoystick2.Get();
  CustomSlider* reach = ui.sliderjoystick1.Get();
  Button* grab = ui.grabButton.Get();
  Button* drop = ui.dropButton.Get();
  ConfigurableJoint* base = Truck().baseJoint.joint.Get();
  ConfigurableJoint* bend = Truck().bendingJoint.joint.Get();
  ConfigurableJoint* slide = Truck().reachJoint.joint.Get();
  const int grabListeners = grab->onClick.GetListenerCount();
  const int dropListeners = drop->onClick.GetListenerCount();

  // The first second: everything locked, the truck frozen. A grab click
  // now does not count later.
  ExpectRow({false, false, false, false, true});
  TapOn(grab);
  EXPECT_FALSE(SpotImagesActive());

  // The wheel.
  ASSERT_GT(FramesUntil([&] { return SpotlightOn(wheel); }, 70), 0);
  ExpectRow({true, false, false, false, true});
  EXPECT_TRUE(StepOn(wheel, "Turn the crane towards the gem"));
  TapOn(wheel);
  EXPECT_EQ(wheel->OnMouseDownTouched.Count(), 0) << "cleared when the wait ends";
  EXPECT_TRUE(Tweens::IsTweening(ui.spotLightTween));
  Seconds(0.5f);
  EXPECT_TRUE(SpotImagesActive()) << "kept between two spotlights";
  EXPECT_EQ(SpotAlpha(), 0);
  ExpectRow({true, false, false, false, true});

  // The base pose: 6 degrees off waits, 4 degrees off passes and is set exactly.
  base->targetRotation = Quaternion::Euler(kBasePose + Vector3(0, 6, 0));
  Frames(10);
  EXPECT_TRUE(wheel->enabled());
  base->targetRotation = Quaternion::Euler(kBasePose + Vector3(0, -4, 0));
  Frames(1);
  EXPECT_EQ(base->targetRotation, Quaternion::Euler(kBasePose));
  ExpectRow({false, true, false, false, true});
  EXPECT_TRUE(SpotlightOn(boom));
  EXPECT_TRUE(StepOn(boom, "Lower the boom"));

  // The boom: already at its pose, so its wait passes at once after the press.
  bend->targetRotation = Quaternion::Euler(kBendPose);
  TapOn(boom);
  EXPECT_EQ(boom->OnMouseDownTouched.Count(), 0);
  ExpectRow({false, false, true, false, true});
  EXPECT_TRUE(SpotlightOn(reach));
  EXPECT_TRUE(StepOn(reach, "Reach out"));

  // The reach: 0.06 away waits, 0.04 away passes.
  TapOn(reach);
  EXPECT_EQ(reach->OnMouseDownTouched.Count(), 0);
  slide->targetPosition = kReachPose + Vector3(0, 0.06f, 0);
  Frames(10);
  ExpectRow({false, false, true, false, true});
  slide->targetPosition = kReachPose + Vector3(0.04f, 0, 0);
  Frames(1);
  EXPECT_EQ(slide->targetPosition, kReachPose);
  ExpectRow({false, false, false, false, true});

  // Grab: only the click under the spotlight counts, then the grab itself.
  EXPECT_TRUE(SpotlightOn(grab));
  EXPECT_TRUE(StepOn(grab, "Grab it"));
  EXPECT_EQ(grab->onClick.GetListenerCount(), grabListeners + 1);
  TapOn(grab);
  EXPECT_EQ(grab->onClick.GetListenerCount(), grabListeners) << "the handler runs for one click";
  Seconds(0.5f);
  EXPECT_FALSE(SpotImagesActive());
  ExpectRow({false, false, false, false, true});
  Truck().OnGrab.Invoke();
  Frames(1);

  // To the cart: the truck is free, the stick shown, and the hand on the
  // wheel, which swings the gem over the cart.
  ExpectRow({true, false, false, true, false});
  // The stick at its own place, clear of the grab and drop buttons.
  EXPECT_EQ(ui.joystick->background->anchoredPosition(), Vector2(150, 150));
  EXPECT_TRUE(StepOn(wheel, "Swing the crane over the cart"));
  EXPECT_TRUE(SpotlightOn(wheel));
  TapNowhere();
  EXPECT_TRUE(HandShown()) << "a tap elsewhere is not the swing";
  TapOn(wheel);
  EXPECT_FALSE(HandShown());
  EXPECT_EQ(wheel->OnMouseDownTouched.Count(), 0);
  ExpectRow({true, true, true, true, false});

  // Drop: canDrop must hold 0.5 s without a break.
  Truck().canDrop = true;
  Frames(20);
  Truck().canDrop = false;
  Frames(1);
  Truck().canDrop = true;
  Frames(25);
  EXPECT_FALSE(Kinematic()) << "the hold started again from zero";
  EXPECT_FALSE(SpotImagesActive());
  const int heldFor = FramesUntil([] { return Kinematic(); }, 60);
  EXPECT_GE(heldFor, 4);
  EXPECT_LE(heldFor, 7);
  EXPECT_TRUE(SpotlightOn(drop));
  EXPECT_TRUE(StepOn(drop, "Drop it in"));
  ExpectRow({true, true, true, true, true});
  TapOn(drop);
  EXPECT_EQ(drop->onClick.GetListenerCount(), dropListeners);
  Seconds(0.5f);
  EXPECT_FALSE(SpotImagesActive());
  EXPECT_FALSE(HandShown());
  EXPECT_FALSE(ui.tutorialPanel->isOpen) << "the last caption goes with the walkthrough";
  Seconds(1);
  ExpectRow({true, true, true, true, true});
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(TutorialTest, LevelTwoPosesAlreadyMetPassWithoutInputAndAGrabInsideTheClickCounts) {
  StartOn(2);
  UIManager& ui = Ui();
  // A hook already touching its item closes the claw inside the click: the
  // truck's own grab listener runs before the walkthrough's.
  ui.grabButton->onClick.AddListener([] { Truck().OnGrab.Invoke(); });
  HoldTheWalkthroughsPoses();
  Seconds(1);
  TapOn(ui.rotatingWheel.Get());
  // The base pose is met: straight on to the boom slider.
  ExpectRow({false, true, false, false, true});
  TapOn(ui.sliderjoystick2.Get());
  TapOn(ui.sliderjoystick1.Get());
  ExpectRow({false, false, false, false, true});

  TapOn(ui.grabButton.Get());
  Frames(1);
  ExpectRow({true, false, false, true, false});
  EXPECT_TRUE(HandShown());
}

// The grab button pulses whenever the claw hangs over the gem: a player who
// grabs before the grab step has done it. The walkthrough goes on past it to
// the swing over the cart instead of waiting for a click on a button that
// stays off while the claw holds the gem.
TEST_F(TutorialTest, LevelTwoGrabMadeBeforeItsStepCountsAsTheStepDone) {
  StartOn(2);
  UIManager& ui = Ui();
  Seconds(1);
  TapOn(ui.rotatingWheel.Get());
  Truck().baseJoint.joint->targetRotation = Quaternion::Euler(kBasePose);
  Frames(1);
  ASSERT_TRUE(StepOn(ui.sliderjoystick2.Get(), "Lower the boom"));
  // Grabbed early (the truck's own grab, as the pulsing button starts it).
  Truck().OnGrab.Invoke();
  Truck().isGrabbing = true;
  ui.SetGrabButtonStatus(false);
  TapOn(ui.sliderjoystick2.Get());
  Truck().bendingJoint.joint->targetRotation = Quaternion::Euler(kBendPose);
  Frames(1);
  TapOn(ui.sliderjoystick1.Get());
  Truck().reachJoint.joint->targetPosition = kReachPose;
  Frames(2);
  EXPECT_FALSE(StepOn(ui.grabButton.Get(), "Grab it")) << "no step waits for a grab already made";
  EXPECT_TRUE(StepOn(ui.rotatingWheel.Get(), "Swing the crane over the cart"));
  ExpectRow({true, false, false, true, false});
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// ---- Leaving and missing pieces ----------------------------------------------------

TEST_F(TutorialTest, LeavingLevelTwoMidWalkthroughEndsItAndGivesTheControlsBack) {
  StartOn(2);
  UIManager& ui = Ui();
  Seconds(1.2f);
  ASSERT_TRUE(SpotlightOn(ui.rotatingWheel.Get()));

  Levels().SetCurrentLevel(3);
  ui.ingameRestartButton->Press();
  ASSERT_TRUE(RunUntilLevelStarted());
  Seconds(2);
  EXPECT_FALSE(SpotImagesActive());
  EXPECT_TRUE(ui.rotatingWheel->enabled());
  EXPECT_TRUE(ui.sliderjoystick1->enabled());
  EXPECT_TRUE(ui.sliderjoystick2->enabled());
  EXPECT_TRUE(StickShown());
  EXPECT_FALSE(HandShown());
  EXPECT_FALSE(ui.tutorialPanel->isOpen) << "no caption of the left walkthrough";
  EXPECT_EQ(ui.rotatingWheel->OnMouseDownTouched.Count(), 0);
  TapOn(ui.rotatingWheel.Get());
  EXPECT_FALSE(SpotImagesActive()) << "no old walkthrough goes on";
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// A level won mid-walkthrough: the caption, the spotlight and the pointing
// hand all go with it, and no later step comes over the card.
TEST_F(TutorialTest, ALevelWonMidWalkthroughTakesTheCaptionAndTheHandWithIt) {
  StartOn(2);
  Seconds(1.2f);
  ASSERT_TRUE(StepOn(Ui().rotatingWheel.Get(), "Turn the crane towards the gem"));
  Game().GameOver(true);
  Seconds(1);
  EXPECT_FALSE(Ui().tutorialPanel->isOpen) << "no caption over the win card";
  EXPECT_FALSE(HandShown()) << "no pointing hand over the win card";
  EXPECT_TRUE(Ui().levelWinPanel->isOpen);
  EXPECT_FALSE(SpotImagesActive());
  TapOn(Ui().rotatingWheel.Get());
  Seconds(2);
  EXPECT_FALSE(HandShown());
  EXPECT_FALSE(SpotImagesActive());
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// The grab button pulses while it can be pressed: the spotlight's opening
// and the hand stay as they were put on it, not breathing with it.
TEST_F(TutorialTest, TheSpotlightOnThePulsingGrabButtonKeepsItsSize) {
  StartOn(2, true, 1.42f);
  UIManager& ui = Ui();
  HoldTheWalkthroughsPoses();
  Seconds(1);
  TapOn(ui.rotatingWheel.Get());
  TapOn(ui.sliderjoystick2.Get());
  TapOn(ui.sliderjoystick1.Get());
  ASSERT_TRUE(StepOn(ui.grabButton.Get(), "Grab it"));
  const Vector2 opening = ui.tutorialSpotLightRt->sizeDelta();
  const Vector3 scale = ui.grabButton->transform->localScale();
  Seconds(0.4f);
  ASSERT_NE(ui.grabButton->transform->localScale(), scale) << "the button pulses";
  EXPECT_EQ(ui.tutorialSpotLightRt->sizeDelta(), opening);
  EXPECT_TRUE(StepOn(ui.grabButton.Get(), "Grab it"));
}

// The drop button lights up as soon as the claw is over the cart, before the
// walkthrough's drop step: a player who drops then has done the step, and
// the walkthrough does not go on to ask for it.
TEST_F(TutorialTest, LevelTwoDropMadeBeforeItsStepEndsTheWalkthrough) {
  StartOn(2);
  UIManager& ui = Ui();
  ui.grabButton->onClick.AddListener([] { Truck().OnGrab.Invoke(); });
  HoldTheWalkthroughsPoses();
  Seconds(1);
  for (const Component* c :
       {static_cast<const Component*>(ui.rotatingWheel.Get()), static_cast<const Component*>(ui.sliderjoystick2.Get()),
        static_cast<const Component*>(ui.sliderjoystick1.Get()), static_cast<const Component*>(ui.grabButton.Get())})
    TapOn(c);
  Frames(1);
  ASSERT_TRUE(StepOn(ui.rotatingWheel.Get(), "Swing the crane over the cart"));
  TapOn(ui.rotatingWheel.Get());

  Truck().canDrop = true;
  Frames(5);
  Truck().OnDrop.Invoke();
  Seconds(1.5f);
  EXPECT_FALSE(HandShown());
  EXPECT_FALSE(SpotImagesActive()) << "no spotlight on the drop button";
  EXPECT_FALSE(ui.tutorialPanel->isOpen) << "no caption left asking for the drop";
  ExpectRow({true, true, true, true, true});

  Game().GameOver(true);
  Seconds(1);
  EXPECT_TRUE(ui.levelWinPanel->isOpen);
  EXPECT_FALSE(HandShown());
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(TutorialTest, ReplayingLevelTwoRunsOneWalkthroughAgain) {
  StartOn(2);
  Seconds(1.2f);
  TapOn(Ui().rotatingWheel.Get());
  Ui().ingameRestartButton->Press();
  ASSERT_TRUE(RunUntilLevelStarted());
  ExpectRow({false, false, false, false, true});
  Seconds(1.2f);
  ASSERT_TRUE(SpotlightOn(Ui().rotatingWheel.Get()));
  EXPECT_EQ(Ui().rotatingWheel->OnMouseDownTouched.Count(), 1) << "one walkthrough waits on the wheel";
}

TEST_F(TutorialTest, LevelTwoWithoutATruckSaysSoAndLeavesTheControlsUsable) {
  StartOn(2, false);
  Seconds(1.5f);
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{"ScriptedTutorials on 'UICanvas': no live TruckController.Instance; the "
                                     "crane walkthrough does not run"});
  EXPECT_TRUE(Ui().rotatingWheel->enabled());
  EXPECT_TRUE(Ui().sliderjoystick1->enabled());
  EXPECT_TRUE(StickShown());
  EXPECT_FALSE(SpotImagesActive());
}

TEST_F(TutorialTest, LevelOneWithoutTheHandNamesItAndLeavesTheControlsShown) {
  UISetup setup;
  setup.tweakTutorials = [](ScriptedTutorials& w) { w.joystickTutorialHand = nullptr; };
  StartGame(setup);
  Seconds(1.5f);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"ScriptedTutorials on 'UICanvas': joystickTutorialHand is not set"});
  EXPECT_TRUE(Ui().controlsContainer->activeSelf());
  EXPECT_FALSE(SpotImagesActive());
}

}  // namespace
