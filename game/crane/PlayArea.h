#pragma once
// The ground a level is played on, as a rectangle in x and z with a floor
// below it: a truck whose middle leaves it (off the yard's edge, down a pit)
// has lost the level at once. The truck then stops where it left, held in
// place, so the follow camera keeps the yard in view instead of following it
// down for ever, and the lose card says why.
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"

class PlayArea : public Component {
 public:
  // The ground's extent in x (min.x ... max.x) and z (min.y ... max.y).
  Vector2 min, max;
  // Below the ground by more than a wheel: fallen, or wedged in a pit.
  float lowest = -0.4f;
  // What the lose card says.
  std::string lossReason = "The truck drove off the yard.";

  void OnPhysicsStep() override;
};
