#pragma once
// A body's knock when it hits something: the sound-effect player's impact
// sound, louder the harder the hit (relative speed at the first contact).
// Needs a rigid body on its object (without one it hears only the other
// side's speed). Soft touches and resting contacts stay silent; hits closer together than
// minInterval sound once.
#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

class ImpactSound : public Component {
 public:
  // Below this relative speed (m/s) nothing sounds; at fullSpeed and above
  // the sound plays at full volume, quietest at minVolume.
  float minSpeed = 1.5f;
  float fullSpeed = 8.0f;
  float minVolume = 0.15f;
  float minInterval = 0.12f;

  // The loudness (0 = silent) of a hit at `speed`.
  float VolumeFor(float speed) const;

  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  float lastTime_ = -1e9f;
  // The body's velocity before this physics step: the contact's own relative
  // velocity is taken after the step has already stopped the body.
  Vector3 preStepVelocity_;
};
