#pragma once
// The autoplay bot (--autoplay): plays the levels through the same input
// path as a player, by queueing pointer presses, drags and releases on the
// on-screen controls it finds by name. It looks at the game as a player
// looks at the screen (where the truck, the claw and the goal are, whether
// a button is usable) and follows a plan per level: drive to the bay, turn
// the crane over the gem, grab, swing over the cart, drop; each barrel into
// the container; the ball through the hoop; each block into its slot and
// back across the bridge; both screws out and through the gate; then press
// "Next level". A level without a plan is left to run out.
//
// Headless runs use a fixed frame time, so a bot run is reproducible.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

class TruckController;

class AutoplayBot : public Component {
 public:
  // Frames from a level's load to its win, by level number (0 while not
  // won), for the run's report.
  static constexpr int kMaxLevels = 64;
  int wonAtFrame[kMaxLevels] = {};
  // The win card's button pressed after each win: "NextLevelButton" goes
  // on to the next level; "RetryButton" plays the current level (the won
  // one, or whichever the level select made current meanwhile).
  const char* winButton = "NextLevelButton";

  void OnFirstFrame() override;

 private:
  Routine Play();
  Routine Drive1();
  Routine Lift2();
  Routine Barrels3();
  Routine Hoops4();
  Routine Bridge5();
  Routine Gate6();
  // The plans' steps (each explained where it is written).
  Routine Tap(const char* name);
  Routine Hold(const char* name, Vector2 by, float timeout, std::function<bool()> done);
  Routine Aim(Vector3 point);
  Routine SlideTo(const char* slider, float value, float (*valueOf)(const TruckController&));
  Routine Bend(float value);
  Routine DriveTo(Vector3 point, float radius, bool slow);
  Routine Grab();
  Routine Drop();
  // Pointer helpers: one finger (id 1) at a time.
  void Down(Vector2 at);
  void Move(Vector2 at);
  void Up();

  Vector2 fingerAt_;
  bool fingerDown_ = false;
  int levelStartFrame_ = 0;
};

namespace content {
// Puts the bot on an object kept across scene loads.
void StartAutoplay();
}  // namespace content
