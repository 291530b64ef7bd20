/*
 * Turns a win's time into stars and stars into coins, by plain arithmetic that keeps no state.
 */
#include "game/flow/LevelRewards.h"

#include <algorithm>
#include <cmath>

namespace LevelRewards {
int StarsFor(float seconds, float parTime) {
  // Written as a negation so that a NaN par also gives three stars.
  if (!(parTime > 0)) return 3;
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  if (seconds <= parTime) return 3;
  if (seconds <= parTime * 1.5f) return 2;
  return 1;
}

int CoinsFor(int stars) { return 10 * std::clamp(stars, 1, 3); }

int CoinsForNewStars(int stars, int best) { return 10 * std::max(0, std::clamp(stars, 0, 3) - std::clamp(best, 0, 3)); }
}  // namespace LevelRewards
