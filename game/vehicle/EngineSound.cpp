#include "game/vehicle/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "game/flow/AudioManager.h"
#include "game/flow/Live.h"
#include "game/vehicle/CarController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

float EngineSound::PitchFor(float fraction) const {
  return idlePitch + (topPitch - idlePitch) * std::clamp(fraction, 0.0f, 1.0f);
}

float EngineSound::VolumeFor(float fraction) const {
  return idleVolume + (topVolume - idleVolume) * std::clamp(fraction, 0.0f, 1.0f);
}

void EngineSound::Start() {
  AudioSource* s = Live(source);
  if (!s || !Live(car)) {
    reported_ = true;
    Debug::LogError("EngineSound on '" + gameObject->name + "': " + (s ? "car" : "source") +
                    " is missing; the engine makes no sound");
    return;
  }
  s->loop = true;
  s->volume = 0.0f;
  s->pitch = idlePitch;
  if (s->clip) s->Play();
}

void EngineSound::Update() {
  AudioSource* s = Live(source);
  CarController* c = Live(car);
  if (!s || !c) {
    if (!reported_) {
      reported_ = true;
      Debug::LogError("EngineSound on '" + gameObject->name + "': car or source is gone; the engine is silent");
    }
    return;
  }
  const float fraction = c->carTopSpeed > 0.0f ? std::fabs(c->currentCarSpeed) / c->carTopSpeed : 0.0f;
  AudioManager* audio = Live(AudioManager::i);
  const bool muted = !audio || audio->muted;
  s->volume = muted ? 0.0f : VolumeFor(fraction);
  s->pitch = PitchFor(fraction);
}
