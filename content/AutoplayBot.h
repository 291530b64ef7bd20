#pragma once
// The autoplay bot (--autoplay): plays the levels through the same input
// path as a player, by queueing pointer presses, drags and releases on the
// on-screen controls it finds by name. It looks at the game as a player
// looks at the screen (where the truck, the claw and the goal are, whether
// a button is usable) and plans from the level's file: its walkthrough's
// steps, then its objective's: park in the bay; carry each gem or barrel
// into its cart or container; drop the ball through the hoop; fill the
// bridge's slots and cross; pull the screws and drive through the gate;
// then press "Next level". An item the crane cannot reach from where the
// truck stands is driven up to first. A level it cannot win ends the bot's
// play there, with the reason (lastOutcome()).
//
// Headless runs use a fixed frame time, so a bot run is reproducible.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

class TruckController;
namespace content {
struct Level;
}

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

  // How the last level the bot played ended: won after `frames`, or why
  // not ("lost", "could not reach Barrel2", ...).
  struct Outcome {
    bool won = false;
    int frames = 0;
    std::string why;
  };
  const Outcome& lastOutcome() const { return lastOutcome_; }
  // Levels played to an outcome so far.
  int outcomes() const { return outcomes_; }

  void OnFirstFrame() override;

 private:
  Routine Play();
  // The plan of a level, from its file, and its parts.
  Routine PlayLevel(std::shared_ptr<const content::Level> level);
  Routine CraneWalkthrough(std::shared_ptr<const content::Level> level);
  Routine Park(std::shared_ptr<const content::Level> level);
  Routine Carry(std::shared_ptr<const content::Level> level, std::string kind, std::string target, float inside);
  Routine Hoop(std::shared_ptr<const content::Level> level);
  Routine FillBridge(std::shared_ptr<const content::Level> level);
  Routine PullScrews(std::shared_ptr<const content::Level> level);
  Routine GetInReach(Vector3 point, std::string what);
  Routine BendToReach(Vector3 point);
  Routine PickUp(std::string name);
  Routine PutDown(Vector3 at, std::string what);
  // The plans' steps (each explained where it is written).
  Routine Tap(const char* name);
  Routine Hold(const char* name, Vector2 by, float timeout, std::function<bool()> done);
  Routine Aim(Vector3 point);
  Routine SlideTo(const char* slider, float value, float (*valueOf)(const TruckController&));
  Routine Bend(float value);
  Routine DriveTo(Vector3 point, float radius, bool slow, std::optional<Vector3> reachFor = std::nullopt);
  Routine Grab();
  Routine Drop();
  // Pointer helpers: one finger (id 1) at a time.
  void Down(Vector2 at);
  void Move(Vector2 at);
  void Up();

  Vector2 fingerAt_;
  bool fingerDown_ = false;
  int levelStartFrame_ = 0;
  // The plan's findings: why it could not go on (empty while it can), and
  // whether the last reach and pick-up worked.
  std::string why_;
  std::shared_ptr<const content::Level> level_;
  bool reached_ = true;
  bool held_ = false;
  Outcome lastOutcome_;
  int outcomes_ = 0;
};

namespace content {
// Puts the bot on an object kept across scene loads.
AutoplayBot* StartAutoplay();
}  // namespace content
