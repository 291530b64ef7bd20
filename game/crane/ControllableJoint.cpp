/*
 * Integrates control values over time and writes the resulting pose to a joint or model. Three of
 * the drivers keep their state in normalizedValue and advance it even while the target is missing,
 * so a value set from outside is applied by a call with 0. The unclamped one has no state but the
 * joint's own target.
 */
#include "game/crane/ControllableJoint.h"

#include <string>

#include "platform/core/Report.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Joint.h"

namespace {
// Below 0 becomes 0, otherwise the smaller of the value and 1.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v < 1.0f ? v : 1.0f); }
}  // namespace

ConfigurableJoint* ControllableJoint::RequireJoint(const char* className) {
  ConfigurableJoint* j = joint.Get();
  if (j && !j->IsDestroyed()) return j;
  // Once per driver: the call comes every frame.
  if (!reportedMissingJoint_) {
    // Never cleared, so a joint that is replaced and lost again is not reported a second time.
    reportedMissingJoint_ = true;
    Report::Error({className}, "joint", "is missing; no target is written");
  }
  return nullptr;
}

Transform* ScalableJoint::RequireModel(const char* className) {
  Transform* m = model.Get();
  if (m && !m->IsDestroyed()) return m;
  if (!reportedMissingModel_) {
    reportedMissingModel_ = true;
    Report::Error({className}, "model", "is missing; no scale is written");
  }
  return nullptr;
}

void ControllableRotationalJoint::HandleSlidervalue(float sliderValue) {
  // With changeSpeed 0.5, a control value of 1 and a step of 0.02 s, each call adds 0.01: the full
  // range takes 2 seconds.
  normalizedValue = Clamp01(normalizedValue + changeSpeed * sliderValue * Time::deltaTime());
  ConfigurableJoint* j = RequireJoint("ControllableRotationalJoint");
  if (!j) return;
  j->targetRotation =
      Quaternion::Slerp(Quaternion::Euler(minRotation), Quaternion::Euler(maxRotation), normalizedValue);
}

void ControllableUnClampedRotationalJoint::HandleSlidervalue(float sliderValue) {
  const float delta = changeSpeed * sliderValue * Time::deltaTime();
  ConfigurableJoint* j = RequireJoint("ControllableUnClampedRotationalJoint");
  if (!j) return;
  // Comes after the joint check, so a missing joint is reported even while the control rests.
  if (delta == 0.0f) return;  // holds the target exactly as it is
  // Renormalised so the length does not drift over a long turn.
  j->targetRotation = (Quaternion::AngleAxis(delta, Vector3::up()) * j->targetRotation).normalized();
}

void ControllablePositionalJoint::HandleSlidervalue(float sliderValue) {
  normalizedValue += changeSpeed * sliderValue * Time::deltaTime();
  if (clampNormalizedValue) normalizedValue = Clamp01(normalizedValue);
  ConfigurableJoint* j = RequireJoint("ControllablePositionalJoint");
  if (!j) return;
  // Unclamped, a value of 1.2 between 0 and 10 gives 12; clamped values stay between the end
  // points.
  j->targetPosition = Vector3::LerpUnclamped(minPosition, maxPosition, normalizedValue);
}

// Integrates separately from the descent joint, so the two stay in step only with equal speeds and
// clamping.
void ControllableScalableModel::HandleSlidervalue(float sliderValue) {
  normalizedValue += changeSpeed * sliderValue * Time::deltaTime();
  if (clampNormalizedValue) normalizedValue = Clamp01(normalizedValue);
  Transform* m = RequireModel("ControllableScalableModel");
  if (!m) return;
  m->SetLocalScale(Vector3::LerpUnclamped(minScale, maxScale, normalizedValue));
}
