#pragma once
// A volume that ends the level when the truck's chassis comes in: the body
// that drives (its cab included), never the crane or the claw, which are
// bodies of their own. A finish wins, a river loses (saying why). A finish may wait for
// slots (the bridge's): it opens once every one holds its placed block, and
// a chassis that came in before counts the moment it does (it need not
// drive out and in again). Sits on the object of a trigger collider.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class BridgeBlockTrigger;
class Collider;

class ChassisVolume : public Component {
 public:
  enum class Outcome { Win, Lose };
  Outcome outcome = Outcome::Win;
  // What the lose card says of a loss here.
  std::string lossReason;
  // The slots that must all be filled first (none: open from the start).
  std::vector<Ref<BridgeBlockTrigger>> waitsFor;
  // Optional: what else must hold first (a finish that closes a set of
  // goals opens once the others are met).
  std::function<bool()> opensWhen;

  // Whether the volume acts now: every slot it waits for is filled (a slot
  // gone, destroyed, counts as empty) and opensWhen holds.
  bool IsOpen() const;
  // Whether a collider is the truck's chassis (or its cab): on the body
  // that drives.
  static bool IsChassis(const Collider* other);

  void OnTriggerEntered(Collider* other) override;
  void OnTriggerExited(Collider* other) override;
  void OnPhysicsStep() override;

 private:
  void Act();
  int inside_ = 0;  // chassis colliders inside (the chassis and the cab)
  bool acted_ = false;
};
