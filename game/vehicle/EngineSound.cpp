/*
 * Each frame, blends the loop's pitch and volume linearly from idle to top by the car's share of
 * its top speed.
 */
#include "game/vehicle/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "game/flow/Live.h"
#include "game/vehicle/CarController.h"
#include "platform/audio/AudioSource.h"

float EngineSound::PitchFor(float fraction) const {
  return idlePitch + (topPitch - idlePitch) * std::clamp(fraction, 0.0f, 1.0f);
}

float EngineSound::VolumeFor(float fraction) const {
  return idleVolume + (topVolume - idleVolume) * std::clamp(fraction, 0.0f, 1.0f);
}

void EngineSound::OnFirstFrame() { StartLoop(Live(car) != nullptr, idlePitch); }

void EngineSound::OnFrame() {
  CarController* c = Live(car);
  // The check on s also stands in for one on c, which is dereferenced below.
  AudioSource* s = LiveSource(c != nullptr);
  if (!s) return;
  // Reversing counts like driving forward: -50 of 100 gives 0.5, pitch 1.35 by default. Without a
  // positive top speed it idles, avoiding the division.
  const float fraction = c->carTopSpeed > 0.0f ? std::fabs(c->currentCarSpeed) / c->carTopSpeed : 0.0f;
  Sound(*s, VolumeFor(fraction), PitchFor(fraction));
}
