#include "game/objectives/BridgeBlockTrigger.h"

#include <string>

#include "game/flow/AudioManager.h"
#include "game/flow/LevelTutorial.h"
#include "game/flow/Live.h"
#include "game/objectives/ClawHandled.h"
#include "game/objectives/CraneTriggerDetector.h"
#include "game/objectives/LayerExtensions.h"
#include "game/objectives/TweenExtensions.h"
#include "platform/core/Log.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tween.h"

void BridgeBlockTrigger::Fail(const char* problem) const {
  Report::Error({"BridgeBlockTrigger", sceneObject}, "", problem);
}

void BridgeBlockTrigger::OnFirstFrame() {
  if (CraneTriggerDetector* d = detector.Get())
    d->OnTriggerEnterEvent.Add(this, &BridgeBlockTrigger::OnBridgeBlockDetected);
  else
    Fail("detector is missing; no block can be placed");
}

void BridgeBlockTrigger::OnBridgeBlockDetected(Collider* other) {
  Rigidbody* body = other ? other->attachedRigidbody() : nullptr;
  if (!body) {
    Report::Error(
        {"BridgeBlockTrigger", sceneObject}, "",
        "the entering collider '" + (other ? other->sceneObject->name : "") + "' has no rigid body; it is not a block");
    return;
  }
  SceneObject* block = body->sceneObject;
  // Still welded to the hook: it snaps on a new entry once let go.
  if (block->GetComponent<FixedJoint>()) return;
  // Pushed, swept or knocked in, or let go long before: not the claw's
  // placing. It snaps once the claw has taken it up and let it go again.
  if (onlyWhatTheClawLetGo && !ClawHandled::PlacedByClaw(block)) return;
  // One block per slot: a second one is left to fall where it may (the
  // river gives it back).
  if (SceneObject* held = placedBlock.Get(); held && held != block && !held->IsDestroyed()) return;
  Transform* place = finalTransform.Get();
  if (!place) {
    Fail("finalTransform is missing; the block cannot be placed");
    return;
  }

  Log::Line("BRIDGE");
  if (AudioManager* audio = Live(AudioManager::i); audio && audio->blockSnapAudio.clip) audio->blockSnapAudio.Play();
  const int ground = LayerMask::NameToLayer("Ground");
  if (ground >= 0)
    ExtensionMethods::SetLayerRecursive(block, ground);
  else
    Fail("no layer is named \"Ground\"; the block keeps its layer");

  // A snap restarted by a new entry replaces the one still running, rather
  // than fighting it frame by frame.
  Tweens::Cancel(block);
  placedBlock = block;
  // The fall ends here: the snap carries it the rest of the way.
  body->SetVelocity(Vector3::zero());
  body->SetAngularVelocity(Vector3::zero());
  Ref<BridgeBlockTrigger> self(this);
  Ref<SceneObject> placing(block);
  Tweens::Move(block, place->position(), blockTransitionTime).setEase(tweenType).setOnComplete([self, placing] {
    BridgeBlockTrigger* slot = self.Get();
    SceneObject* b = placing.Get();
    if (slot && b && slot->lockPlacedBlock) slot->Lock(b);
  });
  ExtensionMethods::QuaternionTweenLocal(block, place->localRotation(), blockTransitionTime).setEase(tweenType);

  if (ParticleSystem* ps = particles.Get())
    ps->Play();
  else
    Fail("particles is missing; the snap plays no effect");

  Transform* look = block->transform();
  if (look->childCount() >= 2) {
    look->GetChild(0)->sceneObject->SetActive(true);
    look->GetChild(1)->sceneObject->SetActive(false);
  } else {
    Report::Error({"BridgeBlockTrigger", sceneObject}, "",
                  "block '" + block->name + "' has fewer than two children; its look is not swapped");
  }

  if (LevelTutorial* arrow = LevelTutorial::Current()) arrow->HideTutorial();
}

void BridgeBlockTrigger::Lock(SceneObject* block) {
  Rigidbody* body = block->GetComponent<Rigidbody>();
  Transform* place = finalTransform.Get();
  if (!body || !place) return;
  // Where the snap ends (its rotation is a local one, as the tween's).
  block->transform()->SetPosition(place->position());
  block->transform()->SetLocalRotation(place->localRotation());
  body->SetVelocity(Vector3::zero());
  body->SetAngularVelocity(Vector3::zero());
  body->SetIsKinematic(true);
  body->SetPosition(block->transform()->position());
  body->SetRotation(block->transform()->rotation());
}
