#include "game/crane/TruckController.h"

#include <algorithm>

#include "game/controls/ControlHandOut.h"
#include "game/flow/GameManager.h"
#include "game/flow/Live.h"
#include "game/objectives/ClawHandled.h"
#include "game/objectives/CraneTriggerDetector.h"
#include "game/objectives/LayerExtensions.h"
#include "game/objectives/ParticlesManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

Ref<TruckController> TruckController::Instance;

namespace {
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v < 1.0f ? v : 1.0f); }

// The game's layers by name; -1 (after an error line from the caller) when
// the name has been taken away.
int LayerNamed(const char* name) { return LayerMask::NameToLayer(name); }
}  // namespace

std::string TruckController::Name() const { return "TruckController on '" + sceneObject->name + "'"; }

void TruckController::ErrorOnce(const std::string& message) {
  reported_.Error({"TruckController", sceneObject}, "", message);
}

void TruckController::OnCreate() {
  Instance = this;
  // Room for the claw's bodies and what it holds: a grab makes no allocation.
  for (auto* list : {&heldItems_, &lettingGo_}) list->reserve(8);
  clawBodies_.reserve(8);
  closedRound_.reserve(8);
}

void TruckController::OnFirstFrame() {
  if (ControlHandOut* controls = ControlHandOut::Current()) LinkControls(*controls);

  // The listeners below hold a checked reference: the truck may go before
  // the game manager or its own detectors, and nothing removes them.
  Ref<TruckController> self(this);
  if (GameManager* gm = Live(GameManager::Instance)) {
    gm->OnLevelComplete.Add([self](bool win) {
      if (TruckController* t = Live(self)) t->HandleLevelComplete(win);
    });
  } else {
    ErrorOnce("GameManager.Instance is missing; the win confetti will not play");
  }

  if (grappleJoints.empty()) ErrorOnce("grappleJoints is empty; the claw has no fingers to move");
  if (!(descentJoint.changeSpeed > 0.0f))
    ErrorOnce("descentJoint.changeSpeed must be above 0; the hook could never be raised again");

  OpenClaw();

  if (CraneTriggerDetector* d = Live(objectOfInterestDetector)) {
    d->OnTriggerStatusChanged.Add([self](bool status) {
      if (TruckController* t = Live(self)) t->touchedDetected = status;
    });
  } else {
    ErrorOnce("objectOfInterestDetector is not set; the hook cannot feel items");
  }
  if (CraneTriggerDetector* d = Live(groundDetector)) {
    d->OnTriggerStatusChanged.Add([self](bool status) {
      if (TruckController* t = Live(self)) t->groundDetected = status;
    });
  } else {
    ErrorOnce("groundDetector is not set; the hook cannot feel the ground");
  }
}

void TruckController::LinkControls(ControlHandOut& controls) {
  Ref<TruckController> self(this);
  // The controls outlive the level: their listeners check the truck is
  // still there (the UI manager clears them before the next load).
  if (!controls.LinkSliderOne([self](float v) {
        if (TruckController* t = Live(self)) t->reachJoint.HandleSlidervalue(v);
      }))
    ErrorOnce("UIManager.sliderjoystick1 is not set; the reach cannot be moved");
  controls.LinkRotatingWheel([self](float v) {
    if (TruckController* t = Live(self)) t->baseJoint.HandleSlidervalue(v);
  });
  if (!controls.LinkSliderTwo([self](float v) {
        if (TruckController* t = Live(self)) t->bendingJoint.HandleSlidervalue(v);
      }))
    ErrorOnce("UIManager.sliderjoystick2 is not set; the boom cannot be moved");
  // Places the boom at its stored value.
  bendingJoint.HandleSlidervalue(0.0f);
  if (Button* b = controls.GrabButton()) {
    b->onClick.AddListener(this, &TruckController::PickUp);
    linkedGrabButton_ = b;
  } else {
    ErrorOnce("UIManager.grabButton is not set; nothing can be grabbed");
  }
  if (Button* b = controls.DropButton()) {
    b->onClick.AddListener(this, &TruckController::OpenClaw);
    linkedDropButton_ = b;
  } else {
    ErrorOnce("UIManager.dropButton is not set; nothing can be dropped");
  }
}

void TruckController::OnDestroyed() {
  // The buttons belong to the kept-alive canvas: take our actions off them.
  // (Done for the buttons we were added to, so it holds even when the UI
  // manager itself is already gone.)
  if (Button* b = linkedGrabButton_.Get()) b->onClick.RemoveListener(this, &TruckController::PickUp);
  if (Button* b = linkedDropButton_.Get()) b->onClick.RemoveListener(this, &TruckController::OpenClaw);
  linkedGrabButton_ = nullptr;
  linkedDropButton_ = nullptr;
}

void TruckController::OnFrame() {
  // From the rays of the previous frame: the buttons follow one frame late.
  if (ControlHandOut* controls = ControlHandOut::Current()) {
    controls->SetGrabButtonStatus(canGrab && !isGrabbing);
    controls->SetDropButtonStatus(isGrabbing && (!requiresDropTriggerToDrop || canDrop));
  }
  CastRays();
}

void TruckController::CastRays() {
  const char* originField = isGrabbing ? "closedClawRayastTransform" : "openClawRayastTransform";
  Transform* originTransform = isGrabbing ? closedClawRayastTransform.Get() : openClawRayastTransform.Get();
  if (!originTransform || originTransform->IsDestroyed()) {
    ErrorOnce(std::string(originField) + " is not set; the claw cannot aim");
    canGrab = false;
    return;
  }
  const Vector3 origin = originTransform->position();
  const Vector3 down = Vector3::down();
  RaycastHit hit;

  if (Transform* marker = grabPreviewPositionModel.Get(); marker && !marker->IsDestroyed()) {
    if (Physics::Raycast(origin, down, hit, rayCastDist, grabPointerLayerMask)) {
      marker->sceneObject->SetActive(true);
      marker->SetPosition(hit.point);
    } else {
      marker->sceneObject->SetActive(false);
    }
  } else {
    ErrorOnce("grabPreviewPositionModel is not set; no aim marker is shown");
  }

  if (Physics::Raycast(origin, down, hit, rayCastDist, itemOfInterestLayermask)) {
    canGrab = true;
    if (usedFixedJointGrabs) {
      if (Rigidbody* body = hit.collider ? hit.collider->attachedRigidbody() : nullptr)
        grabbableObject = body->sceneObject;
      else
        ErrorOnce("the item ray hit '" + (hit.collider ? hit.collider->sceneObject->name : std::string("?")) +
                  "', which has no Rigidbody; it cannot be welded to the hook");
    }
  } else {
    canGrab = false;  // grabbableObject keeps the last item hit
  }

  if (requiresDropTriggerToDrop) canDrop = Physics::Raycast(origin, down, hit, rayCastDist, dropTriggerLayermask);
}

void TruckController::PickUp() {
  if (Routines::IsRunning(pickUpCoroutine)) return;
  // A routine that has nothing to do ends inside StartRoutine (after
  // clearing pickUpCoroutine itself), so keep only one that still runs.
  const RoutineHandle started = StartRoutine(PickUpRoutine());
  pickUpCoroutine = Routines::IsRunning(started) ? started : RoutineHandle{};
}

Routine TruckController::PickUpRoutine() {
  // Lowering; the test comes first, so a hook already touching something
  // does not move down at all.
  while (!touchedDetected && !groundDetected) {
    descentJoint.HandleSlidervalue(-1.0f);
    descentScalableModel.HandleSlidervalue(-1.0f);
    co_await NextFrame{};
  }
  // Closing, only on an item: on the ground (with or without an item) the
  // hook goes back up empty. The close is counted when it ends (a later one
  // finishes this one first), so waiting for it holds nothing.
  if (!groundDetected) {
    const int close = CloseClaw();
    while (clawClosesDone_ < close) co_await NextFrame{};
  }
  while (descentJoint.normalizedValue < 1.0f) {
    descentJoint.HandleSlidervalue(1.0f);
    descentScalableModel.HandleSlidervalue(1.0f);
    co_await NextFrame{};
  }
  // An unclamped descent that overshot comes back to exactly 1.
  descentJoint.normalizedValue = Clamp01(descentJoint.normalizedValue);
  descentScalableModel.normalizedValue = descentJoint.normalizedValue;
  descentJoint.HandleSlidervalue(0.0f);
  descentScalableModel.HandleSlidervalue(0.0f);
  pickUpCoroutine = {};
}

float TruckController::ClawValue() const {
  return grappleJoints.empty() ? clawValueWithoutFingers_ : grappleJoints.front().normalizedValue;
}

void TruckController::ApplyClawValue(float v) {
  clawValueWithoutFingers_ = v;
  for (ControllableRotationalJoint& finger : grappleJoints) {
    finger.normalizedValue = v;
    finger.HandleSlidervalue(0.0f);
  }
}

void TruckController::FinishClawTween() {
  if (Tweens::IsTweening(sceneObject)) Tweens::Cancel(clawTweenId, true);
}

int TruckController::CloseClaw() {
  // An opening in progress completes first (isGrabbing false, overwritten
  // just below).
  FinishClawTween();
  OnGrab.Invoke();
  isGrabbing = true;
  const float s = ClawValue();
  Ref<TruckController> self(this);
  clawTweenId = Tweens::Value(sceneObject, s, 0.0f, clawOpenCloseTime * Clamp01(s))
                    .setOnUpdate([self](float v) {
                      if (TruckController* t = Live(self)) t->ApplyClawValue(v);
                    })
                    .setOnComplete([self, close = ++clawClosesStarted_] {
                      if (TruckController* t = Live(self)) {
                        if (t->usedFixedJointGrabs) {
                          t->WeldGrabbableObject();
                        } else if (CraneTriggerDetector* d = Live(t->objectOfInterestDetector)) {
                          // The fingers hold whatever the claw closed round.
                          d->AcceptedColliders(t->closedRound_);
                          for (Collider* c : t->closedRound_)
                            if (Rigidbody* body = c->attachedRigidbody()) t->TakeHold(body->sceneObject);
                        }
                        t->clawClosesDone_ = std::max(t->clawClosesDone_, close);
                      }
                    })
                    .id();
  return clawClosesStarted_;
}

void TruckController::OpenClaw() {
  // A close in progress finishes at once: the weld is made and the pick-up
  // routine's wait ends, then the opening below releases it.
  FinishClawTween();
  OnDrop.Invoke();
  const float s = ClawValue();
  if (usedFixedJointGrabs) ReleaseWeld();
  LetGoOfHeldItems();
  Ref<TruckController> self(this);
  // A part-open claw takes the remaining share of the full time.
  clawTweenId = Tweens::Value(sceneObject, s, 1.0f, clawOpenCloseTime * Clamp01(1.0f - s))
                    .setOnUpdate([self](float v) {
                      if (TruckController* t = Live(self)) t->ApplyClawValue(v);
                    })
                    .setOnComplete([self, close = ++clawClosesStarted_] {
                      if (TruckController* t = Live(self)) t->isGrabbing = false;
                    })
                    .id();
}

bool TruckController::CanBeFrozen() const { return sceneObject->GetComponent<Rigidbody>() != nullptr; }

bool TruckController::SetFrozen(bool frozen) {
  Rigidbody* body = sceneObject->GetComponent<Rigidbody>();
  if (body) body->SetIsKinematic(frozen);
  return body != nullptr;
}

void TruckController::HoldBaseAt(const Quaternion& rotation) {
  if (ConfigurableJoint* j = baseJoint.joint.Get()) j->targetRotation = rotation;
}

void TruckController::HoldBendAt(const Quaternion& rotation) {
  if (ConfigurableJoint* j = bendingJoint.joint.Get()) j->targetRotation = rotation;
}

void TruckController::HoldReachAt(const Vector3& position) {
  if (ConfigurableJoint* j = reachJoint.joint.Get()) j->targetPosition = position;
}

void TruckController::WeldGrabbableObject() {
  SceneObject* item = grabbableObject.Get();
  if (!item || item->IsDestroyed()) return;
  Rigidbody* hook = mainHookRb.Get();
  if (!hook || hook->IsDestroyed()) {
    // A weld without the hook would pin the item to the world.
    ErrorOnce("mainHookRb is not set; '" + item->name + "' is not welded");
    return;
  }
  if (!item->GetComponent<Rigidbody>()) {
    ErrorOnce("'" + item->name + "' has no Rigidbody; it is not welded");
    return;
  }
  grabbedObject = item;
  // Before the weld: an item pinned in a seat is freed to move with the hook.
  TakeHold(item);
  const int layer = LayerNamed("GrabbedObject");
  if (layer >= 0)
    ExtensionMethods::SetLayerRecursive(item, layer);
  else
    ErrorOnce("there is no layer named \"GrabbedObject\"; the welded item keeps its layer");
  FixedJoint* weld = item->AddComponent<FixedJoint>();
  weld->SetConnectedBody(hook);
  grabbedObjJoint = weld;
}

void TruckController::ReleaseWeld() {
  if (FixedJoint* weld = grabbedObjJoint.Get()) {
    if (!weld->IsDestroyed()) Object::Destroy(weld);
  }
  grabbedObjJoint = nullptr;
  // Also when the weld went some other way: a released item never stays on
  // the grabbed layer.
  if (SceneObject* item = grabbedObject.Get(); item && !item->IsDestroyed()) {
    const int layer = LayerNamed("ItemOfInterest");
    if (layer >= 0)
      ExtensionMethods::SetLayerRecursive(item, layer);
    else
      ErrorOnce("there is no layer named \"ItemOfInterest\"; the released item keeps its layer");
  }
  grabbedObject = nullptr;
}

void TruckController::HandleLevelComplete(bool win) {
  if (!win) return;
  Transform* at = confettiSpawnTransform.Get();
  if (!at || at->IsDestroyed()) {
    ErrorOnce("confettiSpawnTransform is not set; no win confetti");
    return;
  }
  if (ParticlesManager* particles = ParticlesManager::Instance()) particles->SpawnParticle("Confetti", at->position());
}

const std::vector<Ref<Rigidbody>>& TruckController::ClawBodies() const {
  std::vector<Ref<Rigidbody>>& claw = clawBodies_;
  claw.clear();
  if (Rigidbody* hook = mainHookRb.Get()) claw.emplace_back(hook);
  for (const ControllableRotationalJoint& finger : grappleJoints)
    if (ConfigurableJoint* j = finger.joint.Get())
      if (Rigidbody* body = j->sceneObject->GetComponent<Rigidbody>()) claw.emplace_back(body);
  return claw;
}

void TruckController::TakeHold(SceneObject* item) {
  if (!item || item->IsDestroyed()) return;
  for (const Ref<SceneObject>& held : heldItems_)
    if (held.Get() == item) return;
  if (ClawHandled* record = ClawHandled::Of(item)) record->Held(sceneObject, ClawBodies());
  heldItems_.emplace_back(item);
}

void TruckController::LetGoOfHeldItems() {
  // Taken first: letting go may re-seat an item, and nothing adds to the
  // list meanwhile.
  std::vector<Ref<SceneObject>>& held = lettingGo_;
  held.swap(heldItems_);
  heldItems_.clear();
  for (const Ref<SceneObject>& ref : held)
    if (ClawHandled* record = ClawHandled::Find(ref.Get())) record->LetGo();
  held.clear();  // keeps its room for the next time
}
