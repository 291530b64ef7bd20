#pragma once
// Chooses how much the GPU draws from measured frame times, to hold the
// target frame rate on a weak GPU. Each scene that draws the world is judged
// once its load has settled: the median of its first steady frames against
// the target's period. A scene whose frames are too slow lowers one step:
// from high to low quality, then the render scale, to the scale that brings
// the frame within the period (the scene's per-pixel work follows its area),
// never below RenderQuality::kMinScalePercent. At most one step a scene load,
// and never back up on its own; the caller keeps the choice (the
// preferences store).
//
//   QualityGovernor governor;
//   on every scene load: governor.SceneLoaded();
//   per frame: if (governor.Observe(seconds, 60, frameDrewTheWorld) != Change::None) store the choice;
//
// A frame's time is its own work, not the wait for the next one; where the
// frames are shown on another clock (a page's animation frames, whose GPU
// work the page does after the frame returns), ReportDisplayedInterval gives
// the time between two frames shown, and a frame counts as the longer of
// the two.
#include <array>

class QualityGovernor {
 public:
  static constexpr int kSettleFrames = 20;  // after a load: first draws, uploads, layouts
  static constexpr int kSampleFrames = 40;  // the steady frames judged, once a scene load
  // A frame slower than this share of the target's period is too slow
  // (1.25: under 48 fps for a 60 fps target).
  static constexpr double kSlowFactor = 1.25;
  // Render scales chosen are whole steps of this many percent.
  static constexpr int kScaleStepPercent = 5;

  enum class Change { None, LowQuality, LowerScale };

  // A scene was loaded: its frames are judged once they settle.
  void SceneLoaded();
  // The render scale, or the quality, is the player's (a flag): the other
  // is chosen alone (both held: nothing is).
  void HoldScale() { holdScale_ = true; }
  void HoldQuality() { holdQuality_ = true; }
  // The interval between the last two frames shown (seconds), where a page
  // shows them; the next frame observed counts as the longer of its own
  // time and this.
  void ReportDisplayedInterval(double seconds);
  // Counts one frame that took frameSeconds, for a target of fps frames per
  // second (<= 0: 60). Frames that do not draw the world (a loading screen)
  // are passed over. On the frame a scene's judgement ends, returns the step
  // taken, if any (RenderQuality then holds the choice).
  Change Observe(double frameSeconds, int fps, bool drawsWorld = true);
  // Whether the current scene's frames are still to be judged.
  bool judging() const { return phase_ != Phase::Done; }

  // The scale that brings a frame of frameSeconds at scalePercent within
  // periodSeconds: per-pixel work follows the area, so the sides shrink by
  // the square root; rounded down to a whole step, at least one step below
  // scalePercent, never below the floor.
  static int ScaleFor(double frameSeconds, double periodSeconds, int scalePercent);

 private:
  enum class Phase { Settling, Sampling, Done };
  Phase phase_ = Phase::Settling;
  int settled_ = 0;
  int count_ = 0;
  bool holdScale_ = false, holdQuality_ = false;
  double displayed_ = 0.0;
  std::array<double, kSampleFrames> samples_{};
};
