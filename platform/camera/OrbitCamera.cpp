/*
 * Steers the rig around its follow target. OnAfterFrame feeds input to both axes, then Snap brings
 * them into range and writes the pose ComputePose derives from them.
 */
#include "platform/camera/OrbitCamera.h"

#include <cmath>
#include <initializer_list>

#include "platform/camera/CameraRigInput.h"
#include "platform/core/Report.h"
#include "platform/core/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Scalar.h"

namespace {
SceneObject* LiveObject(const Ref<SceneObject>& ref) {
  SceneObject* go = ref.Get();
  return go && !go->IsDestroyed() ? go : nullptr;
}
}  // namespace

void OrbitAxis::Apply(float input, float deltaTime) {
  if (!std::isfinite(input)) return;
  float change = input * speed * (perSecond ? deltaTime : 1.0f);
  value += invertInput ? -change : change;
  Normalise();
}

void OrbitAxis::Normalise() {
  // NaN would pass through both wrapping and clamping, so a non-finite value restarts at the
  // minimum.
  if (!std::isfinite(value)) value = minValue;
  // An empty or reversed range pins the value, which also keeps a zero length out of Repeat.
  if (maxValue <= minValue) {
    value = minValue;
  } else if (wrap) {
    // Shifted so the range starts at zero: for -180 to 180, 190 becomes 370, repeats to 10 and
    // ends at -170.
    value = minValue + Scalar::Repeat(value - minValue, maxValue - minValue);
  } else {
    value = Scalar::Clamp(value, minValue, maxValue);
  }
}

bool OrbitCamera::ComputePose(Vector3& position, Quaternion& rotation) const {
  SceneObject* centre = LiveObject(follow);
  if (!centre) return false;
  SceneObject* look = LiveObject(lookAt);
  if (!look) look = centre;

  Vector3 pivot = centre->transform()->position() + targetOffset;
  float r = Scalar::Max(radius, minRadius);
  Quaternion orbit = Quaternion::Euler(yAxis.value, xAxis.value, 0.0f);
  position = pivot + orbit * Vector3(0.0f, 0.0f, -r);

  Vector3 view = look->transform()->position() + targetOffset - position;
  // Looking at a point the rig sits on has no direction: keep the orbit's.
  rotation = view.sqrMagnitude() > 1e-10f ? Quaternion::LookRotation(view, Vector3::up()) : orbit;
  return true;
}

void OrbitCamera::Snap() {
  // The axis fields are public, so a value set directly is brought into range here too.
  xAxis.Normalise();
  yAxis.Normalise();
  Vector3 p;
  Quaternion q;
  if (ComputePose(p, q)) transform->SetPositionAndRotation(p, q);
}

void OrbitCamera::OnFirstFrame() {
  if (!LiveObject(follow))
    Report::Error({"OrbitCamera", sceneObject}, "", "no follow target set (follow); the rig stays put");
}

void OrbitCamera::OnAfterFrame() {
  // Leaves before reading input, so the axes do not drift while there is no target.
  if (!LiveObject(follow)) return;
  float dt = Time::deltaTime();
  for (OrbitAxis* axis : {&xAxis, &yAxis})
    if (!axis->inputAxisName.empty()) axis->Apply(CameraRig::GetInputAxis(axis->inputAxisName), dt);
  Snap();
}
