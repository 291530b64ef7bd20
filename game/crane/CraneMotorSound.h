#pragma once
// The crane's motor hum: a looping source that swells while the turntable,
// the boom, the reach or the cable moves (faster moves sound louder and a
// little higher) and fades out when all of them rest.
#include "game/flow/LoopSound.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"

class TruckController;

class CraneMotorSound : public LoopSound {
 public:
  CraneMotorSound() : LoopSound("CraneMotorSound", "truck", "the crane") {}
  // Required: the crane whose joints are heard (and the looping source).
  Ref<TruckController> truck;
  // Movement counted as full speed: normalised units per second (boom,
  // reach, cable) and degrees per second (turntable).
  float fullRate = 0.35f;
  float fullTurnRate = 40.0f;
  float volume = 1.0f;
  float restPitch = 0.9f;
  float fullPitch = 1.2f;
  // Seconds to swell up and to die away.
  float attackTime = 0.08f;
  float releaseTime = 0.25f;

  // 0 ... 1: how busy the crane is now (smoothed).
  float activity() const { return activity_; }

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  float Sample();
  float activity_ = 0.0f;
  bool sampled_ = false;
  float bend_ = 0, reach_ = 0, descent_ = 0;
  Quaternion base_;
};
