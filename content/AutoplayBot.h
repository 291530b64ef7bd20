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
#include <vector>

#include "content/DriveMap.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

class TruckController;
class Transform;
namespace content {
struct Level;
struct LevelObjective;
}  // namespace content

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
  // Each goal's plan: the goal is one of the level's (its objective, or
  // one of its set), which the level keeps alive.
  Routine Park(std::shared_ptr<const content::Level> level, const content::LevelObjective* goal);
  Routine Carry(std::shared_ptr<const content::Level> level, const content::LevelObjective* goal, float inside);
  Routine Hoop(std::shared_ptr<const content::Level> level, const content::LevelObjective* goal);
  Routine FillBridge(std::shared_ptr<const content::Level> level, const content::LevelObjective* goal);
  // Onto the bridge's near end, lined up to cross it straight with each
  // wheel well clear of the seams between its blocks and of its sides,
  // then across (when `beyond`, where the truck goes next, lies over it;
  // for a bridge without seams only when that is a bay).
  Routine CrossBridge(std::shared_ptr<const content::Level> level, const content::LevelObjective* bridge,
                      Vector3 beyond, bool toBay);
  Routine PullScrews(std::shared_ptr<const content::Level> level, const content::LevelObjective* goal);
  Routine GetInReach(Vector3 point, std::string what, std::optional<float> loadAbove = std::nullopt);
  // The boom's pitch that puts the claw over a point with the reach at
  // `reachShare` of its travel (0.5: the middle; more: the boom higher).
  Routine BendToReach(Vector3 point, float reachShare = 0.5f);
  Routine PickUp(std::string name);
  Routine PutDown(Vector3 at, std::string what);
  // The plans' steps (each explained where it is written).
  Routine Tap(const char* name);
  Routine Hold(const char* name, Vector2 by, float timeout, std::function<bool()> done);
  Routine Aim(Vector3 point);
  Routine SlideTo(const char* slider, float value, float (*valueOf)(const TruckController&));
  Routine Bend(float value);
  // What a drive is for: the truck within `radius` of `towards` (facing
  // `yaw`, give or take `yawSlack`, where set), or where the crane reaches
  // `reachFor`.
  struct DriveGoal {
    Vector3 towards;
    float radius = 1.0f;
    std::optional<float> yaw;
    float yawSlack = 15.0f;
    // Facing the other way will do as well (the truck can back from there).
    bool eitherWay = false;
    std::optional<Vector3> reachFor;
    // And lift a load there with its bottom this high (over a hoop's rim).
    std::optional<float> loadAbove;
  };
  // One way of a drive, forwards or backwards.
  struct Leg {
    std::vector<Vector3> points;
    bool backwards = false;
  };
  Routine Drive(DriveGoal goal, bool slow);
  Routine Stop();
  Routine DriveTo(Vector3 point, float radius, bool slow);
  std::vector<Leg> PlanLegs(const DriveGoal& goal);
  static bool Arrived(const DriveGoal& goal, const content::DriveMap::Pose& pose, bool tight = false);
  void Steer(Vector3 direction);
  static Vector3 StickFor(const Transform& truck, const Vector3& aim, bool backwards);
  // The truck's axles apart, its middle half way between them.
  static constexpr float kWheelbase = 3.8f;
  Routine Grab();
  Routine Drop();
  // Pointer helpers: one finger (id 1) at a time.
  void Down(Vector2 at);
  void Move(Vector2 at);
  void Up();

  // The yard's map of the last plan.
  std::shared_ptr<content::DriveMap> map_;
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
