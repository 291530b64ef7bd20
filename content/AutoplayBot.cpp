#include "content/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/CraneGeometry.h"
#include "content/LevelEditorScene.h"
#include "content/LevelFile.h"
#include "content/LevelScenes.h"
#include "content/UINames.h"
#include "game/crane/TruckController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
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
constexpr int kFinger = 1;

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

// Drives with the thumb-stick towards a world point until within `radius`;
// with `slow`, lets the truck roll whenever it is faster than its distance
// allows, so it stops near the point.
Routine AutoplayBot::DriveTo(Vector3 point, float radius, bool slow, std::optional<Vector3> reachFor) {
  for (float t = 0; t < 30; t += Time::deltaTime()) {
    Transform* truck = TruckTransform();
    Camera* cam = Camera::main();
    GameManager* gm = Live(GameManager::Instance);
    if (!truck || !cam || !gm || gm->gameOverInvoked) break;
    Vector3 to = point - truck->position();
    to.y = 0;
    const float dist = to.magnitude();
    if (dist < radius) break;
    // On the way to reach a point: there once the claw reaches it.
    if (reachFor && InReach(*reachFor)) break;
    float speed = 0;
    if (CarController* car = truck->sceneObject->GetComponent<CarController>()) speed = std::fabs(car->currentCarSpeed);
    if (slow && speed > std::max(1.2f, dist * 0.7f)) {
      Up();
    } else {
      const Vector3 d = Flat(to);
      const Vector2 stick(Vector3::Dot(d, Flat(cam->transform->right())),
                          Vector3::Dot(d, Flat(cam->transform->forward())));
      const Vector2 at = CentreOf(ui_names::kJoystickBackground) + stick.normalized() * (120.0f * PixelScale());
      if (!fingerDown_)
        Down(at);
      else
        Move(at);
    }
    co_await NextFrame{};
  }
  Up();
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
      lastOutcome_ = {false, frames, lost ? "lost" : why_.empty() ? "the plan ended without a win" : why_};
      ++outcomes_;
      Log::Line("autoplay: " + name + " not won (" + lastOutcome_.why + "); the bot stops here");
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

// Whether the truck may stand at a point: well inside the play area (4 m
// from its edges) and 3.5 m clear of every pit and river.
bool SafeForTruck(const content::Level& level, const Vector3& p) {
  const Vector2 half = level.playAreaSize * 0.5f;
  if (std::fabs(p.x - level.playAreaAt.x) > half.x - 4 || std::fabs(p.z - level.playAreaAt.z) > half.y - 4)
    return false;
  for (const content::LevelPiece& piece : level.yard) {
    if (piece.kind != "pit" && piece.kind != "river") continue;
    const Vector3 local = Quaternion::Inverse(Quaternion::Euler(piece.pose.rotation)) * (p - piece.pose.at);
    if (std::fabs(local.x) < piece.size.x * 0.5f + 3.5f && std::fabs(local.z) < piece.size.z * 0.5f + 3.5f)
      return false;
  }
  return true;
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
  if (o.kind == "park") co_await Park(level);
  if (o.kind == "cart") co_await Carry(level, "gem", "Cart", 1.2f);
  if (o.kind == "container") co_await Carry(level, "barrel", "Container", 1.6f);
  if (o.kind == "hoop") co_await Hoop(level);
  if (o.kind == "bridge") co_await FillBridge(level);
  if (o.kind == "screws") co_await PullScrews(level);
  if (o.finish && !LevelOver() && why_.empty()) {
    SceneObject* finish = Named("FinishZone");
    if (!finish) {
      why_ = "no finish to drive to";
      co_return;
    }
    co_await DriveTo(finish->transform()->position(), 0.5f, false);
  }
}

// Brings the claw within reach of a point: the boom alone where it can
// (lowered to reach further, raised to reach nearer); else the truck, the
// boom raised clear of the ground first, driven to the nearest spot 4.2 m
// from the point that lies well inside the play area and away from every
// pit and river, along a way that keeps away from them too, and then the
// boom again. reached_ tells; why_ says what could not be reached.
Routine AutoplayBot::GetInReach(Vector3 point, std::string what) {
  reached_ = InReach(point);
  if (reached_) co_return;
  co_await BendToReach(point);
  reached_ = InReach(point);
  if (reached_) co_return;
  Transform* truck = TruckTransform();
  if (!truck || !level_) co_return;
  co_await Bend(content::kCraneGeometry.boomStoredValue);
  const Vector3 from = truck->position();
  std::optional<Vector3> best;
  float bestCost = 0;
  for (int k = 0; k < 24; ++k) {
    const float a = 15.0f * k * Scalar::Deg2Rad;
    const Vector3 spot = point + Vector3(std::cos(a), 0, std::sin(a)) * 4.2f;
    bool safe = SafeForTruck(*level_, spot);
    for (float t = 0.1f; safe && t < 1.0f; t += 0.1f) safe = SafeForTruck(*level_, from + (spot - from) * t);
    // The nearest, ahead of the truck rather than behind it (no circling
    // round a spot beside it), and one it arrives at with the point beside
    // or behind it, where the crane works, rather than ahead past the cab.
    const Vector3 to = spot - from;
    const float ahead = std::max(0.0f, Vector3::Dot(Flat(to), Flat(point - spot)));
    const float cost = to.magnitude() * (2.0f - Vector3::Dot(Flat(to), Flat(truck->forward()))) * (1.0f + 2.0f * ahead);
    if (safe && (!best || cost < bestCost)) {
      best = spot;
      bestCost = cost;
    }
  }
  if (best) {
    co_await DriveTo(*best, 0.6f, true, point);
    // Rolled to a stop.
    for (float t = 0; t < 3 && TruckSpeed() > 0.05f; t += Time::deltaTime()) co_await NextFrame{};
    co_await WaitSeconds{0.5f};
    if (!InReach(point)) co_await BendToReach(point);
    reached_ = InReach(point);
  }
  if (!reached_) why_ = "could not reach " + what;
}

// The boom's pitch that puts the claw over a point with the reach near the
// middle of its travel, where some pitch does (at most 42 degrees).
Routine AutoplayBot::BendToReach(Vector3 point) {
  const content::CraneGeometry& crane = content::kCraneGeometry;
  Transform* truck = TruckTransform();
  if (!truck) co_return;
  const Vector3 local = truck->InverseTransformPoint(point);
  const float dz = local.z - crane.turntableZ;
  const float radius = std::sqrt(local.x * local.x + dz * dz);
  const float highest = 0.7f;
  if (radius > crane.TipDistance(1) ||
      radius < crane.TipDistance(0) * std::cos(crane.PitchAt(highest) * Scalar::Deg2Rad))
    co_return;  // no pitch of the boom does it
  const float tip = crane.TipDistance(0.5f);
  const float pitch = radius >= tip ? 0.0f : std::acos(radius / tip) * Scalar::Rad2Deg;
  co_await Bend(std::clamp(pitch / crane.boomMaxPitch, 0.0f, highest));
}

// Lifts an item: the claw over it, lowered and closed, and the lift waited
// for; tried again while the claw comes up empty. held_ tells.
Routine AutoplayBot::PickUp(std::string name) {
  held_ = false;
  for (int attempt = 0; attempt < 3 && !LevelOver(); ++attempt) {
    SceneObject* item = Named(name);
    if (!item) {
      why_ = "could not find " + name;
      co_return;
    }
    const Vector3 at = item->transform()->position();
    co_await GetInReach(at, name);
    if (!reached_) co_return;
    co_await Aim(item->transform()->position());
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
  co_await GetInReach(at, what);
  if (!reached_) co_return;
  co_await Aim(at);
  co_await Drop();
}

// The bay: its mouth (about a truck's length before its entry line), then
// its middle, slowing down as the truck comes near; then it rolls to a stop
// inside and waits out the parking hold.
Routine AutoplayBot::Park(std::shared_ptr<const content::Level> level) {
  const content::LevelObjective& o = level->objective;
  const Quaternion turn = Quaternion::Euler(o.place.rotation);
  const Vector3 mouth = o.place.at + turn * Vector3(0, 0, -(o.size.z * 0.5f + 4.9f));
  co_await DriveTo(mouth, 3.0f, false);
  co_await DriveTo(o.place.at, 0.8f, true);
}

// Each item of a kind, in the file's order, that does not lie in the target
// yet (within `inside` of its middle), carried from where it stands now
// into the target.
Routine AutoplayBot::Carry(std::shared_ptr<const content::Level> level, std::string kind, std::string target,
                           float inside) {
  SceneObject* goal = Named(target);
  if (!goal) {
    why_ = "no " + target + " to carry to";
    co_return;
  }
  const Vector3 into = goal->transform()->position();
  auto in = [into, inside](const SceneObject* item) {
    Vector3 d = item->transform()->position() - into;
    d.y = 0;
    return d.magnitude() <= inside;
  };
  const int items = static_cast<int>(level->items.size());
  for (int attempt = 0; attempt < 2 * items && !LevelOver(); ++attempt) {
    std::string pick;
    for (const content::LevelItem& item : level->items)
      if (item.kind == kind)
        if (SceneObject* go = Named(item.name); go && !in(go)) {
          pick = item.name;
          break;
        }
    if (pick.empty()) co_return;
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
// raised well above the rim, over the hoop; the swing let die down; dropped.
Routine AutoplayBot::Hoop(std::shared_ptr<const content::Level> level) {
  std::string ball;
  for (const content::LevelItem& item : level->items)
    if (item.kind == "ball") ball = item.name;
  SceneObject* net = Named("BasketballNet");
  if (!net) {
    why_ = "no hoop";
    co_return;
  }
  for (int attempt = 0; attempt < 4 && !LevelOver(); ++attempt) {
    co_await Bend(0.3f);
    co_await PickUp(ball);
    if (!held_) co_return;
    co_await Bend(0.6f);
    const Vector3 hoop = net->transform()->position();
    co_await GetInReach(hoop, "the hoop");
    if (!reached_) co_return;
    co_await Aim(hoop);
    co_await WaitSeconds{1.5f};
    co_await Drop();
    co_await WaitSeconds{2.0f};
  }
}

// A block into each slot of the gap, the middle ones first (while nothing
// stands beside them), each with the loose block lying turned for it (the
// hook turns with the crane, so a block swung from where it lies arrives
// turned by the crane's swing); two rounds for a block that missed.
Routine AutoplayBot::FillBridge(std::shared_ptr<const content::Level> level) {
  const content::LevelObjective& o = level->objective;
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
  for (int round = 0; round < 2 && placed() < slots && !LevelOver(); ++round) {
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
Routine AutoplayBot::PullScrews(std::shared_ptr<const content::Level> level) {
  for (const std::string& name : level->objective.screws) {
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
  co_await WaitSeconds{level->objective.time + 2.0f};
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
