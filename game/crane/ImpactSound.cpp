/*
 * Maps the speed of a new contact to a volume, then plays the shared impact clip unless this body
 * sounded too recently.
 */
#include "game/crane/ImpactSound.h"

#include <cmath>

#include "game/flow/AudioManager.h"
#include "game/flow/Live.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"

float ImpactSound::VolumeFor(float speed) const {
  if (!std::isfinite(speed) || speed < minSpeed) return 0.0f;
  const float span = fullSpeed - minSpeed;
  // With the defaults, 4.75 m/s is halfway, giving 0.575. An empty span means full volume, not a
  // division by zero.
  const float t = span > 0.0f ? std::clamp((speed - minSpeed) / span, 0.0f, 1.0f) : 1.0f;
  return minVolume + (1.0f - minVolume) * t;
}

void ImpactSound::OnContactBegin(const Collision& collision) {
  const float volume = VolumeFor(collision.relativeVelocity.magnitude());
  if (volume <= 0.0f) return;
  if (Time::preciseTime() - lastTime_ < minInterval) return;
  AudioManager* audio = Live(AudioManager::i);
  // Optional: a game without the player or the clip stays silent.
  if (!audio || !audio->impactAudio.clip) return;
  // Set only when a sound plays, so silent hits don't extend the wait.
  lastTime_ = Time::preciseTime();
  audio->PlayScaled(audio->impactAudio.clip, volume);
}
