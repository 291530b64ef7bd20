/*
 * Moves a value one time step along a damped spring; the velocity lives in the caller's variable
 * and must be passed back on each step.
 */
#include "platform/math/Scalar.h"

namespace Scalar {

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  smoothTime = Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x); e stays between 0 and 1 for x >= 0, so a long step cannot blow up.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Also true when current already equals the target and out has not risen above it.
  if ((originalTarget - current > 0.0f) == (out > originalTarget)) {
    out = originalTarget;
    // (out - originalTarget) / deltaTime is exactly 0; written out so that
    // deltaTime == 0 cannot turn it into NaN.
    currentVelocity = 0.0f;
  }
  return out;
}

}  // namespace Scalar
