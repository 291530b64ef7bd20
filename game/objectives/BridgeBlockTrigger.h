#pragma once
// A bridge gap: a block let go in the gap's volume is snapped into its final
// pose with a short tween, put on the "Ground" layer (the crane no longer
// grabs it), and shows its placed look (child 0) instead of the loose one
// (child 1). A block still welded to the hook is ignored, and so is one the
// claw did not place: only a block the claw has let go (dropped, or lowered
// in and released) snaps; one pushed, swept or knocked in by the truck lies
// where it fell. The level is not ended here.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class SceneObject;
#include "platform/tween/Easing.h"

class Collider;
class CraneTriggerDetector;
class ParticleSystem;
class Transform;

class BridgeBlockTrigger : public Component {
 public:
  // The volume of the gap.
  Ref<CraneTriggerDetector> detector;
  // The block's final pose.
  Ref<Transform> finalTransform;
  // Seconds of the snap.
  float blockTransitionTime = 0.5f;
  Ease tweenType = Ease::Linear;
  // Played at the snap.
  Ref<ParticleSystem> particles;
  // Locks the placed block at the end of its snap: exactly on the final pose,
  // its velocity zeroed and its body made kinematic, so a truck crossing it
  // cannot work it out of place.
  bool lockPlacedBlock = false;
  // Only a block on its way from the claw (ClawHandled) snaps.
  bool onlyWhatTheClawLetGo = true;
  // Run-time: the block this slot holds, or none.
  Ref<SceneObject> placedBlock;

  void OnFirstFrame() override;

 private:
  void OnBridgeBlockDetected(Collider* other);
  void Fail(const char* problem) const;
  void Lock(SceneObject* block);
};
