#pragma once
// A body's knock when it hits something: the sound-effect player's impact
// sound, louder the harder the hit (relative speed at the first contact).
// Soft touches and resting contacts stay silent; hits closer together than
// minInterval sound once.
#include "platform/core/Component.h"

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

  void OnContactBegin(const Collision& collision) override;

 private:
  double lastTime_ = -1e9;
};
