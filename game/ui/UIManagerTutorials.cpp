// The scripted walkthroughs of the first two levels, run by the UI manager
// because it owns every control they lock and unlock. Level 1 teaches the
// thumb-stick; level 2 teaches the crane one control at a time (wheel, boom
// slider, reach slider, grab, drive, drop) with the truck frozen while the
// crane is taught. Each is one routine on the UI manager whose waits run one
// after another; click and grab handlers only set flags the routine reads.
#include <algorithm>
#include <cmath>
#include <memory>

#include "game/controls/CustomSlider.h"
#include "game/controls/Joystick.h"
#include "game/controls/SteeringWheel.h"
#include "game/crane/TruckController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/ui/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {
constexpr float kTutorialStartDelay = 1.0f;
constexpr float kPoseAngleTolerance = 5.0f;
constexpr float kPoseDistanceTolerance = 0.05f;
constexpr float kDropHoldTime = 0.5f;
// Where level 1 puts the stick, as a fraction of the canvas height.
constexpr float kLevel1StickHeight = 0.15f;

// What each step of the crane walkthrough asks, in the tutorial banner.
constexpr const char* kTurnCaption = "Turn the crane towards the gem";
constexpr const char* kBoomCaption = "Lower the boom";
constexpr const char* kReachCaption = "Reach out";
constexpr const char* kGrabCaption = "Grab it";
constexpr const char* kDriveCaption = "Drive to the cart";
constexpr const char* kDropCaption = "Drop it in";

// Degrees between two rotations; q and -q are the same rotation.
float AngleBetween(const Quaternion& a, const Quaternion& b) {
  const float d = std::fabs(Quaternion::Dot(Quaternion::Normalize(a), Quaternion::Normalize(b)));
  if (d > 0.999999f) return 0.0f;
  return 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
}

Rigidbody* TruckBody(TruckController* t) { return t ? t->gameObject->GetComponent<Rigidbody>() : nullptr; }

void SetKinematic(TruckController* t, bool kinematic) {
  if (Rigidbody* rb = TruckBody(t)) rb->SetIsKinematic(kinematic);
}
}  // namespace

// --- Start after every level load -------------------------------------------

void UIManager::HandleTutorials() {
  EndTutorials();
  // The window may have changed shape since start-up: the walkthroughs place
  // the stick on the canvas as it is now.
  if (Canvas* canvas = uiCanvas.Get()) {
    const Rect r = canvas->rectTransform()->rect();
    screen = Vector2(r.width, r.height);
  }
  if (GameObject* c = Require(controlsContainer, "controlsContainer")) c->SetActive(true);
  if (Joystick* j = Require(joystick, "joystick")) {
    j->gameObject->SetActive(true);
    if (RectTransform* disc = j->background.Get()) {
      // The walkthroughs move the disc; every other level has it where the
      // scene put it.
      if (!joystickHomeKnown_) joystickHomePosition_ = disc->anchoredPosition();
      joystickHomeKnown_ = true;
      disc->SetAnchoredPosition(joystickHomePosition_);
    }
  }
  if (RectTransform* hand = Require(joystickTutorialHand, "joystickTutorialHand")) hand->gameObject->SetActive(false);

  LevelManager* lm = RequireLevelManager();
  if (!lm) return;
  if (lm->CurrentLevel() == 2)
    ShowLevel2Tutorial();
  else if (lm->CurrentLevel() == 1)
    ShowLevel1Tutorial();
}

bool UIManager::TutorialFieldsSet(bool crane) {
  bool ok = true;
  ok &= Require(controlsContainer, "controlsContainer") != nullptr;
  ok &= Require(joystickTutorialHand, "joystickTutorialHand") != nullptr;
  ok &= Require(tutorialSpotLightRt, "tutorialSpotLightRt") != nullptr;
  if (crane) {
    ok &= Require(rotatingWheel, "rotatingWheel") != nullptr;
    ok &= Require(sliderjoystick1, "sliderjoystick1") != nullptr;
    ok &= Require(sliderjoystick2, "sliderjoystick2") != nullptr;
    ok &= Require(grabButton, "grabButton") != nullptr;
    ok &= Require(dropButton, "dropButton") != nullptr;
  }
  if (Joystick* j = Require(joystick, "joystick")) {
    if (!j->background) {
      ReportOnce("joystick has no background");
      ok = false;
    }
  } else {
    ok = false;
  }
  return ok;
}

bool UIManager::TutorialTruckReady(TruckController*& t) {
  t = Live(TruckController::Instance);
  if (!t) {
    ReportOnce("no live TruckController.Instance; the crane walkthrough does not run");
    return false;
  }
  bool ok = true;
  if (!TruckBody(t)) {
    ReportOnce("the truck '" + t->gameObject->name + "' has no Rigidbody; the crane walkthrough does not run");
    ok = false;
  }
  for (auto [part, name] : {std::pair<ControllableJoint*, const char*>{&t->baseJoint, "baseJoint"},
                            {&t->bendingJoint, "bendingJoint"},
                            {&t->reachJoint, "reachJoint"}}) {
    if (!part->joint) {
      ReportOnce("the truck's " + std::string(name) + ".joint is not set; the crane walkthrough does not run");
      ok = false;
    }
  }
  return ok;
}

void UIManager::SpotlightOn(Component* control) {
  ShowSpotlightTutorial(control ? control->GetComponent<RectTransform>() : nullptr);
}

void UIManager::ShowStep(Component* control, const char* caption) {
  ShowTutorial(caption);
  stepCaptionShown_ = true;
  SpotlightOn(control);
  PointHandAt(control ? control->GetComponent<RectTransform>() : nullptr);
}

void UIManager::PointHandAt(RectTransform* target) {
  RectTransform* hand = joystickTutorialHand.Get();
  if (!hand || !target) return;
  // The hand's pivot is its fingertip: on the control's centre.
  RectTransform::UpdateAll();
  hand->transform->SetPosition(target->worldCenter());
  hand->gameObject->SetActive(true);
}

void UIManager::HideHand() {
  if (RectTransform* hand = joystickTutorialHand.Get()) hand->gameObject->SetActive(false);
}

void UIManager::SetStickHome(const Vector2& home) {
  const Joystick* j = joystick.Get();
  RectTransform* disc = j ? j->background.Get() : nullptr;
  if (disc && (!joystickHomeKnown_ || disc->anchoredPosition() == joystickHomePosition_))
    disc->SetAnchoredPosition(home);
  joystickHomePosition_ = home;
  joystickHomeKnown_ = true;
}

Vector2 UIManager::StickHome() const {
  if (joystickHomeKnown_) return joystickHomePosition_;
  const Joystick* j = joystick.Get();
  const RectTransform* disc = j ? j->background.Get() : nullptr;
  return disc ? disc->anchoredPosition() : Vector2::zero();
}

// --- Level 1: the thumb-stick ------------------------------------------------

void UIManager::ShowLevel1Tutorial() {
  if (!TutorialFieldsSet(false)) return;
  controlsContainer->SetActive(false);
  Tween start = Tweens::DelayedCall(gameObject, kTutorialStartDelay, [this] {
    tutorialDelayTween_ = 0;
    RectTransform* disc = joystick->background.Get();
    // Mid-width, low: with the crane controls hidden the stick has the
    // bottom of the screen to itself, and the view above it (the truck, the
    // bay) stays clear and bright.
    disc->SetAnchoredPosition({screen.x * 0.5f, screen.y * kLevel1StickHeight});
    ShowSpotlightTutorial(disc);
    disc->gameObject->SetActive(true);
    PointHandAt(disc);
    tutorialRoutine_ = StartCoroutine(Level1TutorialRoutine());
  });
  tutorialDelayTween_ = start.id();
}

Routine UIManager::Level1TutorialRoutine() {
  co_await TutorialWait(WaitForMouseDown());
  HideHand();
  HideSpotLightTutorial(false, false);
  // The crane controls stay hidden for the rest of the level.
}

// --- Level 2: the crane ------------------------------------------------------

void UIManager::ShowLevel2Tutorial() {
  TruckController* t = nullptr;
  const bool fields = TutorialFieldsSet(true);
  if (!TutorialTruckReady(t) || !fields) return;
  rotatingWheel->SetEnabled(false);
  joystick->gameObject->SetActive(false);
  sliderjoystick1->SetEnabled(false);
  sliderjoystick2->SetEnabled(false);
  SetKinematic(t, true);
  Tween start = Tweens::DelayedCall(gameObject, kTutorialStartDelay, [this] {
    tutorialDelayTween_ = 0;
    tutorialRoutine_ = StartCoroutine(Level2TutorialRoutine());
  });
  tutorialDelayTween_ = start.id();
}

Routine UIManager::Level2TutorialRoutine() {
  Ref<TruckController> level(TruckController::Instance);
  // The truck goes with its level; the walkthrough then has nothing to teach.
  auto gone = [&level] { return Live(level) == nullptr; };
  if (gone()) co_return;

  // The base, with the wheel.
  ShowStep(rotatingWheel.Get(), kTurnCaption);
  rotatingWheel->SetEnabled(true);
  co_await TutorialWait(WaitForRotatingWheelMouseDown(rotatingWheel));
  HideHand();
  HideSpotLightTutorial(false, true);
  if (gone()) co_return;
  joint = level->baseJoint.joint;
  targetRot = Quaternion::Euler(baseJointTutorialTargetRotation);
  co_await TutorialWait(WaitForJointToRotateTo(joint, targetRot));
  if (gone() || !joint) co_return;
  joint->targetRotation = targetRot;
  rotatingWheel->SetEnabled(false);
  sliderjoystick2->SetEnabled(true);
  ShowStep(sliderjoystick2.Get(), kBoomCaption);
  co_await TutorialWait(WaitForSliderMouseDown(sliderjoystick2));

  // The boom's bend, with slider two.
  HideHand();
  HideSpotLightTutorial(false, true);
  if (gone()) co_return;
  joint = level->bendingJoint.joint;
  targetRot = Quaternion::Euler(bendJointTutorialTargetRotation);
  co_await TutorialWait(WaitForJointToRotateTo(joint, targetRot));
  if (gone() || !joint) co_return;
  joint->targetRotation = targetRot;
  sliderjoystick2->SetEnabled(false);
  sliderjoystick1->SetEnabled(true);
  ShowStep(sliderjoystick1.Get(), kReachCaption);
  co_await TutorialWait(WaitForSliderMouseDown(sliderjoystick1));

  // The reach, with slider one.
  HideHand();
  HideSpotLightTutorial(false, true);
  if (gone()) co_return;
  joint = level->reachJoint.joint;
  targetPos = reachJointTutorialTargetPosition;
  co_await TutorialWait(WaitForJointToMoveTo(joint, targetPos));
  if (gone() || !joint) co_return;
  joint->targetPosition = targetPos;
  sliderjoystick1->SetEnabled(false);

  // Grab. The grab listener goes on with the click handler: a hook already
  // touching its item closes the claw inside the very click (the truck's
  // own grab runs first), and that grab must not be missed.
  ShowStep(grabButton.Get(), kGrabCaption);
  grabButtonPressed = false;
  grabbed = false;
  grabButton->onClick.AddListener(this, &UIManager::GrabButtonClickHandler);
  level->OnGrab.AddListener(this, &UIManager::OnGrabbed);
  while (!grabButtonPressed) co_await NextFrame{};
  HideHand();
  HideSpotLightTutorial(false, false);
  while (!grabbed) {
    co_await NextFrame{};
    if (gone()) co_return;
  }

  // Drive to the drop place.
  SetKinematic(level.Get(), false);
  joystick->gameObject->SetActive(true);
  RectTransform* disc = joystick->background.Get();
  // The stick's own place in the control band, clear of every other
  // control: any press on the disc drives.
  disc->SetAnchoredPosition(StickHome());
  disc->gameObject->SetActive(true);
  ShowTutorial(kDriveCaption);
  PointHandAt(disc);
  co_await TutorialWait(WaitForMouseDown());
  HideHand();
  rotatingWheel->SetEnabled(true);
  sliderjoystick2->SetEnabled(true);
  sliderjoystick1->SetEnabled(true);

  // Drop, once the truck has stood over the drop zone for a moment.
  truck = TruckController::Instance;
  timer = 0.0f;
  while (timer < kDropHoldTime) {
    TruckController* t = Live(truck);
    if (!t) co_return;
    timer += Time::deltaTime();
    if (!t->canDrop) timer = 0.0f;
    co_await NextFrame{};
  }
  if (gone()) co_return;
  SetKinematic(level.Get(), true);
  ShowStep(dropButton.Get(), kDropCaption);
  dropButtonPressed = false;
  dropButton->onClick.AddListener(this, &UIManager::DropButtonClickHandler);
  while (!dropButtonPressed) co_await NextFrame{};
  HideHand();
  HideSpotLightTutorial(false, false);
  HideTutorial();
  stepCaptionShown_ = false;
  // The truck stays frozen: the drop ends the level.
}

void UIManager::GrabButtonClickHandler() {
  grabButtonPressed = true;
  if (Button* b = grabButton.Get()) b->onClick.RemoveListener(this, &UIManager::GrabButtonClickHandler);
}

void UIManager::DropButtonClickHandler() {
  dropButtonPressed = true;
  if (Button* b = dropButton.Get()) b->onClick.RemoveListener(this, &UIManager::DropButtonClickHandler);
}

void UIManager::OnGrabbed() { grabbed = true; }

// --- The waits ---------------------------------------------------------------
// Each checks once as it starts and then once per frame.

RoutineHandle UIManager::TutorialWait(Routine wait) {
  tutorialWait_ = StartCoroutine(std::move(wait));
  return tutorialWait_;
}

Routine UIManager::WaitForRotatingWheelMouseDown(Ref<SteeringWheel> wheel) {
  auto touched = std::make_shared<bool>(false);
  if (SteeringWheel* w = wheel.Get()) w->OnMouseDownTouched.Add([touched] { *touched = true; });
  while (!*touched && wheel) co_await NextFrame{};
  // The walkthroughs are the only listeners of the press.
  if (SteeringWheel* w = wheel.Get()) w->OnMouseDownTouched = nullptr;
}

Routine UIManager::WaitForSliderMouseDown(Ref<CustomSlider> slider) {
  auto touched = std::make_shared<bool>(false);
  if (CustomSlider* s = slider.Get()) s->OnMouseDownTouched.Add([touched] { *touched = true; });
  while (!*touched && slider) co_await NextFrame{};
  if (CustomSlider* s = slider.Get()) s->OnMouseDownTouched = nullptr;
}

Routine UIManager::WaitForMouseDown() {
  while (!Input::GetMouseButtonDown(0)) co_await NextFrame{};
}

Routine UIManager::WaitForJointToRotateTo(Ref<ConfigurableJoint> joint, Quaternion targetRot) {
  // The drive target the controls write, not the pose the body has reached.
  while (ConfigurableJoint* j = joint.Get()) {
    if (AngleBetween(j->targetRotation, targetRot) <= kPoseAngleTolerance) break;
    co_await NextFrame{};
  }
}

Routine UIManager::WaitForJointToMoveTo(Ref<ConfigurableJoint> joint, Vector3 targetPos) {
  while (ConfigurableJoint* j = joint.Get()) {
    if (Vector3::Distance(j->targetPosition, targetPos) <= kPoseDistanceTolerance) break;
    co_await NextFrame{};
  }
}

// --- Leaving a level mid-walkthrough -----------------------------------------

void UIManager::EndTutorials() {
  const bool pending = tutorialDelayTween_ != 0 && Tweens::IsTweening(tutorialDelayTween_);
  const bool running = Routines::IsRunning(tutorialRoutine_);
  Tweens::Cancel(tutorialDelayTween_);
  tutorialDelayTween_ = 0;
  StopCoroutine(tutorialWait_);
  StopCoroutine(tutorialRoutine_);
  tutorialWait_ = {};
  tutorialRoutine_ = {};
  // A caption left by a walkthrough that stopped with its level.
  if (stepCaptionShown_) HideTutorial();
  stepCaptionShown_ = false;
  if (!pending && !running) return;

  if (Button* b = grabButton.Get()) b->onClick.RemoveListener(this, &UIManager::GrabButtonClickHandler);
  if (Button* b = dropButton.Get()) b->onClick.RemoveListener(this, &UIManager::DropButtonClickHandler);
  if (SteeringWheel* w = rotatingWheel.Get()) {
    w->OnMouseDownTouched = nullptr;
    w->SetEnabled(true);
  }
  for (const Ref<CustomSlider>* slider : {&sliderjoystick1, &sliderjoystick2}) {
    if (CustomSlider* s = slider->Get()) {
      s->OnMouseDownTouched = nullptr;
      s->SetEnabled(true);
    }
  }
  HideHand();
  HideSpotLightTutorial(true, false);
}
