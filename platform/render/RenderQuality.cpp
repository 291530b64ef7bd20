/*
 * Holds one process-wide quality level and render scale, both forced into range by their setters,
 * beside the rounding rules for scene and shadow map sizes.
 */
#include "platform/render/RenderQuality.h"

#include <algorithm>

namespace RenderQuality {
namespace {
Level current = kHigh;
int scale = 100;
}  // namespace

Level level() { return current; }
void SetLevel(Level l) { current = FromInt(l); }
Level FromInt(int value) { return value == kLow ? kLow : kHigh; }

bool multisampling() { return current == kHigh; }
bool ambientOcclusionByDefault() { return current == kHigh; }

int ShadowMapSize(int width, int height) {
  const int side = std::max(1, std::max(width, height));
  // A 400 x 300 view asks for 800 texels, so 512 doubles once to 1024.
  int size = 512;
  while (size < 2 * side && size < 2048) size *= 2;
  return size;
}

int scalePercent() { return scale; }
void SetScalePercent(int percent) { scale = std::clamp(percent, kMinScalePercent, 100); }

int ScaledSide(int side, int percent) {
  if (percent >= 100) return std::max(1, side);
  // Adding 50 rounds to the nearest: 75% of 961 is 720.75, giving 721.
  return std::max(1, static_cast<int>((static_cast<long long>(side) * percent + 50) / 100));
}
}  // namespace RenderQuality
