#include "content/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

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
  GameObject* go = GameObject::Find(name);
  if (!go || !go->activeInHierarchy()) return false;
  Button* b = go->GetComponent<Button>();
  return b && b->interactable();
}

Transform* TruckTransform() {
  TruckController* t = Live(TruckController::Instance);
  return t ? t->gameObject->transform() : nullptr;
}

Vector3 Flat(Vector3 v) {
  v.y = 0;
  return v.magnitude() > 1e-5f ? v.normalized() : Vector3::zero();
}

// The crane's geometry as the player learns it: the turntable's axis 1.6 m
// behind the truck's middle, the boom pointing backwards at yaw 0, a
// positive yaw swinging it to the truck's left; the claw's distance from the
// axis at the stored boom pitch (18°) grows with the reach.
constexpr float kAxisZ = -1.6f;
float Wrap180(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}
// Where the crane must turn and reach for a world point (truck frame).
void CraneAim(const Vector3& world, float& yaw, float& reach) {
  Transform* truck = TruckTransform();
  const Vector3 p = truck ? truck->InverseTransformPoint(world) : world;
  const float dx = -p.x, dz = -(p.z - kAxisZ);
  yaw = std::atan2(dx, dz) * Mathf::Rad2Deg;
  const float radius = std::sqrt(dx * dx + dz * dz);
  // The boom's pitch: 60° at the top of its range.
  TruckController* tc = Live(TruckController::Instance);
  const float pitch = 60.0f * (tc ? tc->bendingJoint.normalizedValue : 0.3f) * Mathf::Deg2Rad;
  reach = (radius / std::cos(pitch) - 3.1f) / 3.0f;
}
// The base's yaw now (its drive target), in degrees.
float BaseYaw(TruckController* t) {
  ConfigurableJoint* j = t ? t->baseJoint.joint.Get() : nullptr;
  if (!j) return 0;
  const Vector3 v = j->targetRotation * Vector3::forward();
  return std::atan2(v.x, v.z) * Mathf::Rad2Deg;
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

// The plans' steps, written out in the calling routine (one routine per
// plan keeps every wait on the plan's own frame):
// a press and release on a named control;
#define BOT_TAP(name)            \
  do {                           \
    Down(CentreOf(name));        \
    co_await NextFrame{};        \
    co_await NextFrame{};        \
    Up();                        \
    co_await NextFrame{};        \
  } while (0)
// the finger held on a named control, moved by (dx, dy) canvas units,
// until the condition (the last argument) is true (checked every frame) or timeout seconds, then lifted.
#define BOT_HOLD(name, dx, dy, timeout, ...)                                                 \
  do {                                                                                      \
    const Vector2 from_ = CentreOf(name);                                                   \
    Down(from_);                                                                            \
    co_await NextFrame{};                                                                   \
    Move(from_ + Vector2(dx, dy) * (0.5f * PixelScale()));                                           \
    co_await NextFrame{};                                                                   \
    Move(from_ + Vector2(dx, dy) * PixelScale());                                                    \
    auto done_ = __VA_ARGS__;                                                                    \
    for (float t_ = 0; t_ < (timeout) && !done_(); t_ += Time::deltaTime()) co_await NextFrame{}; \
    Up();                                                                                   \
    co_await NextFrame{};                                                                   \
  } while (0)

// Turns the base with the wheel, then sets the reach with its slider, so the
// claw hangs over a world point; each control held off centre in proportion
// to what is left to go.
#define BOT_AIM(point)                                                                              \
  do {                                                                                              \
    for (int pass_ = 0; pass_ < 2; ++pass_) {                                                       \
      float yaw_ = 0, reach_ = 0;                                                                   \
      CraneAim(point, yaw_, reach_);                                                                \
      const Vector2 wheel_ = CentreOf("RotatingWheel");                                             \
      bool moved_ = false;                                                                          \
      Down(wheel_);                                                                                 \
      co_await NextFrame{};                                                                         \
      for (float t_ = 0; t_ < 15; t_ += Time::deltaTime()) {                                        \
        TruckController* tc_ = Live(TruckController::Instance);                                     \
        if (!tc_) break;                                                                            \
        const float err_ = Wrap180(yaw_ - BaseYaw(tc_));                                            \
        if (std::fabs(err_) < 0.4f) break;                                                          \
        const float v_ = std::clamp(err_ / 15.0f, -1.0f, 1.0f) * 0.95f;                             \
        Move(wheel_ + Vector2(Past(v_ * 200.0f, moved_) * PixelScale(), 0));                        \
        co_await NextFrame{};                                                                       \
      }                                                                                             \
      Up();                                                                                         \
      co_await NextFrame{};                                                                         \
      const Vector2 slider_ = CentreOf("ReachSlider");                                              \
      moved_ = false;                                                                               \
      Down(slider_);                                                                                \
      co_await NextFrame{};                                                                         \
      for (float t_ = 0; t_ < 10; t_ += Time::deltaTime()) {                                        \
        TruckController* tc_ = Live(TruckController::Instance);                                     \
        if (!tc_) break;                                                                            \
        const float err_ = std::clamp(reach_, 0.02f, 0.98f) - tc_->reachJoint.normalizedValue;      \
        if (std::fabs(err_) < 0.008f) break;                                                        \
        const float v_ = std::clamp(err_ / 0.12f, -1.0f, 1.0f) * 0.9f;                              \
        Move(slider_ + Vector2(0, Past(v_ * 260.0f, moved_) * PixelScale()));                       \
        co_await NextFrame{};                                                                       \
      }                                                                                             \
      Up();                                                                                         \
      co_await NextFrame{};                                                                         \
    }                                                                                               \
    co_await WaitForSeconds{0.8f}; /* the hook's swing settles */                                   \
  } while (0)

// Bends the boom with its slider to a value (0 level, 1 at 60°).
#define BOT_BEND(value)                                                                            \
  do {                                                                                             \
    const Vector2 slider_ = CentreOf("BoomSlider");                                                \
    bool moved_ = false;                                                                           \
    Down(slider_);                                                                                 \
    co_await NextFrame{};                                                                          \
    for (float t_ = 0; t_ < 10; t_ += Time::deltaTime()) {                                         \
      TruckController* tc_ = Live(TruckController::Instance);                                      \
      if (!tc_) break;                                                                             \
      const float err_ = (value) - tc_->bendingJoint.normalizedValue;                              \
      if (std::fabs(err_) < 0.008f) break;                                                         \
      const float v_ = std::clamp(err_ / 0.12f, -1.0f, 1.0f) * 0.9f;                               \
      Move(slider_ + Vector2(0, Past(v_ * 260.0f, moved_) * PixelScale()));                        \
      co_await NextFrame{};                                                                        \
    }                                                                                              \
    Up();                                                                                          \
    co_await NextFrame{};                                                                          \
  } while (0)

// Drives with the thumb-stick towards a world point until within `radius`;
// with `slow`, lets the truck roll whenever it is faster than its distance
// allows, so it stops near the point.
#define BOT_DRIVE_TO(point, radius, slow)                                                          \
  do {                                                                                             \
    for (float t_ = 0; t_ < 30; t_ += Time::deltaTime()) {                                         \
      Transform* truck_ = TruckTransform();                                                        \
      Camera* cam_ = Camera::main();                                                               \
      GameManager* gm_ = Live(GameManager::Instance);                                              \
      if (!truck_ || !cam_ || !gm_ || gm_->gameOverInvoked) break;                                 \
      Vector3 to_ = (point) - truck_->position();                                                  \
      to_.y = 0;                                                                                   \
      const float dist_ = to_.magnitude();                                                         \
      if (dist_ < (radius)) break;                                                                 \
      float speed_ = 0;                                                                            \
      if (CarController* car_ = truck_->gameObject->GetComponent<CarController>())                 \
        speed_ = std::fabs(car_->currentCarSpeed);                                                 \
      if ((slow) && speed_ > std::max(1.2f, dist_ * 0.7f)) {                                       \
        Up();                                                                                      \
      } else {                                                                                     \
        const Vector3 d_ = Flat(to_);                                                              \
        const Vector2 stick_(Vector3::Dot(d_, Flat(cam_->transform->right())),                     \
                             Vector3::Dot(d_, Flat(cam_->transform->forward())));                  \
        const Vector2 at_ = CentreOf("JoystickBackground") + stick_.normalized() * (120.0f * PixelScale()); \
        if (!fingerDown_) Down(at_);                                                               \
        else Move(at_);                                                                            \
      }                                                                                            \
      co_await NextFrame{};                                                                        \
    }                                                                                              \
    Up();                                                                                          \
  } while (0)

// Lowers the hook onto what lies under the claw and waits for the lift.
#define BOT_GRAB()                                                                                 \
  do {                                                                                             \
    for (float t_ = 0; t_ < 3 && !Usable("GrabButton"); t_ += Time::deltaTime()) co_await NextFrame{}; \
    BOT_TAP("GrabButton");                                                                         \
    co_await WaitForSeconds{0.3f};                                                                 \
    while (Live(TruckController::Instance) && Routines::IsRunning(TruckController::Instance.Get()->pickUpCoroutine)) \
      co_await NextFrame{};                                                                        \
  } while (0)

// Opens the claw once the load has stopped swinging (or after 4 s).
#define BOT_DROP()                                                                                 \
  do {                                                                                             \
    for (float t_ = 0; t_ < 4 && HookSwinging(); t_ += Time::deltaTime()) co_await NextFrame{};    \
    for (float t_ = 0; t_ < 3 && !Usable("DropButton"); t_ += Time::deltaTime()) co_await NextFrame{}; \
    BOT_TAP("DropButton");                                                                         \
    co_await WaitForSeconds{1.2f};                                                                 \
  } while (0)

void AutoplayBot::Start() { StartCoroutine(Play()); }

Routine AutoplayBot::Play() {
  for (;;) {
    // (Plain frame loops: waits holding a callable are avoided here.)
    while (!Live(GameManager::Instance) || !Live(TruckController::Instance)) co_await NextFrame{};
    Ref<GameManager> level = Live(GameManager::Instance);
    const int scene = SceneManager::GetActiveScene().buildIndex;
    auto won = std::make_shared<bool>(false);
    level.Get()->OnLevelComplete.Add([won](bool win) { *won = win; });
    levelStartFrame_ = static_cast<int>(Time::frameCount());
    const int number = Live(LevelManager::Instance) ? LevelManager::Instance.Get()->CurrentLevel() : scene - 1;
    Debug::Log("autoplay: level " + std::to_string(number) + " started");

    auto over = [level] { return !level.Get() || level.Get()->gameOverInvoked; };
    // Each plan runs as a routine of its own; this one waits for it.
    RoutineHandle plan;
    if (scene == 2) plan = StartCoroutine(Drive1());
    if (scene == 3) plan = StartCoroutine(Lift2());
    if (scene == 4) plan = StartCoroutine(Barrels3());
    if (scene == 5) plan = StartCoroutine(Hoops4());
    if (scene == 6) plan = StartCoroutine(Bridge5());
    if (scene == 7) plan = StartCoroutine(Gate6());
    while (Routines::IsRunning(plan)) co_await NextFrame{};
    // Give the objective its time to call the win (the parking hold, a gem
    // still falling).
    for (float t = 0; t < 6 && !over(); t += Time::deltaTime()) co_await NextFrame{};
    Up();
    if (!*won) {
      Debug::Log("autoplay: level " + std::to_string(number) + " not won; the bot stops here");
      while (level.Get()) co_await NextFrame{};
      continue;
    }
    const int frames = static_cast<int>(Time::frameCount()) - levelStartFrame_;
    if (number > 0 && number < kMaxLevels) wonAtFrame[number] = frames;
    Debug::Log("autoplay: level " + std::to_string(number) + " won after " + std::to_string(frames) + " frames");

    // The win panel: press "Next level" once it can be pressed, until the
    // level is left.
    while (level.Get()) {
      if (Usable("NextLevelButton")) BOT_TAP("NextLevelButton");
      co_await WaitForSeconds{0.5f};
    }
  }
}

// Level 1: drive into the bay along two waypoints (the bay's mouth, then
// its middle), slowing down as the truck comes near, then let it roll to a
// stop inside.
Routine AutoplayBot::Drive1() {
  co_await WaitForSeconds{1.5f};  // the walkthrough puts the stick in the middle after 1 s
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
      if (CarController* car = truck->gameObject->GetComponent<CarController>()) speed = std::fabs(car->currentCarSpeed);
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

  co_await WaitForSeconds{1.6f};
  // Base: right, until within 2 degrees of the pose (the walkthrough takes
  // it from 5).
  BOT_HOLD("RotatingWheel", 190, 0, 10, [truckRef, pose] {
    TruckController* t = truckRef.Get();
    return !t || TargetAngle(t->baseJoint.joint.Get(), pose.baseEuler) < 2.0f;
  });
  co_await WaitForSeconds{0.8f};
  BOT_HOLD("BoomSlider", 0, -140, 10, [truckRef, pose] {
    TruckController* t = truckRef.Get();
    return !t || TargetAngle(t->bendingJoint.joint.Get(), pose.bendEuler) < 2.0f;
  });
  co_await WaitForSeconds{0.8f};
  BOT_HOLD("ReachSlider", 0, 140, 10, [truckRef, pose] {
    TruckController* t = truckRef.Get();
    ConfigurableJoint* j = t ? t->reachJoint.joint.Get() : nullptr;
    return !j || (j->targetPosition - pose.reachPosition).magnitude() < 0.02f;
  });
  co_await WaitForSeconds{0.8f};

  // Grab, once the button can be pressed; wait for the lift to finish.
  for (float t = 0; t < 5 && !Usable("GrabButton"); t += Time::deltaTime()) co_await NextFrame{};
  BOT_TAP("GrabButton");
  co_await WaitForSeconds{0.3f};
  while (truckRef.Get() && Routines::IsRunning(truckRef.Get()->pickUpCoroutine)) co_await NextFrame{};
  if (!truckRef.Get() || !truckRef.Get()->grabbedObject.Get()) co_return;

  // The walkthrough asks for a touch anywhere before the drive.
  co_await WaitForSeconds{0.5f};
  {
    const Vector2 sky(Screen::width() * 0.5f, Screen::height() * 0.62f);
    Down(sky);
    co_await NextFrame{};
    Up();
    co_await NextFrame{};
  }
  co_await WaitForSeconds{0.5f};

  // Swing left over the cart until the drop zone is below the claw.
  BOT_HOLD("RotatingWheel", -190, 0, 12, [truckRef] {
    TruckController* t = truckRef.Get();
    return !t || t->canDrop;
  });
  for (float t = 0; t < 5 && !Usable("DropButton"); t += Time::deltaTime()) co_await NextFrame{};
  BOT_TAP("DropButton");
}

// Level 3: each barrel in turn, from where it stands now, into the
// container.
Routine AutoplayBot::Barrels3() {
  co_await WaitForSeconds{1.0f};
  GameObject* containerGo = GameObject::Find("Container");
  if (!containerGo) co_return;
  const Vector3 container = containerGo->transform()->position();
  Ref<GameManager> level = Live(GameManager::Instance);
  for (int attempt = 0; attempt < 6 && level.Get() && !level.Get()->gameOverInvoked; ++attempt) {
    // The nearest barrel not yet in the container.
    GameObject* pick = nullptr;
    for (const char* name : {"Barrel1", "Barrel2", "Barrel3"}) {
      GameObject* b = GameObject::Find(name);
      if (b && (b->transform()->position() - container).magnitude() > 1.6f) {
        pick = b;
        break;
      }
    }
    if (!pick) break;
    const Vector3 at = pick->transform()->position();
    BOT_AIM(at);
    for (float t = 0; t < 3 && !Usable("GrabButton"); t += Time::deltaTime()) co_await NextFrame{};
    if (!Usable("GrabButton")) continue;
    BOT_TAP("GrabButton");
    co_await WaitForSeconds{0.3f};
    while (Live(TruckController::Instance) && Routines::IsRunning(TruckController::Instance.Get()->pickUpCoroutine))
      co_await NextFrame{};
    BOT_AIM(container);
    for (float t = 0; t < 3 && !Usable("DropButton"); t += Time::deltaTime()) co_await NextFrame{};
    BOT_TAP("DropButton");
    co_await WaitForSeconds{1.5f};
  }
}

// Level 4: close the claw round the ball, raise the boom so the ball hangs
// well above the rim, swing over the hoop, let the swing die down and drop.
Routine AutoplayBot::Hoops4() {
  co_await WaitForSeconds{1.0f};
  GameObject* net = GameObject::Find("BasketballNet");
  Ref<GameManager> level = Live(GameManager::Instance);
  if (!net) co_return;
  for (int attempt = 0; attempt < 4 && level.Get() && !level.Get()->gameOverInvoked; ++attempt) {
    GameObject* ball = GameObject::Find("Ball");
    if (!ball) co_return;
    BOT_BEND(0.3f);
    const Vector3 at = ball->transform()->position();
    BOT_AIM(at);
    BOT_GRAB();
    BOT_BEND(0.6f);
    const Vector3 hoop = net->transform()->position();
    BOT_AIM(hoop);
    co_await WaitForSeconds{1.5f};
    BOT_DROP();
    co_await WaitForSeconds{2.0f};
  }
}

// Level 5: each block from the bank into a slot of the gap, then back
// across the bridge into the finish.
Routine AutoplayBot::Bridge5() {
  co_await WaitForSeconds{1.0f};
  const int ground = LayerMask::NameToLayer("Ground");
  // Each block lies turned for one slot: the first for the left one, the
  // second for the right one, the third for the middle one. The middle one
  // goes first, while nothing stands beside it.
  auto placed = [ground] {
    int n = 0;
    for (int b = 1; b <= 3; ++b)
      if (GameObject* block = GameObject::Find("BridgeBlock" + std::to_string(b)); block && block->layer == ground) ++n;
    return n;
  };
  for (int round = 0; round < 2 && placed() < 3; ++round) {
  for (int k : {2, 1, 3}) {
    GameObject* slot = GameObject::Find("Slot" + std::to_string(k));
    if (!slot) co_return;
    bool filled = false;  // a snapped block already sits in this slot
    for (int b = 1; b <= 3; ++b)
      if (GameObject* block = GameObject::Find("BridgeBlock" + std::to_string(b)); block && block->layer == ground) {
        Vector3 d = block->transform()->position() - slot->transform()->position();
        d.y = 0;
        if (d.magnitude() < 0.6f) filled = true;
      }
    if (filled) continue;
    // A grab that closes on nothing (the hook still swinging) is tried
    // again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      // Its own block, or else any block still loose.
      GameObject* pick = GameObject::Find("BridgeBlock" + std::to_string(k == 1 ? 1 : k == 3 ? 2 : 3));
      if (pick && pick->layer == ground) pick = nullptr;
      for (int b = 1; b <= 3 && !pick; ++b) {
        GameObject* block = GameObject::Find("BridgeBlock" + std::to_string(b));
        if (block && block->layer != ground) pick = block;
      }
      if (!pick) break;
      const Vector3 at = pick->transform()->position();
      BOT_AIM(at);
      BOT_GRAB();
      TruckController* tc = Live(TruckController::Instance);
      if (!tc) co_return;
      const bool holding = tc->grabbedObject.Get() != nullptr;
      if (!holding) {
        if (tc->isGrabbing) BOT_DROP();  // open the empty claw again
        continue;
      }
      const Vector3 into = slot->transform()->position();
      BOT_AIM(into);
      BOT_DROP();
      co_await WaitForSeconds{1.0f};
      break;
    }
  }
    // A block still falling into its slot snaps a moment later.
    for (float t = 0; t < 4 && placed() < 3; t += Time::deltaTime()) co_await NextFrame{};
  }
  // Backing onto a half-built bridge would end in the river.
  if (placed() < 3) co_return;
  GameObject* finish = GameObject::Find("FinishZone");
  if (!finish) co_return;
  const Vector3 goal = finish->transform()->position();
  BOT_DRIVE_TO(goal, 0.5f, false);
}

// Level 6: swing the crane forwards over each screw, pull it out and set it
// down beside the truck; once the gate has fallen, drive over it into the
// finish.
Routine AutoplayBot::Gate6() {
  co_await WaitForSeconds{1.0f};
  Transform* truck = TruckTransform();
  if (!truck) co_return;
  for (const char* name : {"Screw1", "Screw2"}) {
    GameObject* screw = GameObject::Find(name);
    if (!screw) co_return;
    const Vector3 at = screw->transform()->position();
    BOT_AIM(at);
    BOT_GRAB();
    // Beside the truck, on the screw's side, well away from the seat.
    const Vector3 aside = truck->TransformPoint(Vector3(at.x < truck->position().x ? -4.5f : 4.5f, 0, -2.5f));
    BOT_AIM(aside);
    BOT_DROP();
  }
  // The gate is let go a second after both screws are out; give it time to
  // fall.
  co_await WaitForSeconds{3.0f};
  GameObject* finish = GameObject::Find("FinishZone");
  if (!finish) co_return;
  const Vector3 goal = finish->transform()->position();
  BOT_DRIVE_TO(goal, 0.5f, false);
}

namespace content {
void StartAutoplay() {
  GameObject* go = GameObject::Create("AutoplayBot");
  Object::DontDestroyOnLoad(go);
  go->AddComponent<AutoplayBot>();
}
}  // namespace content
