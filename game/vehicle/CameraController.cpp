#include "game/vehicle/CameraController.h"

#include <cmath>
#include <string>

#include "game/controls/ControlHandOut.h"
#include "game/flow/GameSettings.h"
#include "game/flow/Live.h"
#include "game/flow/ViewTargets.h"
#include "game/vehicle/CameraOffsetData.h"
#include "platform/core/Application.h"
#include "platform/core/Report.h"
#include "platform/core/Time.h"
#include "platform/math/Scalar.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"

Ref<CameraController> CameraController::Instance;

namespace {
SceneObject* LiveObject(const Ref<SceneObject>& ref) {
  SceneObject* go = ref.Get();
  return go && !go->IsDestroyed() ? go : nullptr;
}

// A vector in the object's own axes: right × x + up × y + forward × z.
Vector3 InAxesOf(const Quaternion& axes, const Vector3& v) { return axes * v; }

constexpr float kTempTargetTransition = 0.5f;
}  // namespace

void CameraController::OnCreate() {
  Instance = this;
  // Room for a level's framing from the start: reframing makes no allocation.
  framingPoints_.reserve(256);
  layoutPoints_.reserve(256);
  corners_.reserve(8);
  framingScratch_.points.reserve(256);
  framingScratch_.edges.reserve(64);
  tempTargets.clear();
  Camera* cam = GetComponentInChildren<Camera>();
  mainCam = cam;
  if (cam)
    originalFov = cam->fieldOfView;
  else
    Report::Error({"CameraController", sceneObject}, "", "no Camera on the rig object or its children (mainCam)");
}

Quaternion CameraController::Axes(SceneObject* t) {
  if (!reducedMotion) {
    heldTarget_ = 0;
    return t->transform()->rotation();
  }
  // The target's axes as they were when this target was first framed: the
  // view then moves along with it but never swings round as it turns.
  if (heldTarget_ != t->GetInstanceID()) {
    heldTarget_ = t->GetInstanceID();
    heldAxes_ = t->transform()->rotation();
  }
  return heldAxes_;
}

void CameraController::Resting(SceneObject* t, const Vector3& at, const Quaternion& axes, Vector3& position,
                               Quaternion& rotation) const {
  Vector3 look;
  if (const auto* d = t->GetComponent<CameraOffsetData>()) {
    position = at + (d->useLocalCoordiantes ? InAxesOf(axes, d->offset) : d->offset);
    look = at + (d->useLocalCoordiantes ? InAxesOf(axes, d->lookOffset) : d->lookOffset);
  } else {
    position = at + (localCoordinatesOffset ? InAxesOf(axes, offset) : offset);
    look = at;
  }
  const Vector3 L = look - position;
  rotation = L.sqrMagnitude() > 1e-10f ? Quaternion::LookRotation(L, Vector3::up()) : transform->rotation();
}

Vector3 CameraController::FramingMove(const Quaternion& rotation) const {
  if (framing_ == ViewFraming::Shift{}) return Vector3::zero();
  return rotation * Vector3(framing_.right, framing_.up, -framing_.back);
}

void CameraController::Goal(SceneObject* t, const Vector3& C, Vector3& G, Vector3& L) {
  const Vector3 T = t->transform()->position();
  const Quaternion axes = Axes(t);
  // The framing's move: the rig and the point it looks at move together, so
  // the view keeps its direction.
  Vector3 D = Vector3::zero();
  if (!(framing_ == ViewFraming::Shift{})) {
    Vector3 resting;
    Quaternion turned;
    Resting(t, T, axes, resting, turned);
    D = FramingMove(turned);
  }
  L = T + D - C;
  if (const auto* d = t->GetComponent<CameraOffsetData>()) {
    if (d->useLocalCoordiantes) {
      G = T + InAxesOf(axes, d->offset) + D;
      // Seen from the goal, not from where the rig is now.
      L = T + InAxesOf(axes, d->lookOffset) + D - G;
    } else {
      G = T + d->offset + D;
      L = T + D - C + d->lookOffset;
    }
    return;
  }
  G = T + (localCoordinatesOffset ? InAxesOf(axes, offset) : offset) + D;
}

void CameraController::UpdateFraming(SceneObject* t) {
  Camera* cam = mainCam.Get();
  ControlHandOut* controls = ControlHandOut::Current();
  if (!frameClearOfCovers || !cam || !controls) return;
  // A new target: the level as it lies now is the layout it is framed for.
  if (framedTarget_ != t->GetInstanceID()) {
    framedTarget_ = t->GetInstanceID();
    layoutAt_ = t->transform()->position();
    layoutAxes_ = t->transform()->rotation();
    framedCovers_.clear();
    framedWidth_ = 0;
    framing_ = {};
    layoutCount_ = SIZE_MAX;
  }
  // The level's boxes as they lie when it is laid out (taken again only
  // when one comes or goes): framed later, once the covers have settled,
  // the view is the same however long that took and wherever the items
  // have fallen or been carried meanwhile.
  const std::vector<ViewTargets::Entry>& targets = ViewTargets::All();
  if (layoutCount_ != targets.size()) {
    layoutCount_ = targets.size();
    layoutPoints_.clear();
    for (const ViewTargets::Entry& e : targets) {
      Transform* where = e.where.Get();
      // The target's own parts (the truck's claw sensors) move with it.
      if (!where || where->IsChildOf(t->transform())) continue;
      corners_.clear();
      ViewTargets::Corners(e, corners_);
      layoutPoints_.insert(layoutPoints_.end(), corners_.begin(), corners_.end());
    }
    framedCount_ = SIZE_MAX;
  }
  if (!controls->ViewCovers(covers_)) return;
  if (covers_.size() == framedCovers_.size() && framedWidth_ == Screen::width() && framedHeight_ == Screen::height() &&
      framedCount_ == targets.size() && framedFov_ == cam->fieldOfView) {
    bool same = true;
    for (size_t i = 0; i < covers_.size() && same; ++i) {
      const ViewCover& a = covers_[i];
      const ViewCover& b = framedCovers_[i];
      same = std::fabs(a.x0 - b.x0) < 1e-3f && std::fabs(a.y0 - b.y0) < 1e-3f && std::fabs(a.x1 - b.x1) < 1e-3f &&
             std::fabs(a.y1 - b.y1) < 1e-3f;
    }
    if (same) return;
  }
  framedCovers_ = covers_;
  framedWidth_ = Screen::width();
  framedHeight_ = Screen::height();
  framedCount_ = targets.size();
  framedFov_ = cam->fieldOfView;

  // The rig at rest for the layout pose, and every point in its axes.
  Vector3 resting;
  Quaternion turned;
  Resting(t, layoutAt_, layoutAxes_, resting, turned);
  const Quaternion toRig = Quaternion::Inverse(turned);
  framingPoints_.clear();
  for (const Vector3& c : layoutPoints_) framingPoints_.push_back(toRig * (c - resting));
  for (const Vector3& local : targetPoints)
    framingPoints_.push_back(toRig * (layoutAt_ + layoutAxes_ * local - resting));
  const float aspect = Screen::height() > 0 ? static_cast<float>(Screen::width()) / Screen::height() : 1.0f;
  framing_ = ViewFraming::ClearOfCovers(framingPoints_, cam->fieldOfView, aspect, framedCovers_, framingScratch_);
}

void CameraController::OnAfterFrame() {
  SceneObject* t = LiveObject(target);
  if (!t) return;
  // In the game (with its on-screen controls) the player's setting decides.
  if (ControlHandOut::Current()) reducedMotion = GameSettings::ReducedCameraMotion();
  UpdateFraming(t);
  const float dt = Time::deltaTime();
  const Vector3 C = transform->position();
  Vector3 G, L;
  Goal(t, C, G, L);
  // The look rotation is taken before this frame's move. A rig sitting on
  // its look point has no direction to turn to and keeps its rotation.
  const Quaternion current = transform->rotation();
  const Quaternion Q = L.sqrMagnitude() > 1e-10f ? Quaternion::LookRotation(L, Vector3::up()) : current;

  Vector3 N;
  if (useSmoothDamp) {
    N = Vector3::SmoothDamp(C, G, vel, smoothTime, Scalar::Infinity, dt);
  } else {
    const float u = Scalar::Clamp01(followSpeed * dt);
    N = C + (G - C) * u;
  }
  transform->SetPosition(N);
  transform->SetRotation(Quaternion::Lerp(current, Q, dt * lookAtSpeed));
}

void CameraController::SetFov(float targetFov, float transitionTime) {
  Camera* cam = mainCam.Get();
  if (!cam) {
    Report::Error({"CameraController", sceneObject}, "SetFov", "needs a camera (mainCam)");
    return;
  }
  const float start = cam->fieldOfView;
  Ref<Camera> camRef = cam;
  Tweens::Value(sceneObject, 0.0f, 1.0f, Scalar::Max(0.0f, transitionTime))
      .setEase(Ease::InOutSine)
      .setOnUpdate([camRef, start, targetFov](float w) {
        if (Camera* c = camRef.Get()) c->fieldOfView = start + Scalar::Clamp01(w) * (targetFov - start);
      });
}

void CameraController::SetTarget(SceneObject* newTarget, bool slowTransition, float transitionTime) {
  target = newTarget;
  if (!newTarget || newTarget->IsDestroyed()) return;
  const auto* d = newTarget->GetComponent<CameraOffsetData>();
  if (!d) return;

  if (slowTransition) {
    float old = smoothTime;
    if (smoothTimeTween != 0 && Tweens::IsTweening(smoothTimeTween)) {
      // Still slowed by an earlier transition: return to what it had before.
      old = restingSmoothTime;
      Tweens::Cancel(smoothTimeTween);
    }
    restingSmoothTime = old;
    smoothTime = transitionTime;
    const float half = Scalar::Max(0.0f, transitionTime) * 0.5f;
    Ref<CameraController> self = this;
    smoothTimeTween = Tweens::Value(sceneObject, transitionTime, old, half)
                          .setDelay(half)
                          .setOnUpdate([self](float v) {
                            if (CameraController* c = self.Get()) c->smoothTime = v;
                          })
                          .id();
  }

  if (d->changeFov) {
    SetFov(d->newFov, transitionTime);
    return;
  }
  Camera* cam = mainCam.Get();
  if (!cam) {
    Report::Error({"CameraController", sceneObject}, "SetTarget", "needs a camera (mainCam)");
    return;
  }
  if (cam->fieldOfView != originalFov) SetFov(originalFov, transitionTime);
}

void CameraController::PushTempTarget(SceneObject* newTempTarget) {
  if (tempTargets.empty()) originalTarget = target;
  tempTargets.emplace_back(newTempTarget);
  SetTarget(newTempTarget, false, kTempTargetTransition);
}

void CameraController::PopTempTarget() {
  if (tempTargets.empty()) {
    Report::Warning({"CameraController.PopTempTarget"}, "", "no temporary target to return from; ignored");
    return;
  }
  tempTargets.pop_back();
  // Tested after the removal, so it asks what lies beneath. With A then B pushed, the first pop
  // returns to A and the second to the remembered target.
  if (tempTargets.empty())
    SetTarget(originalTarget.Get(), false, kTempTargetTransition);
  else
    target = tempTargets.back();
}

void CameraController::Focus(float focusMultiplier) {
  if (!(focusMultiplier > 0.0f) || !std::isfinite(focusMultiplier)) {
    Report::Error({"CameraController.Focus"}, "multiplier",
                  "must be a positive number, got " + std::to_string(focusMultiplier) + "; offset left as it is");
    return;
  }
  offset = offset * (1.0f / focusMultiplier);
}
