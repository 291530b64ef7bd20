/*
 * Drives an obstacle back and forth with tweens and predicts where it will be. OnCreate records
 * the start pose, and OnFirstFrame starts Leg, which keeps itself going through its completion
 * callback while Apply poses the obstacle at each update. ProgressIn works from out_ and legStart_
 * alone, so both must be set whenever a leg begins.
 */
#include "game/level/Mover.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Core.h"
#include "platform/core/Report.h"
#include "platform/math/Scalar.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"

namespace {
std::vector<Ref<Mover>>& Registry() {
  static std::vector<Ref<Mover>> movers;
  return movers;
}

// The eased share of a leg `t` seconds in (0 ... 1).
float Eased(float t, float period) {
  // Must match the ease of Leg's tween, or predictions drift from the motion. A quarter of the
  // period gives about 0.15, half of it 0.5. A period of 0 or less counts as a finished leg, which
  // avoids the division.
  const float u = period > 0 ? std::clamp(t / period, 0.0f, 1.0f) : 1.0f;
  return 0.5f - 0.5f * std::cos(u * Scalar::PI);
}
}  // namespace

std::vector<Mover*> Mover::All() {
  std::vector<Mover*> live;
  auto& all = Registry();
  all.erase(std::remove_if(all.begin(), all.end(), [](const Ref<Mover>& m) { return !m.Get(); }), all.end());
  for (const Ref<Mover>& m : all) live.push_back(m.Get());
  return live;
}

void Mover::OnDestroyed() {
  auto& all = Registry();
  all.erase(std::remove_if(all.begin(), all.end(), [this](const Ref<Mover>& m) { return !m.Get() || m.Get() == this; }),
            all.end());
}

void Mover::OnCreate() {
  Registry().push_back(this);
  from_ = transform->position();
  fromRotation_ = transform->rotation();
  body_ = sceneObject->GetComponent<Rigidbody>();
  if (!body_.Get())
    Report::Error({"Mover", sceneObject}, "Rigidbody", "is missing; the obstacle moves through what it meets");
  // Gives ProgressIn a start time before the first frame, which then sets it afresh.
  legStart_ = Time::preciseTime() + delay;
}

void Mover::OnFirstFrame() {
  if (period <= 0) {
    Report::Error({"Mover", sceneObject}, "period", "must be above 0; the obstacle stays where it is");
    return;
  }
  legStart_ = Time::preciseTime() + delay;
  if (delay > 0)
    Tweens::DelayedCall(sceneObject, delay, [this] { Leg(true); });
  else
    Leg(true);
}

// One way over `period`, a rest, then the way back.
void Mover::Leg(bool out) {
  out_ = out;
  legStart_ = Time::preciseTime();
  const float a = out ? 0.0f : 1.0f, b = out ? 1.0f : 0.0f;
  Tweens::Value(sceneObject, a, b, period)
      .setEase(Ease::InOutSine)
      .setOnUpdate([this](float v) { Apply(v); })
      .setOnComplete([this, out] {
        // Puts the obstacle exactly on the end pose before it rests or turns back.
        Apply(out ? 1.0f : 0.0f);
        if (pause > 0)
          Tweens::DelayedCall(sceneObject, pause, [this, out] { Leg(!out); });
        else
          Leg(!out);
      });
}

void Mover::Apply(float progress) {
  progress_ = progress;
  Rigidbody* rb = body_.Get();
  const Vector3 p = PositionAt(progress);
  const Quaternion q = RotationAt(progress);
  if (rb) {
    rb->MovePosition(p);
    rb->MoveRotation(q);
  } else {
    transform->SetPositionAndRotation(p, q);
  }
}

Vector3 Mover::PositionAt(float progress) const { return from_ + (to - from_) * progress; }

Quaternion Mover::RotationAt(float progress) const { return Quaternion::Euler(0, turn * progress, 0) * fromRotation_; }

float Mover::ProgressIn(float seconds) const {
  // From the leg under way (or the delay before the first), forward leg by
  // leg: a leg of `period`, then a rest of `pause` at its end.
  double t = Time::preciseTime() + seconds - legStart_;
  bool out = out_;
  if (t < 0) return out ? 0.0f : 1.0f;  // before the first leg
  const double cycle = period + pause;
  if (cycle <= 0) return progress_;
  // Whole cycles are skipped, and an odd number of them reverses the direction. With period 2 and
  // pause 1 on an outward leg, t = 7 skips two cycles and leaves 1 second outward: progress 0.5.
  // At t = 5.5 one cycle is skipped, leaving 2.5 seconds of the way back; Eased clamps to 1, so
  // progress is 0, the rest at the start.
  const long long legs = static_cast<long long>(std::floor(t / cycle));
  t -= static_cast<double>(legs) * cycle;
  if (legs % 2 == 1) out = !out;
  const float share = Eased(static_cast<float>(t), period);
  return out ? share : 1.0f - share;
}
