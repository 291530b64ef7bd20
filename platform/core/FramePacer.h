#pragma once
// Holds a windowed frame loop to the game's target frame rate
// (Application::targetFrameRate) where the display's vsync does not already:
// after each frame the loop asks how long to wait before the next one.
// Pure arithmetic on the times it is given, so it is tested without clocks.
//
//   FramePacer pacer;
//   per frame: ...draw...; sleep(pacer.WaitAfterFrame(now(), targetFps));
class FramePacer {
 public:
  // Seconds to wait, at time now (seconds, any origin), before starting the
  // next frame so frames begin 1/fps apart. fps <= 0 means no target: never
  // waits. A loop that fell more than a frame behind starts afresh from now
  // instead of rushing to catch up.
  double WaitAfterFrame(double now, int fps);

 private:
  double next_ = 0.0;
  bool started_ = false;
  int fps_ = 0;
};
