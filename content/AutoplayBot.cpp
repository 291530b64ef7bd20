#include "content/AutoplayBot.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <optional>
#include <string>

#include "content/CraneGeometry.h"
#include "content/LevelScenes.h"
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
    const Vector2 wheel = CentreOf("RotatingWheel");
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
    co_await SlideTo("ReachSlider", std::clamp(reach, 0.02f, 0.98f), ReachValue);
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
Routine AutoplayBot::Bend(float value) { return SlideTo("BoomSlider", value, BendValue); }

// Drives with the thumb-stick towards a world point until within `radius`;
// with `slow`, lets the truck roll whenever it is faster than its distance
// allows, so it stops near the point.
Routine AutoplayBot::DriveTo(Vector3 point, float radius, bool slow) {
  for (float t = 0; t < 30; t += Time::deltaTime()) {
    Transform* truck = TruckTransform();
    Camera* cam = Camera::main();
    GameManager* gm = Live(GameManager::Instance);
    if (!truck || !cam || !gm || gm->gameOverInvoked) break;
    Vector3 to = point - truck->position();
    to.y = 0;
    const float dist = to.magnitude();
    if (dist < radius) break;
    float speed = 0;
    if (CarController* car = truck->sceneObject->GetComponent<CarController>()) speed = std::fabs(car->currentCarSpeed);
    if (slow && speed > std::max(1.2f, dist * 0.7f)) {
      Up();
    } else {
      const Vector3 d = Flat(to);
      const Vector2 stick(Vector3::Dot(d, Flat(cam->transform->right())),
                          Vector3::Dot(d, Flat(cam->transform->forward())));
      const Vector2 at = CentreOf("JoystickBackground") + stick.normalized() * (120.0f * PixelScale());
      if (!fingerDown_) Down(at);
      else Move(at);
    }
    co_await NextFrame{};
  }
  Up();
}

// Lowers the hook onto what lies under the claw and waits for the lift.
Routine AutoplayBot::Grab() {
  for (float t = 0; t < 3 && !Usable("GrabButton"); t += Time::deltaTime()) co_await NextFrame{};
  co_await Tap("GrabButton");
  co_await WaitSeconds{0.3f};
  while (Live(TruckController::Instance) && Routines::IsRunning(TruckController::Instance.Get()->pickUpCoroutine))
    co_await NextFrame{};
}

// Opens the claw once the load has stopped swinging (or after 4 s).
Routine AutoplayBot::Drop() {
  for (float t = 0; t < 4 && HookSwinging(); t += Time::deltaTime()) co_await NextFrame{};
  for (float t = 0; t < 3 && !Usable("DropButton"); t += Time::deltaTime()) co_await NextFrame{};
  co_await Tap("DropButton");
  co_await WaitSeconds{1.2f};
}

void AutoplayBot::OnFirstFrame() { StartRoutine(Play()); }

Routine AutoplayBot::Play() {
  for (;;) {
    // (Plain frame loops: waits holding a callable are avoided here.)
    while (!Live(GameManager::Instance) || !Live(TruckController::Instance)) co_await NextFrame{};
    Ref<GameManager> level = Live(GameManager::Instance);
    const int scene = SceneLoader::ActiveScene().buildIndex;
    auto won = std::make_shared<bool>(false);
    level.Get()->OnLevelComplete.Add([won](bool win) { *won = win; });
    levelStartFrame_ = static_cast<int>(Time::frameCount());
    const int number = Live(LevelManager::Instance) ? LevelManager::Instance.Get()->CurrentLevel() : scene - 1;
    Log::Line("autoplay: level " + std::to_string(number) + " started");

    auto over = [level] { return !level.Get() || level.Get()->gameOverInvoked; };
    // Each plan runs as a routine of its own; this one waits for it.
    RoutineHandle plan;
    if (scene == 2) plan = StartRoutine(Drive1());
    if (scene == 3) plan = StartRoutine(Lift2());
    if (scene == 4) plan = StartRoutine(Barrels3());
    if (scene == 5) plan = StartRoutine(Hoops4());
    if (scene == 6) plan = StartRoutine(Bridge5());
    if (scene == 7) plan = StartRoutine(Gate6());
    while (Routines::IsRunning(plan)) co_await NextFrame{};
    // Give the objective its time to call the win (the parking hold, a gem
    // still falling).
    for (float t = 0; t < 6 && !over(); t += Time::deltaTime()) co_await NextFrame{};
    Up();
    if (!*won) {
      Log::Line("autoplay: level " + std::to_string(number) + " not won; the bot stops here");
      while (level.Get()) co_await NextFrame{};
      continue;
    }
    const int frames = static_cast<int>(Time::frameCount()) - levelStartFrame_;
    if (number > 0 && number < kMaxLevels) wonAtFrame[number] = frames;
    Log::Line("autoplay: level " + std::to_string(number) + " won after " + std::to_string(frames) + " frames");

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

// Level 1: drive into the bay along two waypoints (the bay's mouth, then
// its middle), slowing down as the truck comes near, then let it roll to a
// stop inside.
Routine AutoplayBot::Drive1() {
  co_await WaitSeconds{1.5f};  // the walkthrough puts the stick in the middle after 1 s
  const Vector3 waypoints[] = {{9, 0, 11}, {9, 0, 20}};
  for (int w = 0; w < 2; ++w) {
    const bool last = w == 1;
    for (float t = 0; t < 30; t += Time::deltaTime()) {
      Transform* truck = TruckTransform();
      Camera* cam = Camera::main();
      if (!truck || !cam) co_return;
      Vector3 to = waypoints[w] - truck->position();
      to.y = 0;
      const float dist = to.magnitude();
      if (dist < (last ? 0.8f : 3.0f)) break;
      float speed = 0;
      if (CarController* car = truck->sceneObject->GetComponent<CarController>()) speed = std::fabs(car->currentCarSpeed);
      const bool slowDown = last && speed > std::max(1.2f, dist * 0.7f);
      if (slowDown) {
        Up();
      } else {
        const Vector3 d = Flat(to);
        const Vector2 stick(Vector3::Dot(d, Flat(cam->transform->right())), Vector3::Dot(d, Flat(cam->transform->forward())));
        const Vector2 at = CentreOf("JoystickBackground") + stick.normalized() * (120.0f * PixelScale());
        if (!fingerDown_) Down(at);
        else Move(at);
      }
      co_await NextFrame{};
    }
  }
  Up();
}

// Level 2, through its walkthrough: turn the base, lower the boom, push the
// reach out (each until the walkthrough takes the pose), grab the gem, touch
// the screen, swing the crane over the cart and drop once the drop button
// can be pressed.
Routine AutoplayBot::Lift2() {
  TruckController* truck = Live(TruckController::Instance);
  UIManager* ui = Live(UIManager::Instance);
  if (!truck || !ui) co_return;
  Ref<TruckController> truckRef = truck;
  const content::CranePose pose = content::Level2TutorialPose();

  co_await WaitSeconds{1.6f};
  // Base: right, until within 2 degrees of the pose (the walkthrough takes
  // it from 5).
  // (Each step is named before it is awaited: its condition must not be a
  // temporary of the co_await.)
  Routine base = Hold("RotatingWheel", {190, 0}, 10, [truckRef, pose] {
    TruckController* t = truckRef.Get();
    return !t || TargetAngle(t->baseJoint.joint.Get(), pose.baseEuler) < 2.0f;
  });
  co_await std::move(base);
  co_await WaitSeconds{0.8f};
  Routine bend = Hold("BoomSlider", {0, -140}, 10, [truckRef, pose] {
    TruckController* t = truckRef.Get();
    return !t || TargetAngle(t->bendingJoint.joint.Get(), pose.bendEuler) < 2.0f;
  });
  co_await std::move(bend);
  co_await WaitSeconds{0.8f};
  Routine reach = Hold("ReachSlider", {0, 140}, 10, [truckRef, pose] {
    TruckController* t = truckRef.Get();
    ConfigurableJoint* j = t ? t->reachJoint.joint.Get() : nullptr;
    return !j || (j->targetPosition - pose.reachPosition).magnitude() < 0.02f;
  });
  co_await std::move(reach);
  co_await WaitSeconds{0.8f};

  // Grab, once the button can be pressed; wait for the lift to finish.
  for (float t = 0; t < 5 && !Usable("GrabButton"); t += Time::deltaTime()) co_await NextFrame{};
  co_await Tap("GrabButton");
  co_await WaitSeconds{0.3f};
  while (truckRef.Get() && Routines::IsRunning(truckRef.Get()->pickUpCoroutine)) co_await NextFrame{};
  if (!truckRef.Get() || !truckRef.Get()->grabbedObject.Get()) co_return;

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

  // Swing left over the cart until the drop zone is below the claw.
  Routine swing = Hold("RotatingWheel", {-190, 0}, 12, [truckRef] {
    TruckController* t = truckRef.Get();
    return !t || t->canDrop;
  });
  co_await std::move(swing);
  for (float t = 0; t < 5 && !Usable("DropButton"); t += Time::deltaTime()) co_await NextFrame{};
  co_await Tap("DropButton");
}

// Level 3: each barrel in turn, from where it stands now, into the
// container.
Routine AutoplayBot::Barrels3() {
  co_await WaitSeconds{1.0f};
  SceneObject* containerGo = SceneObject::Find("Container");
  if (!containerGo) co_return;
  const Vector3 container = containerGo->transform()->position();
  Ref<GameManager> level = Live(GameManager::Instance);
  for (int attempt = 0; attempt < 6 && level.Get() && !level.Get()->gameOverInvoked; ++attempt) {
    // The nearest barrel not yet in the container.
    SceneObject* pick = nullptr;
    for (const char* name : {"Barrel1", "Barrel2", "Barrel3"}) {
      SceneObject* b = SceneObject::Find(name);
      if (b && (b->transform()->position() - container).magnitude() > 1.6f) {
        pick = b;
        break;
      }
    }
    if (!pick) break;
    const Vector3 at = pick->transform()->position();
    co_await Aim(at);
    for (float t = 0; t < 3 && !Usable("GrabButton"); t += Time::deltaTime()) co_await NextFrame{};
    if (!Usable("GrabButton")) continue;
    co_await Tap("GrabButton");
    co_await WaitSeconds{0.3f};
    while (Live(TruckController::Instance) && Routines::IsRunning(TruckController::Instance.Get()->pickUpCoroutine))
      co_await NextFrame{};
    co_await Aim(container);
    for (float t = 0; t < 3 && !Usable("DropButton"); t += Time::deltaTime()) co_await NextFrame{};
    co_await Tap("DropButton");
    co_await WaitSeconds{1.5f};
  }
}

// Level 4: close the claw round the ball, raise the boom so the ball hangs
// well above the rim, swing over the hoop, let the swing die down and drop.
Routine AutoplayBot::Hoops4() {
  co_await WaitSeconds{1.0f};
  SceneObject* net = SceneObject::Find("BasketballNet");
  Ref<GameManager> level = Live(GameManager::Instance);
  if (!net) co_return;
  for (int attempt = 0; attempt < 4 && level.Get() && !level.Get()->gameOverInvoked; ++attempt) {
    SceneObject* ball = SceneObject::Find("Ball");
    if (!ball) co_return;
    co_await Bend(0.3f);
    const Vector3 at = ball->transform()->position();
    co_await Aim(at);
    co_await Grab();
    co_await Bend(0.6f);
    const Vector3 hoop = net->transform()->position();
    co_await Aim(hoop);
    co_await WaitSeconds{1.5f};
    co_await Drop();
    co_await WaitSeconds{2.0f};
  }
}

// Level 5: each block from the bank into a slot of the gap, then back
// across the bridge into the finish.
Routine AutoplayBot::Bridge5() {
  co_await WaitSeconds{1.0f};
  const int ground = LayerMask::NameToLayer("Ground");
  // Each block lies turned for one slot: the first for the left one, the
  // second for the right one, the third for the middle one. The middle one
  // goes first, while nothing stands beside it.
  auto placed = [ground] {
    int n = 0;
    for (int b = 1; b <= 3; ++b)
      if (SceneObject* block = SceneObject::Find("BridgeBlock" + std::to_string(b)); block && block->layer == ground) ++n;
    return n;
  };
  for (int round = 0; round < 2 && placed() < 3; ++round) {
  for (int k : {2, 1, 3}) {
    SceneObject* slot = SceneObject::Find("Slot" + std::to_string(k));
    if (!slot) co_return;
    bool filled = false;  // a snapped block already sits in this slot
    for (int b = 1; b <= 3; ++b)
      if (SceneObject* block = SceneObject::Find("BridgeBlock" + std::to_string(b)); block && block->layer == ground) {
        Vector3 d = block->transform()->position() - slot->transform()->position();
        d.y = 0;
        if (d.magnitude() < 0.6f) filled = true;
      }
    if (filled) continue;
    // A grab that closes on nothing (the hook still swinging) is tried
    // again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      // Its own block, or else any block still loose.
      SceneObject* pick = SceneObject::Find("BridgeBlock" + std::to_string(k == 1 ? 1 : k == 3 ? 2 : 3));
      if (pick && pick->layer == ground) pick = nullptr;
      for (int b = 1; b <= 3 && !pick; ++b) {
        SceneObject* block = SceneObject::Find("BridgeBlock" + std::to_string(b));
        if (block && block->layer != ground) pick = block;
      }
      if (!pick) break;
      const Vector3 at = pick->transform()->position();
      co_await Aim(at);
      co_await Grab();
      TruckController* tc = Live(TruckController::Instance);
      if (!tc) co_return;
      const bool holding = tc->grabbedObject.Get() != nullptr;
      if (!holding) {
        if (tc->isGrabbing) co_await Drop();  // open the empty claw again
        continue;
      }
      const Vector3 into = slot->transform()->position();
      co_await Aim(into);
      co_await Drop();
      co_await WaitSeconds{1.0f};
      break;
    }
  }
    // A block still falling into its slot snaps a moment later.
    for (float t = 0; t < 4 && placed() < 3; t += Time::deltaTime()) co_await NextFrame{};
  }
  // Backing onto a half-built bridge would end in the river.
  if (placed() < 3) co_return;
  SceneObject* finish = SceneObject::Find("FinishZone");
  if (!finish) co_return;
  const Vector3 goal = finish->transform()->position();
  co_await DriveTo(goal, 0.5f, false);
}

// Level 6: swing the crane forwards over each screw, pull it out and set it
// down beside the truck; once the gate has fallen, drive over it into the
// finish.
Routine AutoplayBot::Gate6() {
  co_await WaitSeconds{1.0f};
  Transform* truck = TruckTransform();
  if (!truck) co_return;
  for (const char* name : {"Screw1", "Screw2"}) {
    SceneObject* screw = SceneObject::Find(name);
    if (!screw) co_return;
    const Vector3 at = screw->transform()->position();
    co_await Aim(at);
    co_await Grab();
    // Beside the truck, on the screw's side, well away from the seat.
    const Vector3 aside = truck->TransformPoint(Vector3(at.x < truck->position().x ? -4.5f : 4.5f, 0, -2.5f));
    co_await Aim(aside);
    co_await Drop();
  }
  // The gate is let go a second after both screws are out; give it time to
  // fall.
  co_await WaitSeconds{3.0f};
  SceneObject* finish = SceneObject::Find("FinishZone");
  if (!finish) co_return;
  const Vector3 goal = finish->transform()->position();
  co_await DriveTo(goal, 0.5f, false);
}

namespace content {
void StartAutoplay() {
  SceneObject* go = SceneObject::Create("AutoplayBot");
  Object::KeepAcrossLoads(go);
  go->AddComponent<AutoplayBot>();
}
}  // namespace content
