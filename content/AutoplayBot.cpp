#include "content/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/CraneGeometry.h"
#include "content/DriveMap.h"
#include "content/LevelEditorScene.h"
#include "content/LevelFile.h"
#include "content/LevelScenes.h"
#include "content/UINames.h"
#include "game/crane/TruckController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/level/Mover.h"
#include "game/objectives/BasketballNetTrigger.h"
#include "game/objectives/GoalSet.h"
#include "game/objectives/ParkingTrigger.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarController.h"
#include "platform/core/Core.h"
#include "platform/input/InputModule.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIModule.h"

namespace {
// The length of a flat vector: with the square root (exact in every build),
// not std::hypot, which is each C library's own and differs in the last bit
// between the desktop and the browser builds.
float Span(float x, float z) { return std::sqrt(x * x + z * z); }
constexpr int kFinger = 1;
bool LevelOver();

// CRANETRUCK_BOT_TRACE=1 (2, 3 and 4 for more): the bot says on standard
// error what it does, step by step (for whoever makes a level and wants to
// know where the bot gets stuck; --check-level keeps the game's own lines
// to itself, so these go round it).
int TraceLevel() {
  static const int level = [] {
    const char* v = std::getenv("CRANETRUCK_BOT_TRACE");
    return v && *v ? std::atoi(v) : 0;
  }();
  return level;
}
void Trace(const std::string& what, int level = 1) {
  if (TraceLevel() >= level)
    std::fprintf(stderr, "autoplay: [%lld] %s\n", static_cast<long long>(Time::frameCount()), what.c_str());
}
std::string At(const Vector3& p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y),
                static_cast<double>(p.z));
  return text;
}

// Canvas units (1080 x 1920) to screen pixels.
float PixelScale() { return static_cast<float>(Screen::height()) / 1920.0f; }

Vector2 CentreOf(const char* name) {
  std::optional<Vector2> at = UIModule::ScreenCenterOf(name);
  return at ? *at : Vector2(Screen::width() * 0.5f, Screen::height() * 0.5f);
}

bool Usable(const char* name) {
  SceneObject* go = SceneObject::Find(name);
  if (!go || !go->activeInHierarchy()) return false;
  Button* b = go->GetComponent<Button>();
  return b && b->interactable();
}

Transform* TruckTransform() {
  TruckController* t = Live(TruckController::Instance);
  return t ? t->sceneObject->transform() : nullptr;
}

Vector3 Flat(Vector3 v) {
  v.y = 0;
  return v.magnitude() > 1e-5f ? v.normalized() : Vector3::zero();
}

float Wrap180(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}
// Where the crane must turn and reach for a world point (truck frame), at
// the boom's pitch now.
void CraneAim(const Vector3& world, float& yaw, float& reach) {
  const content::CraneGeometry& crane = content::kCraneGeometry;
  Transform* truck = TruckTransform();
  const Vector3 p = truck ? truck->InverseTransformPoint(world) : world;
  const float dx = -p.x, dz = -(p.z - crane.turntableZ);
  yaw = std::atan2(dx, dz) * Scalar::Rad2Deg;
  const float radius = std::sqrt(dx * dx + dz * dz);
  TruckController* tc = Live(TruckController::Instance);
  const float bend = tc ? tc->bendingJoint.normalizedValue : crane.boomStoredValue;
  const float pitch = crane.PitchAt(bend) * Scalar::Deg2Rad;
  reach = (radius / std::cos(pitch) - crane.TipDistance(0)) / crane.reachTravel;
}
// Whether the claw can hang over a point with the truck where it stands: the
// reach it needs lies inside the telescope's travel.
bool InReach(const Vector3& point) {
  float yaw = 0, reach = 0;
  CraneAim(point, yaw, reach);
  return reach >= 0.0f && reach <= 1.0f;
}
// The same, and not so near the turntable that the claw hangs over the
// deck (the aim is loose there and a load swings into the truck), nor so
// far that the boom must lie flat (the hook then swings low, into what it
// passes).
bool ComfortablyInReach(const Vector3& point) {
  Transform* truck = TruckTransform();
  if (!truck || !InReach(point)) return false;
  const Vector3 p = truck->InverseTransformPoint(point);
  const float radius = Span(p.x, p.z - content::kCraneGeometry.turntableZ);
  return radius >= 3.2f && radius <= 5.2f;
}

// The base's yaw now (its drive target), in degrees.
float BaseYaw(TruckController* t) {
  ConfigurableJoint* j = t ? t->baseJoint.joint.Get() : nullptr;
  if (!j) return 0;
  const Vector3 v = j->targetRotation * Vector3::forward();
  return std::atan2(v.x, v.z) * Scalar::Rad2Deg;
}

// A finger offset for a control: the first one goes at least past the UI's
// drag threshold (a smaller move is no drag at all); later ones may be as
// small as the value needs.
float Past(float offset, bool& moved) {
  if (moved) return offset;
  moved = true;
  const float least = 24.0f;
  return std::fabs(offset) >= least ? offset : (offset < 0 ? -least : least);
}

// The reach's and the boom's values now, as their sliders set them.
float ReachValue(const TruckController& t) { return t.reachJoint.normalizedValue; }
float BendValue(const TruckController& t) { return t.bendingJoint.normalizedValue; }

// Whether the hook (with its load) still swings noticeably.
bool HookSwinging() {
  TruckController* t = Live(TruckController::Instance);
  Rigidbody* hook = t ? t->mainHookRb.Get() : nullptr;
  if (!hook) return false;
  Vector3 v = hook->velocity();
  v.y = 0;
  return v.magnitude() > 0.15f;
}

// The truck's speed now (m/s).
float TruckSpeed() {
  Transform* truck = TruckTransform();
  CarController* car = truck ? truck->sceneObject->GetComponent<CarController>() : nullptr;
  return car ? std::fabs(car->currentCarSpeed) : 0.0f;
}

// The angle between a joint's target rotation and a pose, in degrees.
float TargetAngle(ConfigurableJoint* j, const Vector3& euler) {
  return j ? Quaternion::Angle(j->targetRotation, Quaternion::Euler(euler)) : 180.0f;
}
}  // namespace

void AutoplayBot::Down(Vector2 at) {
  InputModule::Get().QueuePointer(kFinger, PointerAction::Down, at);
  fingerAt_ = at;
  fingerDown_ = true;
}

void AutoplayBot::Move(Vector2 at) {
  if (!fingerDown_) return;
  InputModule::Get().QueuePointer(kFinger, PointerAction::Move, at);
  fingerAt_ = at;
}

void AutoplayBot::Up() {
  if (!fingerDown_) return;
  InputModule::Get().QueuePointer(kFinger, PointerAction::Up, fingerAt_);
  fingerDown_ = false;
}

// The plans' steps, each a routine the plan awaits (it starts at once and
// the plan goes on in the frame it ends).

// A press and release on a named control.
Routine AutoplayBot::Tap(const char* name) {
  Down(CentreOf(name));
  co_await NextFrame{};
  co_await NextFrame{};
  Up();
  co_await NextFrame{};
}

// The finger held on a named control, moved by `by` canvas units, until
// done() holds (checked every frame) or `timeout` seconds, then lifted.
Routine AutoplayBot::Hold(const char* name, Vector2 by, float timeout, std::function<bool()> done) {
  const Vector2 from = CentreOf(name);
  Down(from);
  co_await NextFrame{};
  Move(from + by * (0.5f * PixelScale()));
  co_await NextFrame{};
  Move(from + by * PixelScale());
  for (float t = 0; t < timeout && !done(); t += Time::deltaTime()) co_await NextFrame{};
  Up();
  co_await NextFrame{};
}

// Turns the base with the wheel, then sets the reach with its slider, so the
// claw hangs over a world point; each control held off centre in proportion
// to what is left to go.
Routine AutoplayBot::Aim(Vector3 point) {
  for (int pass = 0; pass < 2; ++pass) {
    float yaw = 0, reach = 0;
    CraneAim(point, yaw, reach);
    const Vector2 wheel = CentreOf(ui_names::kRotatingWheel);
    bool moved = false;
    Down(wheel);
    co_await NextFrame{};
    for (float t = 0; t < 15; t += Time::deltaTime()) {
      TruckController* tc = Live(TruckController::Instance);
      if (!tc) break;
      const float err = Wrap180(yaw - BaseYaw(tc));
      if (std::fabs(err) < 0.4f) break;
      const float v = std::clamp(err / 15.0f, -1.0f, 1.0f) * 0.95f;
      Move(wheel + Vector2(Past(v * 200.0f, moved) * PixelScale(), 0));
      co_await NextFrame{};
    }
    Up();
    co_await NextFrame{};
    co_await SlideTo(ui_names::kReachSlider, std::clamp(reach, 0.02f, 0.98f), ReachValue);
  }
  co_await WaitSeconds{0.8f};  // the hook's swing settles
}

// Holds a slider off centre until its joint's value is within 0.008 of
// `value` (or 10 s).
Routine AutoplayBot::SlideTo(const char* slider, float value, float (*valueOf)(const TruckController&)) {
  const Vector2 at = CentreOf(slider);
  bool moved = false;
  Down(at);
  co_await NextFrame{};
  for (float t = 0; t < 10; t += Time::deltaTime()) {
    TruckController* tc = Live(TruckController::Instance);
    if (!tc) break;
    const float err = value - valueOf(*tc);
    if (std::fabs(err) < 0.008f) break;
    const float v = std::clamp(err / 0.12f, -1.0f, 1.0f) * 0.9f;
    Move(at + Vector2(0, Past(v * 260.0f, moved) * PixelScale()));
    co_await NextFrame{};
  }
  Up();
  co_await NextFrame{};
}

// Bends the boom with its slider to a value (0 level, 1 at the boom's
// greatest pitch).
Routine AutoplayBot::Bend(float value) { return SlideTo(ui_names::kBoomSlider, value, BendValue); }

// The stick pushed towards a world direction (flat), as the follow camera
// sees it.
void AutoplayBot::Steer(Vector3 direction) {
  Camera* cam = Camera::main();
  if (!cam) return;
  const Vector3 d = Flat(direction);
  const Vector2 stick(Vector3::Dot(d, Flat(cam->transform->right())), Vector3::Dot(d, Flat(cam->transform->forward())));
  const Vector2 at = CentreOf(ui_names::kJoystickBackground) + stick.normalized() * (120.0f * PixelScale());
  if (!fingerDown_)
    Down(at);
  else
    Move(at);
}

// The ground a mover covers at a progress: its box's corners, flat.
static void MoverCorners(const Mover& m, float progress, std::vector<Vector3>& out) {
  const Vector3 at = m.PositionAt(progress);
  const Quaternion turn = m.RotationAt(progress);
  for (float x : {-0.5f, 0.5f})
    for (float z : {-0.5f, 0.5f}) out.push_back(at + turn * Vector3(x * m.size.x, 0, z * m.size.z));
}

// Flat boxes (x, z) for the movers' checks.
struct FlatBox {
  float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
  void Add(const Vector3& p) {
    x0 = std::min(x0, p.x), z0 = std::min(z0, p.z), x1 = std::max(x1, p.x), z1 = std::max(z1, p.z);
  }
  FlatBox Grown(float by) const { return {x0 - by, z0 - by, x1 + by, z1 + by}; }
  bool Contains(const Vector3& p) const { return p.x >= x0 && p.x <= x1 && p.z >= z0 && p.z <= z1; }
  bool Overlaps(const FlatBox& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
};

// Whether the truck, on its way (`ahead`: the way's points from where it
// is, on), must wait for a mover: the way crosses the ground the mover
// sweeps, the truck is not on that ground yet, and the mover will be in
// the way across it at some moment before the truck, going at a careful
// pace, would be through.
static bool WaitForMover(const Transform& truck, const std::vector<Vector3>& ahead) {
  const Vector3 middle = truck.position(), forward = Flat(truck.forward());
  for (Mover* m : Mover::All()) {
    FlatBox swept;
    std::vector<Vector3> corners;
    for (float u : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) MoverCorners(*m, u, corners);
    for (const Vector3& c : corners) swept.Add(c);
    const FlatBox near = swept.Grown(1.5f);
    // Already on it: best go on through.
    if (near.Contains(middle) || near.Contains(middle + forward * 3.0f) || near.Contains(middle - forward * 3.0f))
      continue;
    // The way across it: where it begins and how far it runs.
    float to = 0, across = 0;
    bool in = false, crosses = false;
    FlatBox corridor;
    for (size_t k = 0; k + 1 < ahead.size() && to < 9.0f; ++k) {
      const float l = Span(ahead[k + 1].x - ahead[k].x, ahead[k + 1].z - ahead[k].z);
      const bool inside = near.Contains(ahead[k + 1]);
      if (inside) {
        crosses = true;
        corridor.Add(ahead[k + 1]);
      }
      if (inside || in)
        across += l;
      else if (!crosses)
        to += l;
      in = inside;
      if (crosses && !inside) break;
    }
    // Only once near it: from further off the truck drives on.
    if (!crosses || to > 5.0f) continue;
    corridor = corridor.Grown(1.6f);
    // Through from a standing start (1.8 m/s² up to 4.5 m/s), the truck's
    // length past the far side, and room.
    const float run = to + across + 6.0f, accel = 1.8f, top = 4.5f, flat = top * top / (2 * accel);
    const float time = (run <= flat ? std::sqrt(2 * run / accel) : top / accel + (run - flat) / top) + 0.8f;
    for (float t = 0; t <= time; t += 0.1f) {
      std::vector<Vector3> box;
      MoverCorners(*m, m->ProgressIn(t), box);
      FlatBox now;
      for (const Vector3& c : box) now.Add(c);
      if (now.Overlaps(corridor)) return true;
    }
  }
  return false;
}

// The truck's pose now, as the yard's map plans with it.
static content::DriveMap::Pose TruckPose() {
  content::DriveMap::Pose pose;
  if (Transform* truck = TruckTransform()) {
    pose.at = truck->position();
    const Vector3 f = Flat(truck->forward());
    pose.yaw = std::atan2(f.x, f.z) * Scalar::Rad2Deg;
  }
  return pose;
}

// Whether the crane reaches a point, comfortably, from a pose of the truck:
// the point at a middling reach from the turntable, and beside or behind
// the truck rather than over its cab.
// (`tight`: well inside, as a plan aims, so that the truck driving it
// comes out inside.)
static bool ReachesFrom(const content::DriveMap::Pose& pose, const Vector3& point, bool tight) {
  const float a = pose.yaw * Scalar::Deg2Rad;
  const Vector3 forward(std::sin(a), 0, std::cos(a));
  const Vector3 turntable = pose.at + forward * content::kCraneGeometry.turntableZ;
  const Vector3 to(point.x - turntable.x, 0, point.z - turntable.z);
  const float radius = to.magnitude();
  // Not so far that the boom must come down to reach it (a load then
  // hangs too low to clear a container's walls).
  const float slack = tight ? 0.25f : 0.0f;
  return radius >= 3.3f + slack && radius <= 5.1f - slack && Vector3::Dot(forward, to) <= (0.5f - slack) * radius;
}

// How high above the ground the bottom of a load (the ball) can be lifted
// over a point `radius` from the turntable, the truck standing on ground
// `ground` high: the boom as high as still reaches there.
static float HighestLoad(float ground, float radius) {
  const content::CraneGeometry& crane = content::kCraneGeometry;
  const float bendCap = 0.7f;
  if (radius > crane.TipDistance(1)) return -100;
  const float pitch = std::min(crane.PitchAt(bendCap) * Scalar::Deg2Rad, std::acos(radius / crane.TipDistance(1)));
  // The boom's hinge above the ground, and the hook, the claw and the load
  // below the pulley (measured in play).
  return ground + 0.3f + crane.deckTop + crane.boomPivotHeight + radius * std::tan(pitch) - 1.95f;
}

bool AutoplayBot::Arrived(const DriveGoal& goal, const content::DriveMap::Pose& pose, bool tight) {
  if (goal.reachFor) {
    if (!ReachesFrom(pose, *goal.reachFor, tight)) return false;
    if (!goal.loadAbove) return true;
    const float a = pose.yaw * Scalar::Deg2Rad;
    const Vector3 turntable = pose.at + Vector3(std::sin(a), 0, std::cos(a)) * content::kCraneGeometry.turntableZ;
    const float radius = Span(goal.reachFor->x - turntable.x, goal.reachFor->z - turntable.z);
    // (The pose's height is the truck's middle, 0.3 above its ground.)
    return HighestLoad(pose.at.y - 0.3f, radius) >= *goal.loadAbove + (tight ? 0.3f : 0.0f);
  }
  const float share = tight ? 0.5f : 1.0f;
  if (Span(pose.at.x - goal.towards.x, pose.at.z - goal.towards.z) > goal.radius * share) return false;
  return !goal.yaw || std::fabs(Wrap180(pose.yaw - *goal.yaw)) <= goal.yawSlack * share ||
         (goal.eitherWay && std::fabs(Wrap180(pose.yaw - *goal.yaw - 180.0f)) <= goal.yawSlack * share);
}

// The legs of a drive: the truck's way as the yard's map plans it (forwards
// and backwards, as the truck turns), or, where it finds none, straight at
// the goal (the drive then ends at whatever is in the way).
std::vector<AutoplayBot::Leg> AutoplayBot::PlanLegs(const DriveGoal& goal) {
  const content::DriveMap::Pose from = TruckPose();
  std::vector<Leg> legs;
  if (level_) {
    map_ = std::make_shared<content::DriveMap>(content::DriveMap::Survey(*level_));
    // The ground movers sweep: crossed, not driven along.
    for (Mover* m : Mover::All()) {
      FlatBox swept;
      std::vector<Vector3> corners;
      for (float u : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) MoverCorners(*m, u, corners);
      for (const Vector3& c : corners) swept.Add(c);
      const FlatBox near = swept.Grown(1.5f);
      map_->Avoid({(near.x0 + near.x1) * 0.5f, 0, (near.z0 + near.z1) * 0.5f},
                  {(near.x1 - near.x0) * 0.5f, (near.z1 - near.z0) * 0.5f}, 4.0f);
    }
    const content::DriveMap& map = *map_;
    auto arrived = [&map, goal](const content::DriveMap::Pose& p) {
      // The crane works from level ground.
      return Arrived(goal, p, true) && (!goal.reachFor || map.OnLevelGround(p, content::DriveMap::Truck{}));
    };
    std::vector<content::DriveMap::Pose> way = map.PlanDrive(from, arrived, goal.towards);
    // A way that takes turning round and threading a narrow bridge can
    // outrun the quick search: a longer one before giving up.
    if (way.empty()) {
      content::DriveMap::Truck patient;
      patient.budget *= 5;
      way = map.PlanDrive(from, arrived, goal.towards, patient);
      Trace(way.empty() ? "no way found in the longer search either" : "found in the longer search");
    }
    // Each pose's rear axle: the point the steering follows the way by.
    auto axle = [](const content::DriveMap::Pose& p) {
      const float a = p.yaw * Scalar::Deg2Rad;
      return p.at - Vector3(std::sin(a), 0, std::cos(a)) * (kWheelbase * 0.5f);
    };
    for (size_t i = 1; i < way.size(); ++i) {
      if (legs.empty() || legs.back().backwards != way[i].backwards) {
        legs.push_back({{axle(way[i - 1])}, way[i].backwards});
      }
      legs.back().points.push_back(axle(way[i]));
    }
    if (TraceLevel() >= 3)
      for (const content::DriveMap::Pose& w : way)
        Trace("    way " + At(w.at) + " yaw " + std::to_string(static_cast<int>(w.yaw)) + (w.backwards ? " back" : ""),
              3);
    if (!way.empty() && !legs.empty()) {
      Trace("planned " + std::to_string(way.size()) + " m in " + std::to_string(legs.size()) + " legs to " +
            At(way.back().at));
      return legs;
    }
  }
  // No way from here: a few metres straight back or on where that is clear
  // (out of a corner), from where the plan may find one.
  if (level_) {
    const content::DriveMap map = content::DriveMap::Survey(*level_);
    const float a = from.yaw * Scalar::Deg2Rad;
    const Vector3 forward(std::sin(a), 0, std::cos(a));
    for (float way : {-3.0f, 3.0f}) {
      bool clear = true;
      for (float d = 0.5f; d <= std::fabs(way) && clear; d += 0.5f) {
        content::DriveMap::Pose p = from;
        p.at = from.at + forward * (way < 0 ? -d : d);
        clear = map.Fits(p, content::DriveMap::Truck{});
      }
      if (!clear) continue;
      Trace("no planned way to " + At(goal.towards) + "; " + (way < 0 ? "backing" : "going on") + " a little first");
      const Vector3 rear = from.at - forward * (kWheelbase * 0.5f);
      legs.push_back({{rear, rear + forward * way}, way < 0});
      return legs;
    }
  }
  Trace("no way to " + At(goal.towards));
  return legs;
}

// Stops the truck: the stick against the way it goes (the brakes) until it
// has all but stopped, then let go (before the push would drive it the
// other way).
Routine AutoplayBot::Stop() {
  for (float t = 0; t < 4; t += Time::deltaTime()) {
    Transform* truck = TruckTransform();
    CarController* car = truck ? truck->sceneObject->GetComponent<CarController>() : nullptr;
    if (!car || std::fabs(car->currentCarSpeed) < 0.6f) break;
    Steer(car->currentCarSpeed > 0 ? -truck->forward() : truck->forward());
    co_await NextFrame{};
  }
  Up();
  for (float t = 0; t < 3 && TruckSpeed() > 0.05f; t += Time::deltaTime()) co_await NextFrame{};
}

// Drives with the thumb-stick to a goal: the legs planned, each followed in
// turn at full push, steering (pure pursuit) at a point a little ahead on
// it (backwards legs backing along theirs); the stick let go a moment now
// and then where the truck goes too fast into a turn; the next leg taken
// up (its push braking first) once the truck would stop by its leg's end.
// It ends, braking to a stop, once the goal is met (for a reach, the claw
// reaching the point) or the way is driven. A truck that stops against
// something is backed off and the way planned again (twice).
Routine AutoplayBot::Drive(DriveGoal goal, bool slow) {
  Trace("drive to " + At(goal.towards) + (goal.reachFor ? " to reach it" : ""));
  // Braking, about 6 m/s each second: the way a truck at `v` takes to stop.
  auto stopping = [](float v) { return v * v / 12.0f + 0.3f; };
  int stuckCount = 0;
  for (int plan = 0; plan < 20 && stuckCount < 3; ++plan) {
    const std::vector<Leg> legs = PlanLegs(goal);
    if (legs.empty()) break;
    // (A way out of a corner is no way to the goal: the plan comes after it.)
    const bool onlyOut = legs.size() == 1 && legs[0].points.size() == 2;
    bool stuck = false, astray = false;
    for (size_t l = 0; l < legs.size() && !stuck && !astray; ++l) {
      const Leg& leg = legs[l];
      const bool last = l + 1 == legs.size();
      const std::vector<Vector3>& way = leg.points;
      const Vector3 end = way.back();
      size_t seg = 0;
      float still = 0, waiting = 0;
      // Frames into the leg (its own count: a run's frame count is no
      // business of a level's).
      int frame = 0;
      for (float t = 0; t < 60; t += Time::deltaTime(), ++frame) {
        Transform* truck = TruckTransform();
        GameManager* gm = Live(GameManager::Instance);
        if (!truck || !Camera::main() || !gm || gm->gameOverInvoked) {
          Up();
          co_return;
        }
        // The rear axle, which follows the way.
        const Vector3 p = truck->position() - Flat(truck->forward()) * (kWheelbase * 0.5f);
        if (Arrived(goal, TruckPose())) {
          co_await Stop();
          co_return;
        }
        // The segment the truck is on: past the end of one, the next.
        while (seg + 2 < way.size()) {
          const Vector3 a = way[seg], b = way[seg + 1];
          const Vector3 ab(b.x - a.x, 0, b.z - a.z);
          const float len2 = Vector3::Dot(ab, ab);
          const float along = len2 > 1e-6f ? Vector3::Dot(Vector3(p.x - a.x, 0, p.z - a.z), ab) / len2 : 1.0f;
          if (along < 1.0f && Span(b.x - p.x, b.z - p.z) > 0.5f) break;
          ++seg;
        }
        // How near the truck is to an edge (a drop, a wall): near one it
        // goes slowly and keeps closer to its way.
        bool nearEdge = false;
        if (map_) {
          const Vector3 middle = truck->position(), f = Flat(truck->forward());
          const float c = std::min(
              {map_->Clearance(middle), map_->Clearance(middle + f * 2.4f), map_->Clearance(middle - f * 2.4f)});
          nearEdge = c < 1.9f;
        }
        // Well off the way: plan again from here.
        {
          const Vector3 a = way[seg], b = way[std::min(seg + 1, way.size() - 1)];
          const Vector3 ab(b.x - a.x, 0, b.z - a.z), ap(p.x - a.x, 0, p.z - a.z);
          const float len2 = Vector3::Dot(ab, ab);
          const float u = len2 > 1e-6f ? std::clamp(Vector3::Dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
          if ((ap - ab * u).magnitude() > (nearEdge ? 1.0f : 2.0f) && t > 1.0f) {
            Trace("off the way at " + At(p) + " (" + std::to_string((ap - ab * u).magnitude()) + " m from " + At(a) +
                  "-" + At(b) + ", segment " + std::to_string(seg) + " of " + std::to_string(way.size()) +
                  "); planning again");
            co_await Stop();
            astray = true;
            break;
          }
        }
        // The point to steer at: `look` metres on along the way from the
        // truck's place on its segment; and the way left.
        const float look = leg.backwards ? 2.5f : std::clamp(1.5f + 0.5f * TruckSpeed(), 2.5f, 5.0f);
        Vector3 aim = end;
        float left = 0;
        {
          const Vector3 a = way[seg], b = way[std::min(seg + 1, way.size() - 1)];
          const float len = Span(b.x - a.x, b.z - a.z);
          float along =
              len > 1e-3f
                  ? std::clamp(Vector3::Dot(Vector3(p.x - a.x, 0, p.z - a.z), Vector3(b.x - a.x, 0, b.z - a.z)) / len,
                               0.0f, len)
                  : 0.0f;
          left = len - along;
          for (size_t m = seg + 1; m + 1 < way.size(); ++m)
            left += Span(way[m + 1].x - way[m].x, way[m + 1].z - way[m].z);
          float need = look;
          for (size_t k = seg; k + 1 < way.size(); ++k) {
            const Vector3 u = way[k], v = way[k + 1];
            const float l2 = Span(v.x - u.x, v.z - u.z);
            if (l2 - along >= need || k + 2 >= way.size()) {
              aim = u + (v - u) * (l2 > 1e-3f ? std::min(1.0f, (along + need) / l2) : 1.0f);
              break;
            }
            need -= l2 - along;
            along = 0;
          }
        }
        CarController* car = truck->sceneObject->GetComponent<CarController>();
        const float speed = TruckSpeed();
        if (frame % 15 == 0)
          Trace("  at " + At(p) + " yaw " + std::to_string(static_cast<int>(TruckPose().yaw)) + " speed " +
                    std::to_string(car ? car->currentCarSpeed : 0.0f) + " aim " + At(aim) +
                    (leg.backwards ? " back" : ""),
                2);
        // The leg's end: the truck would stop there (or has passed it).
        const bool pastEnd = seg + 2 >= way.size() && way.size() >= 2 &&
                             Vector3::Dot(Vector3(p.x - end.x, 0, p.z - end.z),
                                          Vector3(end.x - way[way.size() - 2].x, 0, end.z - way[way.size() - 2].z)) > 0;
        // A leg ends where the way turns back: stopped at its end (braking
        // into it, then creeping up), the next one begins.
        if (!last && (pastEnd || left < 0.3f || (left < 1.0f && speed < 0.6f))) break;
        if (last && (pastEnd || left < 0.3f)) {
          co_await Stop();
          break;
        }
        if ((!last || slow) && left < stopping(speed) && speed > 1.2f) {
          // Braking for the end, then creeping up to it.
          Steer(car && car->currentCarSpeed < 0 ? truck->forward() : -truck->forward());
          still = 0;
          co_await NextFrame{};
          continue;
        }
        // A mover across the way: wait short of it for a clear crossing.
        {
          std::vector<Vector3> ahead{p};
          for (size_t k = seg + 1; k < way.size(); ++k) ahead.push_back(way[k]);
          for (size_t m = l + 1; m < legs.size() && ahead.size() < 40; ++m)
            ahead.insert(ahead.end(), legs[m].points.begin(), legs[m].points.end());
          // (From the truck's middle: the way is the rear axle's.)
          for (Vector3& a : ahead) a = a + Flat(truck->forward()) * (kWheelbase * 0.5f);
          if (WaitForMover(*truck, ahead)) {
            if (waiting <= 0) Trace("waiting for a mover at " + At(truck->position()));
            waiting += Time::deltaTime();
            if (speed > 0.5f && car)
              Steer(car->currentCarSpeed > 0 ? -truck->forward() : truck->forward());
            else
              Up();
            still = 0;
            co_await NextFrame{};
            continue;
          }
          waiting = 0;
        }
        // Into a turn at speed: let go a moment (the wheels straighten while
        // the stick is let go, so only now and then).
        const float turn = std::fabs(Vector3::SignedAngle(Flat(leg.backwards ? -truck->forward() : truck->forward()),
                                                          Flat(aim - p), Vector3::up()));
        const float limit = leg.backwards || nearEdge ? 2.0f : turn > 20.0f ? 3.5f : 8.0f;
        if (speed > limit && frame % 2 == 0) {
          Up();
          still = 0;
        } else {
          // Into the leg's way first: a truck going forwards backs only
          // with the stick dead astern, one backing goes forwards only
          // with it ahead.
          const bool forwardNow = !car || car->prevWasForward;
          if (leg.backwards && forwardNow)
            Steer(-truck->forward());
          else if (!leg.backwards && !forwardNow)
            Steer(truck->forward());
          else
            Steer(StickFor(*truck, aim, leg.backwards));
          still = speed < 0.25f ? still + Time::deltaTime() : 0;
        }
        if (still > 1.5f) {
          stuck = true;
          break;
        }
        co_await NextFrame{};
      }
    }
    if (astray) continue;
    if (!stuck && onlyOut && !Arrived(goal, TruckPose())) {
      co_await Stop();
      continue;
    }
    if (!stuck) {
      // Short of the goal (the way driven a little off the plan): straight
      // at it, slowly, forwards or backwards as it lies.
      int frame = 0;
      for (float t = 0; t < 6 && !goal.reachFor; t += Time::deltaTime(), ++frame) {
        Transform* truck = TruckTransform();
        if (!truck || LevelOver() || Arrived(goal, TruckPose())) break;
        const Vector3 to = goal.towards - truck->position();
        if (Span(to.x, to.z) > 4.0f) break;
        const bool behind = Vector3::Dot(Flat(to), Flat(truck->forward())) < 0;
        if (TruckSpeed() > 1.2f && frame % 2 == 0)
          Up();
        else
          Steer(behind ? -truck->forward() : truck->forward());
        co_await NextFrame{};
      }
      co_await Stop();
      break;
    }
    ++stuckCount;
    // Against something: back off a little (the other way), then plan again.
    Transform* truck = TruckTransform();
    if (!truck) break;
    Trace("stuck at " + At(truck->position()) + "; backing off");
    CarController* car = truck->sceneObject->GetComponent<CarController>();
    const Vector3 away = car && car->prevWasForward ? -truck->forward() : truck->forward();
    for (float b = 0; b < 1.2f; b += Time::deltaTime()) {
      Steer(away);
      co_await NextFrame{};
    }
    co_await Stop();
  }
  Up();
}

// The front wheels' angle the car takes from a stick `s` degrees off the
// truck's heading (clockwise), driving forwards or backing: forwards the
// bearing itself, backing more the further off dead astern (CarController).
static float WheelAngleFor(float s, bool backwards) {
  const float lock = 30.0f;
  if (!backwards) return std::clamp(s, -lock, lock);
  const float g = std::cos(s * Scalar::Deg2Rad);
  return std::clamp(-((g + 1.0f) * (lock - s)), -lock, lock);
}

// Where to push the stick to follow the way to `aim` (pure pursuit): the
// turn that brings the truck's leading axle onto a circle through the aim
// point, and the stick bearing that gives the wheels that angle.
Vector3 AutoplayBot::StickFor(const Transform& truck, const Vector3& aim, bool backwards) {
  const float wheelbase = kWheelbase;
  const Vector3 forward = Flat(truck.forward());
  // The rear axle (the one that does not steer) rides the circle.
  const Vector3 axle = truck.position() - forward * (wheelbase * 0.5f);
  const Vector3 to(aim.x - axle.x, 0, aim.z - axle.z);
  const float ld = std::max(1.0f, to.magnitude());
  const Vector3 way = backwards ? -forward : forward;
  const float alpha = Vector3::SignedAngle(way, to, Vector3::up()) * Scalar::Deg2Rad;
  float wheels = std::atan(2.0f * wheelbase * std::sin(alpha) / ld) * Scalar::Rad2Deg;
  if (backwards) wheels = -wheels;
  float s = wheels;
  if (backwards) {
    // The bearing behind whose wheel angle is nearest the one wanted.
    float best = 1e9f;
    for (float b = 90.5f; b <= 269.5f; b += 1.0f) {
      const float bearing = b > 180.0f ? b - 360.0f : b;
      const float miss = std::fabs(WheelAngleFor(bearing, true) - wheels);
      if (miss < best) {
        best = miss;
        s = bearing;
      }
    }
  }
  return Quaternion::AngleAxis(s, Vector3::up()) * forward;
}

// Drives to a world point.
Routine AutoplayBot::DriveTo(Vector3 point, float radius, bool slow) {
  DriveGoal goal;
  goal.towards = point;
  goal.radius = radius;
  co_await Drive(goal, slow);
}

// Lowers the hook onto what lies under the claw and waits for the lift.
Routine AutoplayBot::Grab() {
  for (float t = 0; t < 3 && !Usable(ui_names::kGrabButton); t += Time::deltaTime()) co_await NextFrame{};
  co_await Tap(ui_names::kGrabButton);
  co_await WaitSeconds{0.3f};
  while (Live(TruckController::Instance) && Routines::IsRunning(TruckController::Instance.Get()->pickUpCoroutine))
    co_await NextFrame{};
}

// Opens the claw once the load has stopped swinging (or after 4 s).
Routine AutoplayBot::Drop() {
  for (float t = 0; t < 4 && HookSwinging(); t += Time::deltaTime()) co_await NextFrame{};
  for (float t = 0; t < 3 && !Usable(ui_names::kDropButton); t += Time::deltaTime()) co_await NextFrame{};
  co_await Tap(ui_names::kDropButton);
  co_await WaitSeconds{1.2f};
}

void AutoplayBot::OnFirstFrame() { StartRoutine(Play()); }

Routine AutoplayBot::Play() {
  for (;;) {
    // (Plain frame loops: waits holding a callable are avoided here.)
    while (!Live(GameManager::Instance) || !Live(TruckController::Instance)) co_await NextFrame{};
    Ref<GameManager> level = Live(GameManager::Instance);
    auto won = std::make_shared<bool>(false);
    level.Get()->OnLevelComplete.Add([won](bool win) { *won = win; });
    levelStartFrame_ = static_cast<int>(Time::frameCount());
    const int scene = SceneLoader::ActiveScene().buildIndex;
    const int number = Live(LevelManager::Instance) ? LevelManager::Instance.Get()->CurrentLevel() : scene - 1;
    // A player's level (from the editor, "My levels" or a code) is named by
    // its title.
    const bool playerLevel = scene == content::kPlayerLevelScene;
    const std::string name = playerLevel && content::BuiltLevel() ? "\"" + content::BuiltLevel()->title + "\""
                                                                  : "level " + std::to_string(number);
    Log::Line("autoplay: " + name + " started");

    auto over = [level] { return !level.Get() || level.Get()->gameOverInvoked; };
    // The plan comes from the level as its file describes it; it runs as a
    // routine of its own, which this one waits for.
    why_.clear();
    const content::Level* built = content::BuiltLevel();
    RoutineHandle plan;
    if (built && ((scene >= 2 && scene <= content::RegisteredLevelCount() + 1) || playerLevel))
      plan = StartRoutine(PlayLevel(std::make_shared<const content::Level>(*built)));
    else
      why_ = "the scene is no level of the pack";
    while (Routines::IsRunning(plan)) co_await NextFrame{};
    // Give the objective its time to call the win (the parking hold, a gem
    // still falling).
    for (float t = 0; t < 6 && !over(); t += Time::deltaTime()) co_await NextFrame{};
    Up();
    const int frames = static_cast<int>(Time::frameCount()) - levelStartFrame_;
    if (!*won) {
      const bool lost = level.Get() && level.Get()->gameOverInvoked;
      // ("lost" alone: the level's loss says what lost it, as the run's
      // line does.)
      lastOutcome_ = {false, frames, lost ? "lost" : why_.empty() ? "the plan ended without a win" : why_};
      ++outcomes_;
      std::string line = lastOutcome_.why;
      if (lost && !level.Get()->lossReason.empty()) line += " (" + level.Get()->lossReason + ")";
      Log::Line("autoplay: " + name + " not won (" + line + "); the bot stops here");
      while (level.Get()) co_await NextFrame{};
      continue;
    }
    if (!playerLevel && number > 0 && number < kMaxLevels) wonAtFrame[number] = frames;
    lastOutcome_ = {true, frames, ""};
    ++outcomes_;
    Log::Line("autoplay: " + name + " won after " + std::to_string(frames) + " frames");

    // The win panel: press its button once it can be pressed, then watch
    // every frame for the level to go, so that the next one is seen on its
    // first frame (not up to a wait later): each level then plays the same
    // after any other as from a fresh start.
    while (level.Get()) {
      if (Usable(winButton)) co_await Tap(winButton);
      co_await NextFrame{};
    }
  }
}

namespace {
// The live object of a level's item or volume, by its name.
SceneObject* Named(const std::string& name) { return SceneObject::Find(name); }

bool LevelOver() {
  GameManager* gm = Live(GameManager::Instance);
  return !gm || gm->gameOverInvoked;
}

// Whether the claw holds an item: welded to the hook, or (the physical grab
// style) closed round it, the item hanging just below the hook.
bool Holding(const TruckController& tc, const SceneObject* item) {
  if (!item) return false;
  if (tc.grabbedObject.Get()) return tc.grabbedObject.Get() == item;
  const Rigidbody* hook = tc.mainHookRb.Get();
  return tc.isGrabbing && hook && (item->transform()->position() - hook->transform->position()).magnitude() < 1.6f;
}

// The bridge's slot a block lies snapped in (on the "Ground" layer).
bool Placed(const SceneObject* block) { return block && block->layer == LayerMask::NameToLayer("Ground"); }
}  // namespace

// The level from its file: the walkthrough's steps first where it has one,
// then the objective's plan.
Routine AutoplayBot::PlayLevel(std::shared_ptr<const content::Level> level) {
  level_ = level;
  const content::LevelObjective& o = level->objective;
  if (level->walkthrough == "drive") co_await WaitSeconds{1.5f};  // the stick comes mid-screen after 1 s
  if (level->walkthrough == "crane") {
    co_await CraneWalkthrough(level);
    if (LevelOver()) co_return;
  } else {
    co_await WaitSeconds{1.0f};
  }
  // Goal by goal, in the file's order; the bay or the finish, which opens
  // once the others are met, last.
  const std::vector<const content::LevelObjective*> goals = content::GoalsOf(o);
  const content::LevelObjective* closing = nullptr;
  for (const content::LevelObjective* g : goals) {
    if (LevelOver() || !why_.empty()) co_return;
    if (g->kind == "park" || g->kind == "finish") {
      closing = g;
      continue;
    }
    if (g->kind == "cart") co_await Carry(level, g, 1.2f);
    if (g->kind == "container") co_await Carry(level, g, 1.6f);
    if (g->kind == "hoop") co_await Hoop(level, g);
    if (g->kind == "bridge") co_await FillBridge(level, g);
    if (g->kind == "screws") co_await PullScrews(level, g);
    if (g->finish) closing = g;
  }
  // A bay or finish over a bridge: the bridge crossed first, straight.
  if (closing && !LevelOver() && why_.empty())
    for (const content::LevelObjective* g : goals)
      if (g->kind == "bridge")
        co_await CrossBridge(level, g, closing->finish ? closing->finish->at : closing->place.at,
                             closing->kind == "park");
  if (closing && closing->kind == "park" && !LevelOver() && why_.empty()) co_await Park(level, closing);
  if (closing && closing->finish && !LevelOver() && why_.empty()) {
    SceneObject* finish = Named("FinishZone");
    if (!finish) {
      why_ = "no finish to drive to";
      co_return;
    }
    co_await DriveTo(finish->transform()->position(), 0.5f, false);
  }
}

Routine AutoplayBot::CrossBridge(std::shared_ptr<const content::Level> level, const content::LevelObjective* bridge,
                                 Vector3 beyond, bool toBay) {
  Transform* truck = TruckTransform();
  if (!truck || bridge->slots.empty()) co_return;
  const Quaternion turn = Quaternion::Euler(bridge->place.rotation);
  const Quaternion back = Quaternion::Inverse(turn);
  const Vector3 at = bridge->place.at;
  const float side = (back * (truck->position() - at)).z >= 0 ? 1.0f : -1.0f;
  // Nothing to cross when the truck is over already, or where it goes is
  // on its own side.
  if ((back * (beyond - at)).z * side >= 0) co_return;
  // The blocks' width across the bridge, and what the slots cover.
  float width = 2.4f;
  for (const content::LevelItem& i : level->items)
    if (i.kind == "block") width = i.size.x;
  std::vector<std::pair<float, float>> covered;
  for (const Vector3& s : bridge->slots) covered.push_back({s.x - width * 0.5f, s.x + width * 0.5f});
  // Blocks that meet or overlap leave no seam: the drive beyond crosses as
  // it plans, but for a bay (the truck must arrive turned its way, and a
  // way that turns round on the near bank and threads the bridge too is
  // long to find), where the crossing comes first.
  std::sort(covered.begin(), covered.end());
  bool seams = false;
  for (size_t k = 1; k < covered.size(); ++k) seams = seams || covered[k].first > covered[k - 1].second + 0.01f;
  if (!seams && !toBay) co_return;
  // How far a wheel at x is from the nearest place the bridge does not
  // carry it (a seam, a side).
  auto carried = [&covered](float x) {
    float best = -1;
    for (const auto& [a, b] : covered)
      if (x >= a && x <= b) {
        float room = std::min(x - a, b - x);
        // A neighbour that meets or overlaps this block carries on past its end.
        for (const auto& [c, d] : covered) {
          if (c < a && d >= a) room = std::max(room, std::min(x - c, b - x));
          if (d > b && c <= b) room = std::max(room, std::min(x - a, d - x));
        }
        best = std::max(best, room);
      }
    return best;
  };
  // The wheels sit a metre either side of the truck's middle line.
  float line = 0, margin = -1;
  for (float c = -6; c <= 6.001f; c += 0.05f) {
    const float m = std::min(carried(c - 1.0f), carried(c + 1.0f));
    if (m > margin + 1e-3f || (std::fabs(m - margin) <= 1e-3f && std::fabs(c) < std::fabs(line))) margin = m, line = c;
  }
  if (margin < 0.1f) co_return;  // nowhere better than any other: across as planned
  const float half = bridge->gap * 0.5f;
  const Vector3 across = turn * Vector3(0, 0, -side);
  DriveGoal lineUp;
  lineUp.towards = at + turn * Vector3(line, 0, side * (half + 5.0f));
  lineUp.radius = 0.6f;
  lineUp.yaw = std::atan2(across.x, across.z) * Scalar::Rad2Deg;
  lineUp.yawSlack = 6.0f;
  lineUp.eitherWay = true;
  Trace("line up to cross the bridge " + std::to_string(line) + " m off its middle (" + std::to_string(margin) +
        " m from a seam or a side)");
  // Where the truck came to rest is the line it crosses on, once each
  // wheel is far enough from a seam there; else back a little and again.
  for (int attempt = 0; attempt < 3 && !LevelOver(); ++attempt) {
    co_await Drive(lineUp, true);
    if (LevelOver() || !(truck = TruckTransform())) co_return;
    const float now = (back * (truck->position() - at)).x;
    if (std::min(carried(now - 1.0f), carried(now + 1.0f)) >= 0.45f) {
      line = now;
      break;
    }
    Trace("came to rest " + std::to_string(now) + " m off the bridge's middle; lining up again");
    co_await DriveTo(at + turn * Vector3(line, 0, side * (half + 9.0f)), 1.0f, true);
  }
  if (LevelOver()) co_return;
  // Across with the stick held towards a point far along the line (as a
  // player holds it), forwards or backing as the truck stands: a way
  // planned from a pose a few degrees off curves, and a truck backing
  // round a curve weaves.
  const Vector3 far = at + turn * Vector3(line, 0, -side * (half + 5.5f));
  for (float t = 0; t < 20 && !LevelOver(); t += Time::deltaTime()) {
    if (!(truck = TruckTransform())) break;
    const float along = (back * (truck->position() - at)).z;
    if ((along - (back * (far - at)).z) * side <= 0) break;
    // (A point on the line 6 m on: the truck comes onto the line as it goes.)
    Steer(at + turn * Vector3(line, 0, along - side * 6.0f) - truck->position());
    co_await NextFrame{};
  }
  co_await Stop();
}

// Brings the claw within reach of a point: the boom alone where it can
// (lowered to reach further, raised to reach nearer); else the truck, the
// boom raised clear of the ground first, driven (as the yard's map plans
// it) to a pose from which the crane reaches the point at a middling reach
// with the point beside or behind it; then the boom again; twice more if
// that does not do it. reached_ tells; why_ says what could not be reached.
Routine AutoplayBot::GetInReach(Vector3 point, std::string what, std::optional<float> loadAbove) {
  // Within reach, and (for a load over a rim) high enough there.
  auto there = [point, loadAbove] {
    if (!ComfortablyInReach(point)) return false;
    if (!loadAbove) return true;
    Transform* truck = TruckTransform();
    const Vector3 p = truck->InverseTransformPoint(point);
    const float radius = Span(p.x, p.z - content::kCraneGeometry.turntableZ);
    return HighestLoad(truck->position().y - 0.3f, radius) >= *loadAbove;
  };
  reached_ = there();
  if (reached_) co_return;
  co_await BendToReach(point);
  reached_ = there();
  if (reached_) co_return;
  if (!TruckTransform() || !level_) co_return;
  co_await Bend(content::kCraneGeometry.boomStoredValue);
  for (int attempt = 0; attempt < 3 && !reached_ && !LevelOver(); ++attempt) {
    DriveGoal goal;
    goal.towards = point;
    goal.reachFor = point;
    goal.loadAbove = loadAbove;
    co_await Drive(goal, true);
    // Rolled to a stop.
    for (float t = 0; t < 3 && TruckSpeed() > 0.05f; t += Time::deltaTime()) co_await NextFrame{};
    co_await WaitSeconds{0.5f};
    if (!InReach(point)) co_await BendToReach(point);
    reached_ = InReach(point) && (!loadAbove || there());
  }
  if (!reached_) why_ = "could not reach " + what;
}

// The boom's value that puts the claw over a point with the reach at
// `reachShare` of its travel, where some pitch does (at most 42 degrees);
// below 0 where none does.
static float BendFor(const Vector3& point, float reachShare) {
  const content::CraneGeometry& crane = content::kCraneGeometry;
  Transform* truck = TruckTransform();
  if (!truck) return -1;
  const Vector3 local = truck->InverseTransformPoint(point);
  const float dz = local.z - crane.turntableZ;
  const float radius = std::sqrt(local.x * local.x + dz * dz);
  const float highest = 0.7f;
  if (radius > crane.TipDistance(1) ||
      radius < crane.TipDistance(0) * std::cos(crane.PitchAt(highest) * Scalar::Deg2Rad))
    return -1;  // no pitch of the boom does it
  const float tip = crane.TipDistance(reachShare);
  const float pitch = radius >= tip ? 0.0f : std::acos(radius / tip) * Scalar::Rad2Deg;
  return std::clamp(pitch / crane.boomMaxPitch, 0.0f, highest);
}

// The boom's pitch that puts the claw over a point with the reach near the
// middle of its travel, where some pitch does (at most 42 degrees).
Routine AutoplayBot::BendToReach(Vector3 point, float reachShare) {
  const float bend = BendFor(point, reachShare);
  if (bend >= 0) co_await Bend(bend);
}

// Lifts an item: the claw over it, lowered and closed, and the lift waited
// for; tried again while the claw comes up empty. held_ tells.
Routine AutoplayBot::PickUp(std::string name) {
  Trace("pick up " + name);
  held_ = false;
  for (int attempt = 0; attempt < 3 && !LevelOver(); ++attempt) {
    SceneObject* item = Named(name);
    if (!item) {
      why_ = "could not find " + name;
      co_return;
    }
    const Vector3 at = item->transform()->position();
    Trace("  " + name + " lies at " + At(at));
    co_await GetInReach(at, name);
    if (!reached_) co_return;
    co_await Aim(item->transform()->position());
    if (TruckController* t = Live(TruckController::Instance); t && t->mainHookRb.Get() && TruckTransform())
      Trace("  the hook hangs at " + At(t->mainHookRb.Get()->transform->position()) + " over " +
            At(item->transform()->position()) + ", bend " + std::to_string(BendValue(*t)) + " reach " +
            std::to_string(ReachValue(*t)) + ", the truck at " + At(TruckTransform()->position()) + " yaw " +
            std::to_string(static_cast<int>(TruckPose().yaw)));
    co_await Grab();
    TruckController* tc = Live(TruckController::Instance);
    if (!tc) co_return;
    if (Holding(*tc, Named(name))) {
      held_ = true;
      co_return;
    }
    if (tc->isGrabbing) co_await Drop();  // open the empty claw again
  }
  if (!held_ && why_.empty()) why_ = "could not grab " + name;
}

// Sets what the claw holds down over a point (brought within reach first).
Routine AutoplayBot::PutDown(Vector3 at, std::string what) {
  Trace("put down over " + what + " " + At(at));
  co_await GetInReach(at, what);
  if (!reached_) co_return;
  // The load carried over the target's walls: the boom as high as still
  // reaches it.
  TruckController* tc = Live(TruckController::Instance);
  const float high = std::min(0.5f, BendFor(at, 0.85f));
  if (tc && high > BendValue(*tc) + 0.02f) co_await Bend(high);
  co_await Aim(at);
  if (TruckController* t = Live(TruckController::Instance); t && t->mainHookRb.Get())
    Trace("  the hook hangs at " + At(t->mainHookRb.Get()->transform->position()) + " over " + At(at) + ", bend " +
          std::to_string(BendValue(*t)) + " reach " + std::to_string(ReachValue(*t)));
  // The load let swing to rest over the target first (four seconds at
  // most), as a careful player waits: let go mid-swing, it lands on a wall.
  for (float t = 0, still = 0; t < 4 && still < 0.3f; t += Time::deltaTime()) {
    TruckController* c = Live(TruckController::Instance);
    Rigidbody* hook = c ? c->mainHookRb.Get() : nullptr;
    if (!hook) break;
    Vector3 v = hook->velocity();
    v.y = 0;
    still = v.magnitude() < 0.25f ? still + Time::deltaTime() : 0;
    co_await NextFrame{};
  }
  co_await Drop();
}

// The bay: to its mouth, lined up with it, then into its middle, slowing
// down as the truck comes near; then it stops inside and waits out the
// parking hold.
Routine AutoplayBot::Park(std::shared_ptr<const content::Level> /*holds goal*/, const content::LevelObjective* goal) {
  const content::LevelObjective& o = *goal;
  const Quaternion turn = Quaternion::Euler(o.place.rotation);
  DriveGoal mouth;
  mouth.towards = o.place.at + turn * Vector3(0, 0, -(o.size.z * 0.5f + 3.5f));
  mouth.radius = 1.2f;
  mouth.yaw = o.place.rotation.y;
  mouth.yawSlack = 10.0f;
  DriveGoal bay = mouth;
  bay.towards = o.place.at;
  bay.radius = 0.8f;
  // In through the mouth; a truck that came to rest across a line goes
  // out to the mouth and in again (three tries).
  const std::string name = content::PlaceNameOf(o);
  for (int attempt = 0; attempt < 3 && !LevelOver(); ++attempt) {
    co_await Drive(mouth, false);
    if (LevelOver()) co_return;
    co_await Drive(bay, true);
    SceneObject* place = Named(name);
    ParkingTrigger* trigger = place ? place->GetComponent<ParkingTrigger>() : nullptr;
    if (!trigger ||
        (trigger->triggeredItems >= static_cast<int>(trigger->detectors.size()) && trigger->linesTouched <= 0))
      co_return;
    Trace("not inside the bay's lines; out and in again");
  }
}

// The items a counting goal takes, in the file's order: those it names, or
// every item of its kind.
static std::vector<std::string> Wanted(const content::Level& level, const content::LevelObjective& goal) {
  if (!goal.wants.empty()) return goal.wants;
  std::vector<std::string> names;
  for (const content::LevelItem& item : level.items)
    if (item.kind == content::GoalItemKind(goal.kind)) names.push_back(item.name);
  return names;
}

// The items the goal takes that do not lie in its target yet (within
// `inside` of its middle), each carried from where it stands now into the
// target, until as many as the goal counts lie in it.
Routine AutoplayBot::Carry(std::shared_ptr<const content::Level> level, const content::LevelObjective* goal,
                           float inside) {
  const std::string target = content::PlaceNameOf(*goal);
  SceneObject* place = Named(target);
  if (!place) {
    why_ = "no " + target + " to carry to";
    co_return;
  }
  const Vector3 into = place->transform()->position();
  auto in = [into, inside](const SceneObject* item) {
    Vector3 d = item->transform()->position() - into;
    d.y = 0;
    return d.magnitude() <= inside;
  };
  const std::vector<std::string> wanted = Wanted(*level, *goal);
  const int items = static_cast<int>(wanted.size());
  for (int attempt = 0; attempt < 2 * items && !LevelOver(); ++attempt) {
    std::string pick;
    int done = 0;
    for (const std::string& name : wanted)
      if (SceneObject* go = Named(name)) {
        if (in(go))
          ++done;
        else if (pick.empty())
          pick = name;
      }
    if (done >= goal->count || pick.empty()) co_return;
    co_await PickUp(pick);
    if (!held_) {
      if (!reached_) co_return;
      continue;
    }
    co_await PutDown(into, target);
    if (!reached_) co_return;
    co_await WaitSeconds{0.3f};
  }
}

// The ball: the claw closed round it with the boom a little raised, then
// raised well above the rim, over the hoop; the swing let die down; dropped;
// again until it has gone through.
Routine AutoplayBot::Hoop(std::shared_ptr<const content::Level> level, const content::LevelObjective* goal) {
  std::string ball;
  for (const content::LevelItem& item : level->items)
    if (item.kind == "ball") ball = item.name;
  SceneObject* net = Named(content::PlaceNameOf(*goal));
  if (!net) {
    why_ = "no hoop";
    co_return;
  }
  Ref<Component> scoring = net->GetComponent<BasketballNetTrigger>();
  auto scored = [scoring] {
    GoalSet* set = Live(GoalSet::Instance);
    return set && scoring.Get() && set->Met(scoring.Get());
  };
  for (int attempt = 0; attempt < 4 && !LevelOver() && !scored(); ++attempt) {
    co_await Bend(0.3f);
    co_await PickUp(ball);
    if (!held_) co_return;
    co_await Bend(0.6f);
    const Vector3 hoop = net->transform()->position();
    // The ball's bottom over the rim, with room.
    const float over = hoop.y + 0.35f;
    co_await GetInReach(hoop, "the hoop", over);
    if (!reached_) co_return;
    // High rims: the boom as high as still reaches the hoop.
    if (over > 3.0f) {
      const float high = BendFor(hoop, 0.95f);
      if (TruckController* tc = Live(TruckController::Instance); tc && high > BendValue(*tc)) co_await Bend(high);
    }
    co_await Aim(hoop);
    co_await WaitSeconds{1.5f};
    co_await Drop();
    co_await WaitSeconds{2.0f};
  }
}

// A block into each slot of the gap, the middle ones first (while nothing
// stands beside them), each with the loose block lying turned for it (the
// hook turns with the crane, so a block swung from where it lies arrives
// turned by the crane's swing); four rounds for a block that missed.
Routine AutoplayBot::FillBridge(std::shared_ptr<const content::Level> level, const content::LevelObjective* goal) {
  const content::LevelObjective& o = *goal;
  std::vector<std::string> blocks;
  for (const content::LevelItem& item : level->items)
    if (item.kind == "block") blocks.push_back(item.name);
  std::vector<int> order(o.slots.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return Vector3(o.slots[a].x, 0, o.slots[a].z).magnitude() < Vector3(o.slots[b].x, 0, o.slots[b].z).magnitude();
  });
  auto placed = [blocks] {
    int n = 0;
    for (const std::string& b : blocks) n += Placed(Named(b)) ? 1 : 0;
    return n;
  };
  const int slots = static_cast<int>(o.slots.size());
  for (int round = 0; round < 4 && placed() < slots && !LevelOver(); ++round) {
    for (int k : order) {
      SceneObject* slot = Named("Slot" + std::to_string(k + 1));
      if (!slot) {
        why_ = "no Slot" + std::to_string(k + 1);
        co_return;
      }
      const Vector3 into = slot->transform()->position();
      bool filled = false;  // a snapped block already sits in this slot
      for (const std::string& b : blocks)
        if (SceneObject* block = Named(b); Placed(block)) {
          Vector3 d = block->transform()->position() - into;
          d.y = 0;
          if (d.magnitude() < 0.6f) filled = true;
        }
      if (filled) continue;
      for (int attempt = 0; attempt < 3 && !LevelOver(); ++attempt) {
        // The loose block turned nearest to how it must arrive.
        Transform* truck = TruckTransform();
        if (!truck) co_return;
        const content::CraneGeometry& crane = content::kCraneGeometry;
        const float slotYaw = slot->transform()->eulerAngles().y;
        const float yawToSlot = crane.YawTo(truck->InverseTransformPoint(into));
        std::string pick;
        float best = 1e9f;
        for (const std::string& b : blocks) {
          SceneObject* block = Named(b);
          if (!block || Placed(block)) continue;
          const Vector3 at = block->transform()->position();
          const float arrives =
              block->transform()->eulerAngles().y + yawToSlot - crane.YawTo(truck->InverseTransformPoint(at));
          float off = std::fabs(Wrap180(arrives - slotYaw));
          off = std::min(off, 180.0f - off);  // a block is the same turned half round
          if (off < best - 0.5f) {
            best = off;
            pick = b;
          }
        }
        if (pick.empty()) break;
        co_await PickUp(pick);
        if (!held_) {
          if (!reached_) co_return;
          continue;
        }
        // Carried high: a block is big, and swung low it would sweep the
        // blocks still lying on the bank out of their places.
        co_await Bend(0.55f);
        co_await PutDown(into, "Slot" + std::to_string(k + 1));
        if (!reached_) co_return;
        co_await WaitSeconds{1.0f};
        break;
      }
    }
    // A block still falling into its slot snaps a moment later.
    for (float t = 0; t < 4 && placed() < slots; t += Time::deltaTime()) co_await NextFrame{};
  }
  // Crossing a half-built bridge would end in the river.
  if (placed() < slots && why_.empty()) why_ = "could not fill every slot of the bridge";
}

// Each screw out of its seat and set down beside the truck, on the screw's
// side, well away from the seat; then the gate is given time to fall.
Routine AutoplayBot::PullScrews(std::shared_ptr<const content::Level> /*holds goal*/,
                                const content::LevelObjective* goal) {
  for (const std::string& name : goal->screws) {
    if (LevelOver()) co_return;
    co_await PickUp(name);
    if (!held_) co_return;
    Transform* truck = TruckTransform();
    SceneObject* screw = Named(name);
    if (!truck || !screw) co_return;
    const Vector3 local = truck->InverseTransformPoint(screw->transform()->position());
    const Vector3 aside = truck->TransformPoint(Vector3(local.x < 0 ? -4.5f : 4.5f, 0, -2.5f));
    co_await Aim(aside);
    co_await Drop();
  }
  // The gate is let go a while after the last screw is out.
  co_await WaitSeconds{goal->time + 2.0f};
}

// Through the crane walkthrough: turn the base, lower the boom, push the
// reach out (each until the walkthrough takes the pose the level gives it),
// grab the item below the claw, touch the screen, swing the crane towards
// the target until the drop button can be pressed, and drop.
Routine AutoplayBot::CraneWalkthrough(std::shared_ptr<const content::Level> level) {
  TruckController* truck = Live(TruckController::Instance);
  UIManager* ui = Live(UIManager::Instance);
  if (!truck || !ui) co_return;
  Ref<TruckController> truckRef = truck;
  const content::CranePose pose = content::CranePoseOf(level->cranePose);

  co_await WaitSeconds{1.6f};
  // Base: towards the pose, until within 2 degrees of it (the walkthrough
  // takes it from 5).
  // (Each step is named before it is awaited: its condition must not be a
  // temporary of the co_await.)
  const float turn = Wrap180(level->cranePose.yaw - BaseYaw(truck)) >= 0 ? 190.0f : -190.0f;
  Routine base = Hold(ui_names::kRotatingWheel, {turn, 0}, 10, [truckRef, pose] {
    TruckController* t = truckRef.Get();
    return !t || TargetAngle(t->baseJoint.joint.Get(), pose.baseEuler) < 2.0f;
  });
  co_await std::move(base);
  co_await WaitSeconds{0.8f};
  const float bendBy = level->cranePose.bend < BendValue(*truck) ? -140.0f : 140.0f;
  Routine bend = Hold(ui_names::kBoomSlider, {0, bendBy}, 10, [truckRef, pose] {
    TruckController* t = truckRef.Get();
    return !t || TargetAngle(t->bendingJoint.joint.Get(), pose.bendEuler) < 2.0f;
  });
  co_await std::move(bend);
  co_await WaitSeconds{0.8f};
  const float reachBy = level->cranePose.reach < ReachValue(*truck) ? -140.0f : 140.0f;
  Routine reach = Hold(ui_names::kReachSlider, {0, reachBy}, 10, [truckRef, pose] {
    TruckController* t = truckRef.Get();
    ConfigurableJoint* j = t ? t->reachJoint.joint.Get() : nullptr;
    return !j || (j->targetPosition - pose.reachPosition).magnitude() < 0.02f;
  });
  co_await std::move(reach);
  co_await WaitSeconds{0.8f};

  // Grab, once the button can be pressed; wait for the lift to finish.
  for (float t = 0; t < 5 && !Usable(ui_names::kGrabButton); t += Time::deltaTime()) co_await NextFrame{};
  co_await Tap(ui_names::kGrabButton);
  co_await WaitSeconds{0.3f};
  while (truckRef.Get() && Routines::IsRunning(truckRef.Get()->pickUpCoroutine)) co_await NextFrame{};
  if (!truckRef.Get() || !truckRef.Get()->grabbedObject.Get()) {
    why_ = "could not grab the walkthrough's item";
    co_return;
  }

  // The walkthrough asks for a touch anywhere before the drive.
  co_await WaitSeconds{0.5f};
  {
    const Vector2 sky(Screen::width() * 0.5f, Screen::height() * 0.62f);
    Down(sky);
    co_await NextFrame{};
    Up();
    co_await NextFrame{};
  }
  co_await WaitSeconds{0.5f};

  // Swing over the target until the drop zone is below the claw.
  SceneObject* target = nullptr;
  for (const char* name : {"Cart", "Container", "BasketballNet"})
    if (!target) target = Named(name);
  float swing = -190.0f;
  if (target && TruckTransform()) {
    float yaw = 0, reachValue = 0;
    CraneAim(target->transform()->position(), yaw, reachValue);
    swing = Wrap180(yaw - BaseYaw(truckRef.Get())) >= 0 ? 190.0f : -190.0f;
  }
  Routine over = Hold(ui_names::kRotatingWheel, {swing, 0}, 12, [truckRef] {
    TruckController* t = truckRef.Get();
    return !t || t->canDrop;
  });
  co_await std::move(over);
  for (float t = 0; t < 5 && !Usable(ui_names::kDropButton); t += Time::deltaTime()) co_await NextFrame{};
  co_await Tap(ui_names::kDropButton);
}

namespace content {
AutoplayBot* StartAutoplay() {
  SceneObject* go = SceneObject::Create("AutoplayBot");
  Object::KeepAcrossLoads(go);
  return go->AddComponent<AutoplayBot>();
}
}  // namespace content
