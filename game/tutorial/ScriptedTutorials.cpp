#include "game/tutorial/ScriptedTutorials.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "game/controls/CustomSlider.h"
#include "game/controls/Joystick.h"
#include "game/controls/SteeringWheel.h"
#include "game/crane/TruckController.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/ui/UIManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/math/Scalar.h"
#include "platform/physics/Joint.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"

Ref<ScriptedTutorials> ScriptedTutorials::Instance;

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
// The cart lies where the crane swings to from the gem: the wheel does it.
constexpr const char* kSwingCaption = "Swing the crane over the cart";
constexpr const char* kDropCaption = "Drop it in";

// Degrees between two rotations; q and -q are the same rotation.
float AngleBetween(const Quaternion& a, const Quaternion& b) {
  const float d = std::fabs(Quaternion::Dot(Quaternion::Normalize(a), Quaternion::Normalize(b)));
  if (d > 0.999999f) return 0.0f;
  return 2.0f * std::acos(std::min(d, 1.0f)) * Scalar::Rad2Deg;
}

UIRect* RectOf(Component* control) { return control ? control->GetComponent<UIRect>() : nullptr; }
}  // namespace

// --- Life on the kept-alive canvas ----------------------------------------------

void ScriptedTutorials::OnCreate() {
  // A second copy of the managers' scene goes with its UI manager.
  if (Live(Instance) && Instance.Get() != this) return;
  Instance = this;
  ui_ = sceneObject->GetComponent<UIManager>();
}

void ScriptedTutorials::OnFirstFrame() {
  if (Instance.Get() != this) return;
  UIManager* ui = Ui();
  if (ui) ui->OnLeavingLevel.Add(this, &ScriptedTutorials::EndTutorials);
  // After the UI manager's own listener (it started first), so the decision
  // is taken after every level load, with the level's game manager known.
  if (LevelManager* lm = Live(LevelManager::Instance))
    lm->OnLevelLoaded.Add(this, &ScriptedTutorials::HandleTutorials);
  else
    ErrorOnce("no live LevelManager.Instance; no walkthrough will start");
}

void ScriptedTutorials::OnDestroyed() {
  if (Instance.Get() != this) return;
  if (LevelManager* lm = Live(LevelManager::Instance))
    lm->OnLevelLoaded.Remove(this, &ScriptedTutorials::HandleTutorials);
  if (UIManager* ui = ui_.Get()) ui->OnLeavingLevel.Remove(this, &ScriptedTutorials::EndTutorials);
}

UIManager* ScriptedTutorials::Ui() {
  if (UIManager* ui = Live(ui_)) return ui;
  ErrorOnce("no UIManager on its object; the walkthroughs have no controls to teach");
  return nullptr;
}

// --- Start after every level load -------------------------------------------

void ScriptedTutorials::HandleTutorials() {
  EndTutorials();
  UIManager* ui = Ui();
  if (!ui) return;
  // The window may have changed shape since start-up: the walkthroughs place
  // the stick on the canvas as it is now.
  ui->MeasureScreen();
  if (SceneObject* c = ui->controlsContainer.Get())
    c->SetActive(true);
  else
    ErrorOnce("UIManager.controlsContainer is not set");
  if (Joystick* j = ui->joystick.Get()) {
    j->sceneObject->SetActive(true);
    // The walkthroughs move the disc; every other level has it at home.
    ui->PutStickHome();
  } else {
    ErrorOnce("UIManager.joystick is not set");
  }
  if (UIRect* hand = joystickTutorialHand.Get())
    hand->sceneObject->SetActive(false);
  else
    ErrorOnce("joystickTutorialHand is not set");

  // The level says which walkthrough it plays, if any.
  GameManager* gm = Live(GameManager::Instance);
  if (!gm) {
    // A scene outside the pack that is no level (the level editor) has none.
    LevelManager* lm = Live(LevelManager::Instance);
    if (!lm || !lm->PlaysOutsidePack()) ErrorOnce("no live GameManager.Instance (no level is loaded)");
    return;
  }
  if (gm->walkthrough == GameManager::Walkthrough::Crane)
    ShowLevel2Tutorial();
  else if (gm->walkthrough == GameManager::Walkthrough::Drive)
    ShowLevel1Tutorial();
}

void ScriptedTutorials::OnLevelComplete(bool) {
  // The walkthrough ends with its level's outcome: no caption, step or
  // pointing hand comes over the outcome card.
  EndTutorials();
}

bool ScriptedTutorials::TutorialFieldsSet(bool crane) {
  UIManager* ui = Ui();
  if (!ui) return false;
  bool ok = true;
  auto require = [&](bool present, const char* field) {
    if (!present) ErrorOnce(std::string(field) + " is not set");
    ok &= present;
  };
  require(ui->controlsContainer.Get() != nullptr, "UIManager.controlsContainer");
  require(joystickTutorialHand.Get() != nullptr, "joystickTutorialHand");
  require(ui->tutorialSpotLightRt.Get() != nullptr, "UIManager.tutorialSpotLightRt");
  if (crane) {
    require(ui->rotatingWheel.Get() != nullptr, "UIManager.rotatingWheel");
    require(ui->sliderjoystick1.Get() != nullptr, "UIManager.sliderjoystick1");
    require(ui->sliderjoystick2.Get() != nullptr, "UIManager.sliderjoystick2");
    require(ui->grabButton.Get() != nullptr, "UIManager.grabButton");
    require(ui->dropButton.Get() != nullptr, "UIManager.dropButton");
  }
  if (Joystick* j = ui->joystick.Get()) {
    if (!j->background) {
      ErrorOnce("UIManager.joystick has no background");
      ok = false;
    }
  } else {
    require(false, "UIManager.joystick");
  }
  return ok;
}

bool ScriptedTutorials::TutorialTruckReady(TruckController*& t) {
  t = Live(TruckController::Instance);
  if (!t) {
    ErrorOnce("no live TruckController.Instance; the crane walkthrough does not run");
    return false;
  }
  bool ok = true;
  if (!t->CanBeFrozen()) {
    ErrorOnce("the truck '" + t->sceneObject->name + "' has no Rigidbody; the crane walkthrough does not run");
    ok = false;
  }
  for (auto [part, name] : {std::pair<ControllableJoint*, const char*>{&t->baseJoint, "baseJoint"},
                            {&t->bendingJoint, "bendingJoint"},
                            {&t->reachJoint, "reachJoint"}}) {
    if (!part->joint) {
      ErrorOnce("the truck's " + std::string(name) + ".joint is not set; the crane walkthrough does not run");
      ok = false;
    }
  }
  return ok;
}

void ScriptedTutorials::ShowStep(Component* control, const char* caption) {
  UIManager* ui = ui_.Get();
  ui->ShowTutorial(caption);
  captionShown_ = true;
  ui->ShowSpotlightTutorial(RectOf(control));
  PointHandAt(RectOf(control));
}

void ScriptedTutorials::PointHandAt(UIRect* target) {
  UIRect* hand = joystickTutorialHand.Get();
  if (!hand || !target) return;
  // The hand's pivot is its fingertip: on the control's centre.
  UIRect::UpdateAll();
  const Vector3 centre = target->worldCenter();
  hand->transform->SetPosition(centre);
  hand->sceneObject->SetActive(true);
  pointedAt_ = target;
  pointedCentre_ = {centre.x, centre.y};
  pointedLarge_ = GameSettings::LargeControls();
}

void ScriptedTutorials::HideHand() {
  pointedAt_ = nullptr;
  if (UIRect* hand = joystickTutorialHand.Get()) hand->sceneObject->SetActive(false);
}

Vector2 ScriptedTutorials::Level1StickPlace() {
  return {UIManager::screen.x * 0.5f, UIManager::screen.y * kLevel1StickHeight};
}

void ScriptedTutorials::OnAfterFrame() {
  if (Instance.Get() != this || (!stickPlaced_ && !pointedAt_)) return;
  UIManager* ui = Live(ui_);
  if (!ui) return;
  if (stickPlaced_) {
    const Canvas* canvas = ui->uiCanvas.Get();
    const Joystick* stick = ui->joystick.Get();
    UIRect* disc = stick ? stick->background.Get() : nullptr;
    if (canvas && disc) {
      const Rect r = canvas->uiRect()->rect();
      if (r.width != UIManager::screen.x || r.height != UIManager::screen.y) {
        ui->MeasureScreen();
        disc->SetAnchoredPosition(Level1StickPlace());
      }
    }
  }
  UIRect* target = pointedAt_.Get();
  if (!target) return;
  // Moved (a new screen, the other hand's layout) or grown: not the pulse of
  // a grab or drop button, which keeps its centre.
  const Vector3 centre = target->worldCenter();
  if (Vector2(centre.x, centre.y) == pointedCentre_ && GameSettings::LargeControls() == pointedLarge_) return;
  PointHandAt(target);
  ui->AimSpotlight(target);
}

// --- Level 1: the thumb-stick ------------------------------------------------

void ScriptedTutorials::ShowLevel1Tutorial() {
  if (!TutorialFieldsSet(false)) return;
  ui_->controlsContainer->SetActive(false);
  routine_ = StartRoutine(Level1TutorialRoutine());
}

bool ScriptedTutorials::StickUsed() {
  UIManager* ui = Live(ui_);
  const Joystick* stick = ui ? ui->joystick.Get() : nullptr;
  // Pushed past its dead zone: pressing the disc without moving drives nothing.
  return stick && stick->Input().magnitude() > std::max(stick->deadZone, 0.05f);
}

Routine ScriptedTutorials::Level1TutorialRoutine() {
  // The first second: a player who drives already has done the step, and
  // the stick is not taken from under their thumb.
  for (float waited = 0; waited < kTutorialStartDelay; waited += Time::deltaTime()) {
    if (StickUsed()) co_return;
    co_await NextFrame{};
  }
  UIManager* ui = Live(ui_);
  if (!ui) co_return;
  UIRect* disc = ui->joystick->background.Get();
  // Mid-width, low: with the crane controls hidden the stick has the
  // bottom of the screen to itself, and the view above it (the truck, the
  // bay) stays clear and bright.
  disc->SetAnchoredPosition(Level1StickPlace());
  stickPlaced_ = true;
  ui->ShowSpotlightTutorial(disc);
  disc->sceneObject->SetActive(true);
  PointHandAt(disc);
  // Until the stick drives the truck: a tap on the grass or a look at the
  // settings leaves the hint where it is.
  // (A plain frame loop: a wait holding a callable would be a temporary of
  // the co_await.)
  while (!StickUsed()) co_await NextFrame{};
  HideHand();
  if (UIManager* shown = Live(ui_)) shown->HideSpotLightTutorial(false, false);
  // The crane controls stay hidden for the rest of the level.
}

// --- Level 2: the crane ------------------------------------------------------

void ScriptedTutorials::ShowLevel2Tutorial() {
  TruckController* t = nullptr;
  const bool fields = TutorialFieldsSet(true);
  if (!TutorialTruckReady(t) || !fields) return;
  UIManager* ui = ui_.Get();
  ui->rotatingWheel->SetEnabled(false);
  ui->joystick->sceneObject->SetActive(false);
  ui->sliderjoystick1->SetEnabled(false);
  ui->sliderjoystick2->SetEnabled(false);
  t->SetFrozen(true);
  // A grab made before the grab step (the grab button lights up whenever
  // the claw hangs over the gem) counts as that step done.
  grabbed_ = false;
  t->OnGrab.AddListener(this, &ScriptedTutorials::OnGrabbed);
  // It goes with the level's outcome.
  if (GameManager* gm = Live(GameManager::Instance)) {
    Ref<ScriptedTutorials> self(this);
    gm->OnLevelComplete.Add([self](bool win) {
      if (ScriptedTutorials* w = Live(self)) w->OnLevelComplete(win);
    });
  }
  Tween start = Tweens::DelayedCall(sceneObject, kTutorialStartDelay, [this] {
    delayTween_ = 0;
    routine_ = StartRoutine(Level2TutorialRoutine());
  });
  delayTween_ = start.id();
}

Routine ScriptedTutorials::Level2TutorialRoutine() {
  Ref<TruckController> level(TruckController::Instance);
  // The truck goes with its level; the walkthrough then has nothing to teach.
  // The UI manager outlives every level (only the debug restart ends it, and
  // this component with it).
  auto gone = [&level] { return Live(level) == nullptr; };
  if (gone()) co_return;
  UIManager& ui = *ui_.Get();
  SteeringWheel* wheel = ui.rotatingWheel.Get();
  CustomSlider* slider1 = ui.sliderjoystick1.Get();
  CustomSlider* slider2 = ui.sliderjoystick2.Get();

  // The base, with the wheel.
  ShowStep(wheel, kTurnCaption);
  wheel->SetEnabled(true);
  co_await TutorialWait(WaitForRotatingWheelMouseDown(ui.rotatingWheel));
  HideHand();
  ui.HideSpotLightTutorial(false, true);
  if (gone()) co_return;
  joint_ = level->baseJoint.joint;
  targetRot_ = Quaternion::Euler(baseJointTutorialTargetRotation);
  co_await TutorialWait(WaitForJointToRotateTo(joint_, targetRot_));
  if (gone() || !joint_) co_return;
  level->HoldBaseAt(targetRot_);
  wheel->SetEnabled(false);
  slider2->SetEnabled(true);
  ShowStep(slider2, kBoomCaption);
  co_await TutorialWait(WaitForSliderMouseDown(ui.sliderjoystick2));

  // The boom's bend, with slider two.
  HideHand();
  ui.HideSpotLightTutorial(false, true);
  if (gone()) co_return;
  joint_ = level->bendingJoint.joint;
  targetRot_ = Quaternion::Euler(bendJointTutorialTargetRotation);
  co_await TutorialWait(WaitForJointToRotateTo(joint_, targetRot_));
  if (gone() || !joint_) co_return;
  level->HoldBendAt(targetRot_);
  slider2->SetEnabled(false);
  slider1->SetEnabled(true);
  ShowStep(slider1, kReachCaption);
  co_await TutorialWait(WaitForSliderMouseDown(ui.sliderjoystick1));

  // The reach, with slider one.
  HideHand();
  ui.HideSpotLightTutorial(false, true);
  if (gone()) co_return;
  joint_ = level->reachJoint.joint;
  targetPos_ = reachJointTutorialTargetPosition;
  co_await TutorialWait(WaitForJointToMoveTo(joint_, targetPos_));
  if (gone() || !joint_) co_return;
  level->HoldReachAt(targetPos_);
  slider1->SetEnabled(false);

  // Grab, unless the claw already has the gem. The grab listener has been
  // on since the walkthrough began: a hook already touching its item closes
  // the claw inside the very click (the truck's own grab runs first), and
  // that grab must not be missed either.
  if (!grabbed_) {
    Button* grab = ui.grabButton.Get();
    ShowStep(grab, kGrabCaption);
    grabButtonPressed_ = false;
    grab->onClick.AddListener(this, &ScriptedTutorials::GrabButtonClickHandler);
    while (!grabButtonPressed_ && !grabbed_) co_await NextFrame{};
    if (Button* b = ui.grabButton.Get()) b->onClick.RemoveListener(this, &ScriptedTutorials::GrabButtonClickHandler);
    HideHand();
    ui.HideSpotLightTutorial(false, false);
    while (!grabbed_) {
      co_await NextFrame{};
      if (gone()) co_return;
    }
  }
  // A drop from here on is the one the walkthrough leads to, even one made
  // before it asks for it.
  dropped_ = false;
  level->OnDrop.AddListener(this, &ScriptedTutorials::OnDropped);

  // To the drop place. The truck may drive again (the stick at its own
  // place in the control band), but what takes the gem over the cart is the
  // crane swung round: the step points at the wheel. A swing or a drive
  // already under way, or the claw already over the cart, is the step done.
  level->SetFrozen(false);
  ui.joystick->sceneObject->SetActive(true);
  UIRect* disc = ui.joystick->background.Get();
  disc->SetAnchoredPosition(ui.StickHome());
  disc->sceneObject->SetActive(true);
  wheel->SetEnabled(true);
  auto swung = std::make_shared<bool>(false);
  if (!level->canDrop) {
    ShowStep(wheel, kSwingCaption);
    wheel->OnMouseDownTouched.Add([swung] { *swung = true; });
    while (!gone() && !*swung && !StickUsed() && !level->canDrop) co_await NextFrame{};
    if (SteeringWheel* w = ui.rotatingWheel.Get()) w->OnMouseDownTouched = nullptr;
    HideHand();
    ui.HideSpotLightTutorial(false, false);
  }
  wheel->SetEnabled(true);
  slider2->SetEnabled(true);
  slider1->SetEnabled(true);

  // Drop, once the truck has stood over the drop zone for a moment.
  truck_ = TruckController::Instance;
  timer_ = 0.0f;
  while (timer_ < kDropHoldTime) {
    TruckController* t = Live(truck_);
    if (!t) co_return;
    timer_ += Time::deltaTime();
    if (!t->canDrop) timer_ = 0.0f;
    co_await NextFrame{};
  }
  if (gone()) co_return;
  level->SetFrozen(true);
  if (dropped_) {
    // Dropped over the cart before the drop step could ask for it: nothing
    // is left to teach.
    ui.HideTutorial();
    captionShown_ = false;
    co_return;
  }
  Button* drop = ui.dropButton.Get();
  ShowStep(drop, kDropCaption);
  dropButtonPressed_ = false;
  drop->onClick.AddListener(this, &ScriptedTutorials::DropButtonClickHandler);
  while (!dropButtonPressed_) co_await NextFrame{};
  HideHand();
  ui.HideSpotLightTutorial(false, false);
  ui.HideTutorial();
  captionShown_ = false;
  // The truck stays frozen: the drop ends the level.
}

void ScriptedTutorials::GrabButtonClickHandler() {
  grabButtonPressed_ = true;
  if (UIManager* ui = ui_.Get())
    if (Button* b = ui->grabButton.Get()) b->onClick.RemoveListener(this, &ScriptedTutorials::GrabButtonClickHandler);
}

void ScriptedTutorials::DropButtonClickHandler() {
  dropButtonPressed_ = true;
  if (UIManager* ui = ui_.Get())
    if (Button* b = ui->dropButton.Get()) b->onClick.RemoveListener(this, &ScriptedTutorials::DropButtonClickHandler);
}

void ScriptedTutorials::OnGrabbed() { grabbed_ = true; }

void ScriptedTutorials::OnDropped() { dropped_ = true; }

// --- The waits ---------------------------------------------------------------
// Each checks once as it starts and then once per frame.

RoutineHandle ScriptedTutorials::TutorialWait(Routine wait) {
  wait_ = StartRoutine(std::move(wait));
  return wait_;
}

Routine ScriptedTutorials::WaitForRotatingWheelMouseDown(Ref<SteeringWheel> wheel) {
  auto touched = std::make_shared<bool>(false);
  if (SteeringWheel* w = wheel.Get()) w->OnMouseDownTouched.Add([touched] { *touched = true; });
  while (!*touched && wheel) co_await NextFrame{};
  // The walkthroughs are the only listeners of the press.
  if (SteeringWheel* w = wheel.Get()) w->OnMouseDownTouched = nullptr;
}

Routine ScriptedTutorials::WaitForSliderMouseDown(Ref<CustomSlider> slider) {
  auto touched = std::make_shared<bool>(false);
  if (CustomSlider* s = slider.Get()) s->OnMouseDownTouched.Add([touched] { *touched = true; });
  while (!*touched && slider) co_await NextFrame{};
  if (CustomSlider* s = slider.Get()) s->OnMouseDownTouched = nullptr;
}

Routine ScriptedTutorials::WaitForJointToRotateTo(Ref<ConfigurableJoint> taught, Quaternion pose) {
  // The drive target the controls write, not the pose the body has reached.
  while (ConfigurableJoint* j = taught.Get()) {
    if (AngleBetween(j->targetRotation, pose) <= kPoseAngleTolerance) break;
    co_await NextFrame{};
  }
}

Routine ScriptedTutorials::WaitForJointToMoveTo(Ref<ConfigurableJoint> taught, Vector3 pose) {
  while (ConfigurableJoint* j = taught.Get()) {
    if (Vector3::Distance(j->targetPosition, pose) <= kPoseDistanceTolerance) break;
    co_await NextFrame{};
  }
}

// --- Leaving a level mid-walkthrough -----------------------------------------

void ScriptedTutorials::EndTutorials() {
  const bool pending = delayTween_ != 0 && Tweens::IsTweening(delayTween_);
  const bool running = Routines::IsRunning(routine_);
  Tweens::Cancel(delayTween_);
  delayTween_ = 0;
  StopRoutine(wait_);
  StopRoutine(routine_);
  wait_ = {};
  routine_ = {};
  stickPlaced_ = false;
  UIManager* ui = Live(ui_);
  // A caption left by a walkthrough that stopped with its level.
  if (captionShown_ && ui) ui->HideTutorial();
  captionShown_ = false;
  if (!pending && !running) return;
  if (!ui) return;

  if (Button* b = ui->grabButton.Get()) b->onClick.RemoveListener(this, &ScriptedTutorials::GrabButtonClickHandler);
  if (Button* b = ui->dropButton.Get()) b->onClick.RemoveListener(this, &ScriptedTutorials::DropButtonClickHandler);
  if (SteeringWheel* w = ui->rotatingWheel.Get()) {
    w->OnMouseDownTouched = nullptr;
    w->SetEnabled(true);
  }
  for (const Ref<CustomSlider>* slider : {&ui->sliderjoystick1, &ui->sliderjoystick2}) {
    if (CustomSlider* s = slider->Get()) {
      s->OnMouseDownTouched = nullptr;
      s->SetEnabled(true);
    }
  }
  HideHand();
  ui->HideSpotLightTutorial(true, false);
}
