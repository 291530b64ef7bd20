/*
 * Measures how far the joints moved since the last sample, eases activity_ towards that rate, and
 * sets the loop's volume and pitch from it. Sample() overwrites the stored pose, so a second call
 * in one frame would read 0.
 */
#include "game/crane/CraneMotorSound.h"

#include <algorithm>
#include <cmath>

#include "game/crane/TruckController.h"
#include "game/flow/Live.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/Joint.h"

void CraneMotorSound::OnFirstFrame() { StartLoop(Live(truck) != nullptr); }

// How fast the crane moves now, against full speed, unsmoothed.
float CraneMotorSound::Sample() {
  TruckController* t = Live(truck);
  const float dt = Time::deltaTime();
  ConfigurableJoint* baseJoint = Live(t->baseJoint.joint);
  const Quaternion base = baseJoint ? baseJoint->targetRotation : Quaternion::identity();
  const float bend = t->bendingJoint.normalizedValue, reach = t->reachJoint.normalizedValue,
              descent = t->descentJoint.normalizedValue;
  float rate = 0.0f;
  // The first sample has no earlier pose to compare with, so it reports 0.
  if (sampled_ && dt > 0.0f) {
    const float moved = std::max({std::fabs(bend - bend_), std::fabs(reach - reach_), std::fabs(descent - descent_)});
    rate = std::max(moved / dt / fullRate, Quaternion::Angle(base, base_) / dt / fullTurnRate);
  }
  sampled_ = true;
  bend_ = bend;
  reach_ = reach;
  descent_ = descent;
  base_ = base;
  return std::clamp(rate, 0.0f, 1.0f);
}

void CraneMotorSound::OnFrame() {
  AudioSource* s = LiveSource(Live(truck) != nullptr);
  if (!s) return;
  const float target = Sample();
  const float time = target > activity_ ? attackTime : releaseTime;
  // At attackTime 0.08 a 0.02 s frame gives a step of 0.25, so full swell takes four frames; a
  // time of 0 jumps at once.
  const float step = time > 0.0f ? Time::deltaTime() / time : 1.0f;
  activity_ += std::clamp(target - activity_, -step, step);
  Sound(*s, volume * activity_, restPitch + (fullPitch - restPitch) * activity_);
}
