#pragma once
// The truck's engine: a looping source whose pitch and loudness follow the
// truck's speed, from an idle at a standstill to a high drone at top speed.
#include "game/flow/LoopSound.h"
#include "platform/core/Object.h"

class CarController;

class EngineSound : public LoopSound {
 public:
  EngineSound() : LoopSound("EngineSound", "car", "the engine") {}
  // Required: the car whose speed is heard (and the looping source).
  Ref<CarController> car;
  float idlePitch = 0.8f;
  float topPitch = 1.9f;
  float idleVolume = 0.45f;
  float topVolume = 1.0f;

  // The pitch and volume at a speed fraction (|speed| / top speed, 0 ... 1).
  float PitchFor(float fraction) const;
  float VolumeFor(float fraction) const;

  void OnFirstFrame() override;
  void OnFrame() override;
};
