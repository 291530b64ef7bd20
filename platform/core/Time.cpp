/*
 * Gives the game read access to one shared TimeState and checks the values it may set. During a
 * fixed step, deltaTime, time and preciseTime switch to the fixed values, so the same game code
 * works in both kinds of update. A refused setting reports an error and leaves the old value in
 * place.
 */
#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/Report.h"

TimeState& TimeState::Get() {
  static TimeState s;
  return s;
}

namespace Time {
float deltaTime() {
  auto& s = TimeState::Get();
  // With a frame of 0.016 s and a step of 0.02 s, this reads 0.02 inside the step and 0.016
  // outside it.
  return s.inFixed ? s.fixedDeltaTime : s.deltaTime;
}
float unscaledDeltaTime() { return TimeState::Get().unscaledDeltaTime; }
float fixedDeltaTime() { return TimeState::Get().fixedDeltaTime; }
float timeScale() { return TimeState::Get().timeScale; }
float time() {
  auto& s = TimeState::Get();
  return static_cast<float>(s.inFixed ? s.fixedTime : s.time);
}
double preciseTime() {
  auto& s = TimeState::Get();
  return s.inFixed ? s.fixedTime : s.time;
}
float unscaledTime() { return static_cast<float>(TimeState::Get().unscaledTime); }
float fixedTime() { return static_cast<float>(TimeState::Get().fixedTime); }
double realtimeSinceStartup() { return TimeState::Get().realtime; }
int64_t frameCount() { return TimeState::Get().frameCount; }
bool inFixedTimeStep() { return TimeState::Get().inFixed; }
float maximumDeltaTime() { return TimeState::Get().maximumDeltaTime; }

void SetTimeScale(float scale) {
  // Written as a negation so that NaN, which fails every comparison, is refused too.
  if (!(scale >= 0)) {
    Report::Error({"Time"}, "timeScale", "must be zero or positive, not " + std::to_string(scale));
    return;
  }
  TimeState::Get().timeScale = scale;
}
void SetFixedDeltaTime(float step) {
  // Stricter than the time scale: zero is refused along with negative values and NaN.
  if (!(step > 0)) {
    Report::Error({"Time"}, "fixedDeltaTime", "must be positive, not " + std::to_string(step));
    return;
  }
  TimeState::Get().fixedDeltaTime = step;
}
void SetMaximumDeltaTime(float seconds) {
  if (!(seconds > 0)) {
    Report::Error({"Time"}, "maximumDeltaTime", "must be positive, not " + std::to_string(seconds));
    return;
  }
  TimeState::Get().maximumDeltaTime = seconds;
}
}  // namespace Time
