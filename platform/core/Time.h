#pragma once
// Time facts of the frame loop. Inside OnPhysicsStep and the physics step,
// deltaTime reads as the physics step.
#include <cstdint>

namespace Time {
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float timeScale();
float time();  // game time at the start of this frame (or fixed step)
// The same game time in full precision. Waits and durations measured with it
// end on the same frame however long the run has gone on (as a float, time()
// rounds more coarsely the longer the run, so a wait could end a frame
// earlier or later after a few levels).
double preciseTime();
float unscaledTime();
float fixedTime();
double realtimeSinceStartup();
int64_t frameCount();
bool inFixedTimeStep();
float maximumDeltaTime();

void SetTimeScale(float scale);
void SetFixedDeltaTime(float step);
void SetMaximumDeltaTime(float seconds);
}  // namespace Time

// Written only by the frame loop.
struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.f / 3.f;
  double time = 0;
  double unscaledTime = 0;
  double fixedTime = 0;
  double realtime = 0;
  int64_t frameCount = 0;
  bool inFixed = false;
  static TimeState& Get();
};
