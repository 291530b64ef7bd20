#pragma once
// The level's follow camera. It sits on a rig object carrying the rendering
// camera (on the rig or a child) and, after every frame's updates, moves the
// rig towards a point fixed relative to its target and turns it towards the
// target. A target with CameraOffsetData chooses its own framing and field
// of view; otherwise the controller's own offset serves.
//
// Targets are replaced with SetTarget (optionally slowing the damped move
// for a while) or stacked for a while with PushTempTarget/PopTempTarget.
// Field-of-view changes are tweened on the rig object.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/controls/ControlHandOut.h"
#include "game/vehicle/ViewFraming.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

class Camera;

class CameraController : public Component {
 public:
  // The controller of the current level scene; a later one replaces it.
  // Never cleared: test it with Live(CameraController::Instance).
  static Ref<CameraController> Instance;

  // The first camera on the rig object or its children, found on creation.
  Ref<Camera> mainCam;
  // The followed object; nothing happens while it is missing or destroyed.
  Ref<SceneObject> target;
  // Rig position relative to a target without CameraOffsetData.
  Vector3 offset;
  // offset is in the target's own axes rather than world axes.
  bool localCoordinatesOffset = false;
  // Rates per second of turning towards the target and of moving towards
  // the goal (the latter only without smooth damping).
  float lookAtSpeed = 10.0f;
  float followSpeed = 10.0f;
  // Move with a critically damped spring instead of followSpeed.
  bool useSmoothDamp = false;
  float smoothTime = 0.5f;
  // mainCam's field of view on creation, in degrees.
  float originalFov = 60.0f;

  // Replaces the target. With slowTransition the damped move uses
  // transitionTime as its smoothing time for half the transition, then
  // eases back to the smoothing time it had. A target with CameraOffsetData
  // also tweens the field of view to its own, or back to originalFov.
  void SetTarget(SceneObject* newTarget, bool slowTransition, float transitionTime);
  // Follows newTempTarget until the matching PopTempTarget; the target
  // beneath the first push is remembered and returned to.
  void PushTempTarget(SceneObject* newTempTarget);
  // Returns to the temporary target beneath (directly, no field-of-view
  // change) or, when the stack empties, to the remembered target through
  // SetTarget. A pop with nothing pushed is ignored.
  void PopTempTarget();
  // Tweens mainCam's field of view from its current value to targetFov
  // ("ease-in-out-sine"). An earlier field-of-view tween keeps running.
  void SetFov(float targetFov, float transitionTime);
  // Divides the controller's own offset by focusMultiplier: above 1 brings
  // the rig closer. Multipliers that are not positive are refused.
  void Focus(float focusMultiplier);

  // Reduced motion: offsets in the target's own axes keep the axes it had
  // when first framed, so the view follows the target without swinging
  // round as it turns. Kept to GameSettings::ReducedCameraMotion in the game.
  bool reducedMotion = false;

  // Frames the level's view targets (ViewTargets: its items and goals) and
  // the target's own points as they lie when the target is first followed,
  // clear of what covers the screen (the controls' ViewCovers, which depend
  // on the player's layout settings and the screen's shape): the rig keeps
  // its framing's direction and only moves back and slides as far as that
  // needs. Framed again whenever the covers or the screen change.
  bool frameClearOfCovers = true;
  // The target's own points to keep clear, in its axes.
  std::vector<Vector3> targetPoints{Vector3::zero()};
  // The framing's move now, in the rig's axes.
  const ViewFraming::Shift& framingShift() const { return framing_; }

  int tempTargetCount() const { return static_cast<int>(tempTargets.size()); }
  const Vector3& velocity() const { return vel; }

  void OnCreate() override;
  void OnAfterFrame() override;

 private:
  // Goal position and look direction for this frame, from the rig at C.
  void Goal(SceneObject* t, const Vector3& C, Vector3& G, Vector3& L);
  // The axes offsets given in the target's own axes are read in.
  Quaternion Axes(SceneObject* t);
  // Where the rig stands and how it is turned when it has arrived, for the
  // target at `at` with `axes`, before the framing's move.
  void Resting(SceneObject* t, const Vector3& at, const Quaternion& axes, Vector3& position,
               Quaternion& rotation) const;
  // Frames again when the covers, the screen or the target have changed.
  void UpdateFraming(SceneObject* t);
  // The framing's move in world axes, for the rig turned `rotation`.
  Vector3 FramingMove(const Quaternion& rotation) const;
  ViewFraming::Shift framing_;
  std::vector<ViewCover> covers_, framedCovers_;
  int framedWidth_ = 0, framedHeight_ = 0;
  size_t framedCount_ = 0;
  float framedFov_ = 0;
  uint64_t framedTarget_ = 0;
  // The target's pose when first followed: the level as laid out.
  Vector3 layoutAt_;
  Quaternion layoutAxes_;
  std::vector<Vector3> framingPoints_;
  // The view targets' corners when laid out (world), and how many targets
  // there were then.
  std::vector<Vector3> layoutPoints_;
  size_t layoutCount_ = SIZE_MAX;
  std::vector<Vector3> corners_;  // one target's, kept between frames
  ViewFraming::Scratch framingScratch_;
  uint64_t heldTarget_ = 0;
  Quaternion heldAxes_;

  std::vector<Ref<SceneObject>> tempTargets;  // the top is the back
  Ref<SceneObject> originalTarget;
  Vector3 vel;
  // The running slow transition, and the smoothing time it returns to: a
  // second transition started meanwhile returns to the same value instead
  // of to the first transition's slowed one.
  int smoothTimeTween = 0;
  float restingSmoothTime = 0.0f;
};
