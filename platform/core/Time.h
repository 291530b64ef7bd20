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
