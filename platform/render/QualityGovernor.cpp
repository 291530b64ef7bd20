/*
 * Judges one scene load at a time with a three-phase machine that Observe drives frame by frame
 * and SceneLoaded rewinds. Settling discards frames, Sampling fills samples_, and the frame that
 * fills it moves to Done and makes the one decision. The step taken is written straight into
 * RenderQuality, so the next scene load is judged from the lowered settings.
 */
#include "platform/render/QualityGovernor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/RenderQuality.h"

namespace {
std::string Milliseconds(double seconds) { return std::to_string(static_cast<int>(seconds * 1000.0 + 0.5)) + " ms"; }
}  // namespace

void QualityGovernor::SceneLoaded() {
  phase_ = Phase::Settling;
  settled_ = 0;
  count_ = 0;
}

void QualityGovernor::ReportDisplayedInterval(double seconds) {
  if (std::isfinite(seconds) && seconds > 0.0) displayed_ = seconds;
}

int QualityGovernor::ScaleFor(double frameSeconds, double periodSeconds, int scalePercent) {
  const double ratio = frameSeconds > 0.0 && periodSeconds > 0.0 ? periodSeconds / frameSeconds : 1.0;
  const double wanted = scalePercent * std::sqrt(std::min(1.0, ratio));
  // The 1e-9 keeps a whole step that floating point leaves a hair short. A 25 ms frame against
  // 16.67 ms at 100 gives 81.6, so 80.
  int percent = static_cast<int>(std::floor(wanted / kScaleStepPercent + 1e-9)) * kScaleStepPercent;
  percent = std::min(percent, scalePercent - kScaleStepPercent);
  return std::max(percent, RenderQuality::kMinScalePercent);
}

QualityGovernor::Change QualityGovernor::Observe(double frameSeconds, int fps, bool drawsWorld) {
  const double seconds = std::max(frameSeconds, displayed_);
  // Cleared even when the frame is passed over, so one reported interval counts for a single
  // frame.
  displayed_ = 0.0;
  if (phase_ == Phase::Done || !drawsWorld) return Change::None;
  if (phase_ == Phase::Settling) {
    if (++settled_ < kSettleFrames) return Change::None;
    phase_ = Phase::Sampling;
    return Change::None;
  }
  samples_[static_cast<size_t>(count_++)] = seconds;
  if (count_ < kSampleFrames) return Change::None;
  phase_ = Phase::Done;
  // A partial sort is enough for the middle value, which a few hitches among the 40 frames barely
  // move.
  std::nth_element(samples_.begin(), samples_.begin() + kSampleFrames / 2, samples_.end());
  const double median = samples_[kSampleFrames / 2];
  const double period = 1.0 / (fps > 0 ? fps : 60);
  if (median <= kSlowFactor * period) return Change::None;
  if (RenderQuality::level() == RenderQuality::kHigh && !holdQuality_) {
    RenderQuality::SetLevel(RenderQuality::kLow);
    Log::Line("Render quality: low (frames take " + Milliseconds(median) + ")");
    return Change::LowQuality;
  }
  const int scale = RenderQuality::scalePercent();
  if (holdScale_ || scale <= RenderQuality::kMinScalePercent) return Change::None;
  const int lower = ScaleFor(median, period, scale);
  RenderQuality::SetScalePercent(lower);
  Log::Line("Render scale: " + std::to_string(lower) + "% (frames take " + Milliseconds(median) + " at " +
            std::to_string(scale) + "%)");
  return Change::LowerScale;
}
