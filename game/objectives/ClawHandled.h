#pragma once
// What the crane's claw has done with an item, for the goals that count only
// what the claw placed or pulled (a bridge slot, a screw seat). The truck
// tells it: the claw closed on the item (held) and the claw opened (let go).
//
// An item let go counts as placed by the claw on its way down from the claw
// and until it comes to rest, or until some other part of the truck (its
// chassis, the base, the boom or the reach) touches it: a block lying on the
// bank and then swept, pushed or knocked by the truck was not placed by the
// claw. An item the claw never held was never placed by it.
//
// A seat may pin its item: the item's body is kinematic, held where it sits,
// so nothing but the claw moves it. The claw closing on it frees it; the claw
// opening while it is still at its seat pins it there again.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

class Rigidbody;
class SceneObject;

class ClawHandled : public Component {
 public:
  ClawHandled() { claw_.reserve(8); }  // a grab copies the claw's bodies in place
  // The record of the item (the object of the rigid body), made on first
  // use. Null for a null item.
  static ClawHandled* Of(SceneObject* item);
  // The record if there is one.
  static ClawHandled* Find(SceneObject* item);
  // Whether the claw let the item go and nothing since made that untrue
  // (it came to rest, or another part of the truck touched it).
  static bool PlacedByClaw(SceneObject* item);
  // Whether the claw holds the item now.
  static bool HeldByClaw(SceneObject* item);

  // The claw closed on the item. `truck` is the truck's root, `claw` the
  // bodies of its claw (the hook and the fingers), whose touch does not
  // count as a push. Frees a pinned item.
  void Held(SceneObject* truck, const std::vector<Ref<Rigidbody>>& claw);
  // The claw opened: the item falls or lies where it was let go. A pinned
  // item let go at its seat is pinned there again.
  void LetGo();
  // Holds the item where it is now (kinematic) until the claw closes on it.
  void Pin();
  // The item was put back where it started (a respawn): no longer on its
  // way from the claw, and pinned again when it started at its seat.
  void Returned();

  // Held by the claw now.
  bool held = false;
  // Let go by the claw and not yet at rest or touched by the truck.
  bool placing = false;
  // Ever held by the claw.
  bool everHeld = false;
  // Pinned at its seat (kinematic until the claw takes it), and that pose.
  bool pinned = false;
  bool hasSeat = false;
  Vector3 seatPosition;
  Quaternion seatRotation;
  // Seconds of stillness that end a placing, and how still is still.
  float restTime = 0.3f;
  float restSpeed = 0.1f;
  // Seconds after the claw opens in which a touch of the crane is the load
  // leaving it, not a knock.
  float knockGraceTime = 0.3f;
  // How near its seat a let-go item is pinned again.
  float reseatDistance = 0.3f;

  void OnPhysicsStep() override;
  void OnContactBegin(const Collision& collision) override;

 private:
  Rigidbody* Body() const;
  bool IsTruckPartOtherThanClaw(const Rigidbody* body) const;
  void PinAtSeat();

  float still_ = 0.0f;
  float sinceLetGo_ = 0.0f;
  Ref<SceneObject> truck_;
  std::vector<Ref<Rigidbody>> claw_;
};
