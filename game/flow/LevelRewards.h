#pragma once
// What a won level pays: one to three stars from the time taken against the
// level's par time, and coins for the stars.
namespace LevelRewards {
// Three stars within par, two within half as long again, one otherwise. A
// par of 0 or less (not set) gives three stars.
int StarsFor(float seconds, float parTime);
// Coins paid for a win with `stars` (1 ... 3; others are clamped).
int CoinsFor(int stars);
// Coins paid for a win with `stars` on a level whose best so far is `best`
// (0: never won): only the stars above the best pay, 10 each.
int CoinsForNewStars(int stars, int best);
}  // namespace LevelRewards
