#pragma once
// The crane's motor hum: a looping source that swells while the turntable,
// the boom, the reach or the cable moves (faster moves sound louder and a
// little higher) and fades out when all of them rest.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"

class AudioSource;
class TruckController;

class CraneMotorSound : public Component {
 public:
  // Required: the crane whose joints are heard, and the looping source
  // (its clip set in the scene).
  Ref<TruckController> truck;
  Ref<AudioSource> source;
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

  void Start() override;
  void Update() override;

 private:
  float Sample();
  float activity_ = 0.0f;
  bool sampled_ = false, reported_ = false;
  float bend_ = 0, reach_ = 0, descent_ = 0;
  Quaternion base_;
};
