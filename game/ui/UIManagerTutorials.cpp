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
#include "platform/ui/RectTransform.h"

namespace {
constexpr float kTutorialStartDelay = 1.0f;
constexpr float kPoseAngleTolerance = 5.0f;
constexpr float kPoseDistanceTolerance = 0.05f;
constexpr float kDropHoldTime = 0.5f;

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

// --- Level 1: the thumb-stick ------------------------------------------------

void UIManager::ShowLevel1Tutorial() {
  if (!TutorialFieldsSet(false)) return;
  controlsContainer->SetActive(false);
  Tween start = Tweens::DelayedCall(gameObject, kTutorialStartDelay, [this] {
    tutorialDelayTween_ = 0;
    RectTransform* disc = joystick->background.Get();
    joystickTutorialHand->gameObject->SetActive(true);
    disc->SetAnchoredPosition({screen.x * 0.5f, screen.y * 0.5f});
    ShowSpotlightTutorial(disc);
    disc->gameObject->SetActive(true);
    tutorialRoutine_ = StartCoroutine(Level1TutorialRoutine());
  });
  tutorialDelayTween_ = start.id();
}

Routine UIManager::Level1TutorialRoutine() {
  co_await TutorialWait(WaitForMouseDown());
  if (RectTransform* hand = joystickTutorialHand.Get()) hand->gameObject->SetActive(false);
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
  SpotlightOn(rotatingWheel.Get());
  rotatingWheel->SetEnabled(true);
  co_await TutorialWait(WaitForRotatingWheelMouseDown(rotatingWheel));
  HideSpotLightTutorial(false, true);
  if (gone()) co_return;
  joint = level->baseJoint.joint;
  targetRot = Quaternion::Euler(baseJointTutorialTargetRotation);
  co_await TutorialWait(WaitForJointToRotateTo(joint, targetRot));
  if (gone() || !joint) co_return;
  joint->targetRotation = targetRot;
  rotatingWheel->SetEnabled(false);
  sliderjoystick2->SetEnabled(true);
  SpotlightOn(sliderjoystick2.Get());
  co_await TutorialWait(WaitForSliderMouseDown(sliderjoystick2));

  // The boom's bend, with slider two.
  HideSpotLightTutorial(false, true);
  if (gone()) co_return;
  joint = level->bendingJoint.joint;
  targetRot = Quaternion::Euler(bendJointTutorialTargetRotation);
  co_await TutorialWait(WaitForJointToRotateTo(joint, targetRot));
  if (gone() || !joint) co_return;
  joint->targetRotation = targetRot;
  sliderjoystick2->SetEnabled(false);
  sliderjoystick1->SetEnabled(true);
  SpotlightOn(sliderjoystick1.Get());
  co_await TutorialWait(WaitForSliderMouseDown(sliderjoystick1));

  // The reach, with slider one.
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
  SpotlightOn(grabButton.Get());
  grabButtonPressed = false;
  grabbed = false;
  grabButton->onClick.AddListener(this, &UIManager::GrabButtonClickHandler);
  level->OnGrab.AddListener(this, &UIManager::OnGrabbed);
  while (!grabButtonPressed) co_await NextFrame{};
  HideSpotLightTutorial(false, false);
  while (!grabbed) {
    co_await NextFrame{};
    if (gone()) co_return;
  }

  // Drive to the drop place.
  SetKinematic(level.Get(), false);
  joystick->gameObject->SetActive(true);
  RectTransform* disc = joystick->background.Get();
  disc->SetAnchoredPosition({screen.x * 0.5f, screen.y * 0.5f * 0.55f});
  disc->gameObject->SetActive(true);
  joystickTutorialHand->gameObject->SetActive(true);
  co_await TutorialWait(WaitForMouseDown());
  joystickTutorialHand->gameObject->SetActive(false);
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
  SpotlightOn(dropButton.Get());
  dropButtonPressed = false;
  dropButton->onClick.AddListener(this, &UIManager::DropButtonClickHandler);
  while (!dropButtonPressed) co_await NextFrame{};
  HideSpotLightTutorial(false, false);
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
  if (RectTransform* hand = joystickTutorialHand.Get()) hand->gameObject->SetActive(false);
  HideSpotLightTutorial(true, false);
}
