#pragma once
// Chooses the render quality from measured frame times: a run at high
// quality whose steady frames take too long drops to low quality once.
// Frames are timed by the caller (the work of a frame, not the wait for the
// next one); the first frames after start-up are not counted.
//
//   QualityGovernor governor;
//   per frame: if (governor.Observe(seconds, 60)) store RenderQuality::level();
#include <array>

class QualityGovernor {
 public:
  static constexpr int kWarmUpFrames = 30;   // start-up, first uploads
  static constexpr int kSampleFrames = 60;   // frames judged, once
  // A frame slower than this share of the target's period is too slow
  // (1.25: under 48 fps for a 60 fps target).
  static constexpr double kSlowFactor = 1.25;

  // Counts one frame of the given length for a target of fps frames per
  // second (<= 0: 60). Returns true once, on the frame the decision is made
  // (RenderQuality::level() then holds it): low when the median frame was
  // too slow, else unchanged. Afterwards it only counts.
  bool Observe(double frameSeconds, int fps);
  bool decided() const { return decided_; }

 private:
  int seen_ = 0;
  int count_ = 0;
  bool decided_ = false;
  std::array<double, kSampleFrames> samples_{};
};
