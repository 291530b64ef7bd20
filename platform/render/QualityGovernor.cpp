#include "platform/render/QualityGovernor.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/RenderQuality.h"

bool QualityGovernor::Observe(double frameSeconds, int fps) {
  if (decided_) return false;
  if (++seen_ <= kWarmUpFrames) return false;
  samples_[static_cast<size_t>(count_++)] = frameSeconds;
  if (count_ < kSampleFrames) return false;
  decided_ = true;
  std::nth_element(samples_.begin(), samples_.begin() + kSampleFrames / 2, samples_.end());
  const double median = samples_[kSampleFrames / 2];
  const double budget = kSlowFactor / (fps > 0 ? fps : 60);
  if (median > budget && RenderQuality::level() == RenderQuality::kHigh) {
    RenderQuality::SetLevel(RenderQuality::kLow);
    Log::Line("Render quality: low (frames take " + std::to_string(static_cast<int>(median * 1000.0 + 0.5)) +
               " ms)");
  }
  return true;
}
