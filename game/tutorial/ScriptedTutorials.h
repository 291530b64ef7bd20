#pragma once
// The scripted walkthroughs of the first two levels. Level 1 teaches the
// thumb-stick; level 2 teaches the crane one control at a time (wheel, boom
// slider, reach slider, grab, swing over the cart, drop) with the truck
// frozen while the crane is taught. A control is off until its step, or an
// action made before its step (driving before level 1's hint, a grab or a
// drop before theirs) counts as that step done, so no step waits for what
// has already happened.
//
// It sits beside the UI manager on the kept-alive canvas and works through
// it: after every level load it shows the level's controls and starts the
// level's walkthrough; it locks and unlocks the UI manager's controls, puts
// the spotlight and the tutorial banner on the control to use, and drives
// the truck through the truck's own operations (freeze it, hold a crane
// pose). Each walkthrough is one routine whose waits run one after another;
// the click and grab handlers only set flags that the routine reads at its
// next frame check. A walkthrough still going when its level is left ends
// there and gives the controls back.
#include <set>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Report.h"
#include "platform/core/Routine.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

class ConfigurableJoint;
class CustomSlider;
class UIRect;
class SteeringWheel;
class TruckController;
class UIManager;

class ScriptedTutorials : public Component {
 public:
  // The walkthroughs of the live UI manager; use Live(...) to test it.
  static Ref<ScriptedTutorials> Instance;

  // The pointing hand; its pivot is the fingertip.
  Ref<UIRect> joystickTutorialHand;
  // The crane pose level 2 asks for: the Euler angles (degrees) of the base
  // joint's and of the bending joint's target rotation, and the reach
  // joint's target position. Set by the level scene.
  Vector3 baseJointTutorialTargetRotation;
  Vector3 bendJointTutorialTargetRotation;
  Vector3 reachJointTutorialTargetPosition;

  // After every level load: shows the crane controls and the thumb-stick
  // (at its home), hides the hand, and starts the walkthrough the level's
  // game manager names: the driving one (level 1's) or the crane one
  // (level 2's).
  void HandleTutorials();
  // Set a walkthrough up and start its routine 1 s later.
  void ShowLevel1Tutorial();
  void ShowLevel2Tutorial();

  void OnCreate() override;
  void OnFirstFrame() override;
  // A window that changes shape mid-walkthrough (a phone turned): level 1's
  // stick keeps its place mid-width, and the pointing hand and the spotlight
  // stay on the control they point at.
  void OnAfterFrame() override;
  void OnDestroyed() override;

 private:
  Routine Level1TutorialRoutine();
  Routine Level2TutorialRoutine();
  // The waits, one after another: a press on the wheel or on a slider since
  // the wait began, a joint's drive target within 5 degrees of a rotation or
  // 0.05 of a position. (The stick pushed and the claw over the cart are
  // waited for frame by frame in the walkthroughs themselves.)
  Routine WaitForRotatingWheelMouseDown(Ref<SteeringWheel> wheel);
  Routine WaitForSliderMouseDown(Ref<CustomSlider> slider);
  Routine WaitForJointToRotateTo(Ref<ConfigurableJoint> taught, Quaternion pose);
  Routine WaitForJointToMoveTo(Ref<ConfigurableJoint> taught, Vector3 pose);
  // Starts a wait as the walkthrough's current one, to be awaited.
  RoutineHandle TutorialWait(Routine wait);
  // One-shot handlers of the crane walkthrough.
  void GrabButtonClickHandler();
  void DropButtonClickHandler();
  void OnGrabbed();
  void OnDropped();
  void OnLevelComplete(bool win);
  // Whether every field a walkthrough uses is set (one error line each
  // otherwise; crane: the crane walkthrough's too), and the truck's parts
  // for the crane walkthrough.
  bool TutorialFieldsSet(bool crane);
  bool TutorialTruckReady(TruckController*& truck);
  // Ends a walkthrough still pending or running (its level is being left)
  // and gives the controls back as they are outside one.
  void EndTutorials();
  // A walkthrough step: the caption in the tutorial banner, the spotlight
  // and the pointing hand on the control to press.
  void ShowStep(Component* control, const char* caption);
  // Puts the pointing hand's fingertip on the rectangle and shows it; the
  // hand follows the rectangle until hidden.
  void PointHandAt(UIRect* target);
  // Whether the thumb-stick is pushed now (past its dead zone).
  bool StickUsed();
  // Level 1's place for the stick on the canvas as it is now.
  static Vector2 Level1StickPlace();
  void HideHand();
  // The UI manager this works through, or null after one error line.
  UIManager* Ui();
  // One line per message (some checks run at every level load).
  void ErrorOnce(const std::string& message) { reported_.Error({"ScriptedTutorials", sceneObject}, "", message); }

  Ref<UIManager> ui_;
  // The pending start of a walkthrough, and its routine and current wait.
  int delayTween_ = 0;
  RoutineHandle routine_;
  RoutineHandle wait_;
  // The crane walkthrough has put its captions in the tutorial banner.
  bool captionShown_ = false;
  // Level 1's walkthrough has put the stick mid-width (for the rest of the
  // level).
  bool stickPlaced_ = false;
  // The control the hand points at, with its screen centre and the large
  // controls setting when it was last pointed at.
  Ref<UIRect> pointedAt_;
  Vector2 pointedCentre_;
  bool pointedLarge_ = false;
  // Set by the crane walkthrough's click and grab handlers.
  bool grabButtonPressed_ = false;
  bool dropButtonPressed_ = false;
  bool grabbed_ = false;
  bool dropped_ = false;
  // The joint being taught and the pose it must reach.
  Ref<ConfigurableJoint> joint_;
  Quaternion targetRot_;
  Vector3 targetPos_;
  // Seconds the truck has stood over the drop zone without a break.
  float timer_ = 0.0f;
  Ref<TruckController> truck_;
  ReportOnce reported_;
};
