#pragma once
// The crane truck's controller: ties the on-screen controls to the crane's
// joints, runs the grab cycle (lower the hook until it touches an item or
// the ground, close the claw on an item, lift) and the drop (open the claw),
// decides every frame whether grab and drop can be used, places the aim
// marker under the claw and plays the win confetti. One per level scene.
//
// Two grab styles: physical, where the closing fingers hold the item by
// contact alone, and fixed-joint (usedFixedJointGrabs), where the item is
// welded to the hook once the claw has closed and released on the drop.
//
// The claw is Open, Closing, Closed or Opening, read from isGrabbing and the
// claw tween: isGrabbing is true from the start of a close until an opening
// has completed. Cancelling a claw tween always runs its on-complete, so a
// close cut short by a drop still welds and still ends the pick-up wait.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/crane/ControllableJoint.h"
#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Report.h"
#include "platform/core/Routine.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Layers.h"

class Button;
class Collider;
class ControlHandOut;
class CraneTriggerDetector;
class FixedJoint;
class SceneObject;
class Rigidbody;
class Transform;

class TruckController : public Component {
 public:
  // The truck of the current level scene; test it with Live(Instance).
  static Ref<TruckController> Instance;

  // The turntable, driven by the steering wheel.
  ControllableUnClampedRotationalJoint baseJoint;
  // The boom's bend, driven by slider two.
  ControllableRotationalJoint bendingJoint;
  // The telescopic reach, driven by slider one.
  ControllablePositionalJoint reachJoint;
  // The hook's height: 1 is the raised rest pose. Only the pick-up routine
  // drives it.
  ControllablePositionalJoint descentJoint;
  // The cable, stretched in step with descentJoint.
  ControllableScalableModel descentScalableModel;
  // The claw's fingers: 1 open, 0 closed. They always share one value; the
  // first finger's stands for the claw.
  std::vector<ControllableRotationalJoint> grappleJoints;
  bool usedFixedJointGrabs = false;
  // The hook's body, to which a grabbed item is welded (fixed-joint style).
  Ref<Rigidbody> mainHookRb;
  // Seconds for a full open or a full close.
  float clawOpenCloseTime = 1.0f;
  // The win confetti plays here.
  Ref<Transform> confettiSpawnTransform;
  // Run-time: from the start of a close until an opening has completed.
  bool isGrabbing = false;
  // Dropping only above a drop zone.
  bool requiresDropTriggerToDrop = false;
  // Run-time: the item ray hit an item (last evaluation).
  bool canGrab = false;
  // Run-time: the drop-zone ray hit a drop zone (last evaluation; only
  // evaluated while requiresDropTriggerToDrop is set).
  bool canDrop = false;
  // Run-time: the last reports of the two detectors.
  bool touchedDetected = false;
  bool groundDetected = false;
  // On the claw: one whose mask accepts items, one whose mask accepts the
  // ground. Both required.
  Ref<CraneTriggerDetector> objectOfInterestDetector;
  Ref<CraneTriggerDetector> groundDetector;
  // Raised when the claw starts to close / to open.
  SceneEvent OnGrab;
  SceneEvent OnDrop;
  // Origins of the three rays while the claw is not grabbing / grabbing.
  Ref<Transform> openClawRayastTransform;
  Ref<Transform> closedClawRayastTransform;
  // The aim marker, shown where the marker ray meets something.
  Ref<Transform> grabPreviewPositionModel;
  LayerMask grabPointerLayerMask;
  LayerMask itemOfInterestLayermask;
  LayerMask dropTriggerLayermask;
  // Length of all three rays.
  float rayCastDist = 100.0f;
  // Run-time (fixed-joint style): the item last hit by the item ray; kept
  // when the ray misses.
  Ref<SceneObject> grabbableObject;
  // Run-time: the item welded to the hook and the weld, or none.
  Ref<SceneObject> grabbedObject;
  Ref<FixedJoint> grabbedObjJoint;
  // Run-time: id of the last claw tween.
  int clawTweenId = 0;
  // Run-time: the running pick-up routine, or none.
  RoutineHandle pickUpCoroutine;

  // The grab button: starts the pick-up routine unless one is running.
  void PickUp();
  // The drop button (and once at start): opens the claw, releasing a weld.
  void OpenClaw();

  // For a walkthrough that teaches the crane with the truck standing still:
  // freezes the truck where it stands (its body kinematic) or lets it drive
  // again. False, changing nothing, when its object has no Rigidbody.
  bool SetFrozen(bool frozen);
  bool CanBeFrozen() const;
  // Holds a crane joint at a pose the player has brought it near: its drive
  // target is set exactly (the base and the bend: target rotation; the
  // reach: target position). Nothing without the joint.
  void HoldBaseAt(const Quaternion& rotation);
  void HoldBendAt(const Quaternion& rotation);
  void HoldReachAt(const Vector3& position);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  // Closes the claw. Returns the close's number: clawClosesDone_ reaches it
  // when the close has ended (a later close finishes it first).
  int CloseClaw();
  int clawClosesStarted_ = 0, clawClosesDone_ = 0;
  Routine PickUpRoutine();
  // Writes one claw value to every finger.
  void ApplyClawValue(float v);
  // The claw's value: the first finger's, or the last value written when
  // there are no fingers.
  float ClawValue() const;
  // Ends a running claw tween now, with its on-complete.
  void FinishClawTween();
  void WeldGrabbableObject();
  void ReleaseWeld();
  // Tells an item the claw closed on it (it may count as placed by the claw
  // once let go), and every item held that the claw opened.
  void TakeHold(SceneObject* item);
  void LetGoOfHeldItems();
  // The claw's own bodies: the hook and the fingers.
  // The hook and the fingers' bodies (in a list kept between grabs).
  const std::vector<Ref<Rigidbody>>& ClawBodies() const;
  void CastRays();
  void HandleLevelComplete(bool win);
  void LinkControls(ControlHandOut& controls);
  // One error line per distinct message for this truck.
  void ErrorOnce(const std::string& message);
  std::string Name() const;

  float clawValueWithoutFingers_ = 1.0f;
  // The buttons our grab and drop were added to, to take them off again.
  Ref<Button> linkedGrabButton_;
  Ref<Button> linkedDropButton_;
  ReportOnce reported_;
  // The items the claw holds now (a weld, or the fingers' grip).
  std::vector<Ref<SceneObject>> heldItems_;
  std::vector<Ref<SceneObject>> lettingGo_;  // the held items as they are let go
  mutable std::vector<Ref<Rigidbody>> clawBodies_;
  std::vector<Collider*> closedRound_;  // what the claw closed round, as it closes
};
