#pragma once
// A level as data: what a level file (assets/levels/NN-name.json) says, read
// and checked in full before anything of the level is built, so a bad file
// never half-builds a level. The README's "Adding a level" describes the
// file; this is the same vocabulary in C++.
//
// World frame: y up, metres, angles in degrees; a yaw turns about y
// (positive: clockwise seen from above, +z towards +x). The truck usually
// starts at the origin facing +z (its cab), its crane on the rear deck.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace content {

// The version this game reads ("format": 1).
constexpr int kLevelFormat = 1;
// The longest title a level file may have, in characters.
constexpr size_t kMaxTitleLength = 64;

// A pose: where and how turned (Euler angles, z-x-y; "yaw" alone sets y).
struct LevelPose {
  Vector3 at;
  Vector3 rotation;
};

// One piece of the yard. Every piece has a kind, a pose and a colour; what
// its size means depends on the kind:
//  ground  a solid slab whose top is at at.y: size x, z; thickness. Pits
//          inside it are cut out of it.
//  box     a solid box centred at `at`: size x, y, z. "wall", "kerb",
//          "fence" and "ledge" are boxes with their own default colours.
//  ramp    a solid slope: size x (width), y (rise), z (run), from at (the
//          foot's middle, on the ground) up towards +z turned by the pose.
//  paint   a flat marking just above the ground: size x, z (no collider).
//  tree    a trunk and a crown standing at `at` (no collider).
//  look    a drawn shape with no collider: shape box (size x, y, z),
//          cylinder or cone (radius, height), sphere (radius), torus
//          (radius, thickness).
//  pit     a hole in the ground: size x, z, depth, with a floor, walls, the
//          water `water` below the ground (0: dry) and a respawn volume
//          that gives back items that fall in.
//  river   a gap across the yard: size x (its length), z (its width); the
//          bed `depth` below the ground, the water `water` below it. A truck
//          whose chassis comes in has lost; items that fall in come back;
//          a lowered claw stops at the water's surface.
//  platform a raised deck the truck can drive onto: its top at at.y, size
//          x, z; `ramps` lead up to it from its sides.
//  mover   an obstacle moved by tweens: a solid box (size x, y, z) that
//          slides from its pose to `to` and back, or swings `turn` degrees
//          about its y axis and back (or both), `period` seconds each way,
//          resting `pause` seconds at each end, starting `delay` seconds in.
// A new kind is added the same way: a name, its fields, one builder in the
// loader.
struct LevelRamp {
  std::string side;  // the platform's side it climbs to: "-z", "+z", "-x" or "+x"
  float width = 0;   // across the slope
  float run = 0;     // along the ground, from its foot to the platform's edge
};
struct LevelPiece {
  std::string kind;
  std::string name;  // default: the kind's own ("Ground", "Wall", ...)
  LevelPose pose;
  Vector3 size;  // x, y, z as the kind reads them
  float thickness = 1;
  float depth = 0;
  float water = 0;
  std::string shape;  // look: box, cylinder, cone, sphere, torus
  Color color;
  bool emissive = false;
  bool castShadows = true;
  std::vector<LevelRamp> ramps;  // platform
  // mover: where it slides to (hasTo), how far it swings, and its timing.
  bool hasTo = false;
  Vector3 to;
  float turn = 0;
  float period = 0;
  float pause = 0;
  float delay = 0;
};

// A crane item: gem, barrel, ball, block (a bridge block) or screw, at its
// centre, with its mass (kg). A block has its size (x across, y up, z along
// the gap it bridges).
struct LevelItem {
  std::string kind;
  std::string name;  // default: the kind's name and its number ("Barrel2")
  LevelPose pose;
  float mass = 0;
  Vector3 size;  // block only
  // A colour of its own (a gem or a barrel for the cart or container of
  // that colour); otherwise the kind's.
  bool hasColor = false;
  Color color;
};

// An invisible box: centre and full size.
struct LevelVolume {
  std::string name;
  Vector3 at;
  Vector3 size;
};

// A finish: a painted square on the ground (size x, z) that wins when the
// truck's chassis drives in (its crane reaching in counts for nothing).
struct LevelFinish {
  Vector3 at;
  Vector2 size;
};

// The level's goal and the places it is played at.
//  all        every goal in `goals` (each one of the kinds below): met in
//             any order, except that a park or a finish goal opens only once
//             every other goal is met (the truck drives home last).
//  park       park the truck in the bay (bay: size x, z) for `time` s.
//  cart       `count` gems into the cart; dropZone: drop only over it.
//  container  `count` barrels into the container (size: its side).
//  hoop       the ball through the hoop, its rim `rim` above the ground.
//  bridge     a block into every slot of the gap (slots: their places
//             relative to bridge.at, gap: its width), then drive into the
//             finish, which opens once every slot is filled.
//  screws     pull every screw named in `screws` out of its seat (held out
//             for `time` s); the gate falls; drive through into the finish.
//  finish     drive into the finish.
// A bridge or a screws goal in a set may go without its finish (a later
// goal of the set is where the truck goes next).
struct LevelObjective {
  std::string kind;
  // The object the goal's place builds, which the arrow may point at:
  // "ParkingBay", "Cart", "Container", ... (a second cart "Cart2", ...).
  std::string name;
  int count = 0;
  float time = 0;
  LevelPose place;  // the bay, cart, container, hoop, bridge or gate
  Vector3 size;     // bay: x, z; container: side; gate: x, y, z
  bool dropZone = false;
  float rim = 0;
  float gap = 0;
  std::vector<Vector3> slots;
  std::vector<std::string> screws;
  float gateMass = 0;
  std::optional<LevelFinish> finish;
  // cart, container: the items it counts (by name); empty: every item of
  // its kind (gems for a cart, barrels for a container). Its own colour
  // where it has one.
  std::vector<std::string> wants;
  bool hasColor = false;
  Color color;
  // all: the goals of the set.
  std::vector<LevelObjective> goals;
};

// The goals of a level one by one: the set's goals, or the objective itself.
inline std::vector<const LevelObjective*> GoalsOf(const LevelObjective& o) {
  std::vector<const LevelObjective*> goals;
  if (o.kind == "all")
    for (const LevelObjective& g : o.goals) goals.push_back(&g);
  else if (!o.kind.empty())
    goals.push_back(&o);
  return goals;
}
// The name of the first goal of a kind's place ("Cart", "ParkingBay");
// later goals of the kind in a set are numbered ("Cart2").
inline const char* GoalPlaceName(const std::string& kind) {
  if (kind == "park") return "ParkingBay";
  if (kind == "cart") return "Cart";
  if (kind == "container") return "Container";
  if (kind == "hoop") return "BasketballNet";
  if (kind == "bridge") return "BridgeSlots";
  if (kind == "screws") return "Gate";
  return "";
}
// A goal's place's name: its own, or (a goal made in code without one)
// the kind's.
inline std::string PlaceNameOf(const LevelObjective& o) { return o.name.empty() ? GoalPlaceName(o.kind) : o.name; }

// The item kind a counting goal takes ("gem", "barrel"); empty for others.
inline const char* GoalItemKind(const std::string& kind) {
  return kind == "cart" ? "gem" : kind == "container" ? "barrel" : "";
}

// Ground the truck must never reach however it drives (no way round a wall,
// no jump): the tests hold the level to it. Its middle and size (x, z).
struct LevelRegion {
  Vector3 at;
  Vector2 size;
};

// One step of the tutorial arrow: it flies `height` above the named
// object, the banner says `text` after `delay` s (empty text: no banner).
struct LevelArrowStep {
  std::string target;
  float height = 2;
  std::string text;
  float delay = 0;
};

// How the follow camera frames the truck: its place and the point it looks
// at, relative to the truck, in the truck's own axes or the world's.
struct LevelCamera {
  Vector3 offset;
  Vector3 look;
  bool truckAxes = false;
};

// The crane pose the crane walkthrough teaches: the base's yaw, the boom's
// and the reach's slider values (0 ... 1).
struct LevelCranePose {
  float yaw = 0, bend = 0, reach = 0;
};

struct Level {
  std::string source;  // the file it was read from
  std::string title;
  float parTime = 60;
  // "none", "drive" (the thumb-stick walkthrough) or "crane" (the crane
  // walkthrough, which teaches `cranePose`).
  std::string walkthrough = "none";
  LevelCranePose cranePose;
  LevelPose truck;
  bool fixedJointGrabs = true;  // "grab": "fixed" welds, "physical" holds in the fingers
  LevelCamera camera;
  std::vector<LevelPiece> yard;
  std::vector<LevelItem> items;
  LevelObjective objective;
  std::vector<LevelVolume> respawn;
  // The ground the truck plays on (x, z): leaving it, or sinking below
  // `lowest`, loses.
  Vector3 playAreaAt;
  Vector2 playAreaSize;
  float playAreaLowest = -0.4f;
  std::vector<LevelArrowStep> arrow;
  std::vector<LevelRegion> unreachable;
  // A level made in the game's editor says whether it has been won as it
  // stands ("cleared"): "no" (a draft), "test-play" (its maker won it in
  // test-play) or "bot" (the bot won it, --check-level). Empty: the file
  // does not say (the pack's own levels, which the bot proves on every
  // commit). Any change to a cleared level makes it a draft again.
  std::string cleared;
  // A draft may lack its truck's start and its objective while it is being
  // made (objective.kind is then empty); it cannot be played until it has
  // both.
  bool hasTruck = true;
};

// The words "cleared" takes.
inline constexpr const char* kDraft = "no";
inline constexpr const char* kClearedByTestPlay = "test-play";
inline constexpr const char* kClearedByBot = "bot";

// Reads and checks a level file. On any fault returns nothing and sets
// `error` to one line naming the file, the field and what is wrong.
std::optional<Level> ReadLevelFile(const std::string& path, std::string& error);
// The same from a file's text (`source` names it in the error).
std::optional<Level> ParseLevel(const std::string& text, const std::string& source, std::string& error);
// Why a level that reads well still cannot be played (a draft without its
// truck's start or its objective), in one line; empty when it can.
std::string UnplayableReason(const Level& level);

// The level files of the game, in name order (level 1 first): every .json
// file in assets/levels/.
std::vector<std::string> LevelPackFiles();

// Builds the level's scene from its data (every object of the level).
void BuildLevel(const Level& level);
// The level whose scene was built last (null before any).
const Level* BuiltLevel();
}  // namespace content
