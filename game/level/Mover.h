#pragma once
// An obstacle moved by tweens: a kinematic body that slides from where it
// was built to `to` and back, or swings `turn` degrees about its own y axis
// and back (or both at once), `period` seconds each way on an
// ease-in-out-sine curve, resting `pause` seconds at each end, the first
// leg starting `delay` seconds in. It pushes what it meets (the truck, the
// items) as any moving wall does, and is pushed by nothing.
//
// Its progress (0 at the start pose, 1 at the far one) is known ahead, so a
// player who watches it, or the bot, can time a crossing: ProgressIn().
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

class Rigidbody;

class Mover : public Component {
 public:
  Vector3 to;        // where it slides to (world); its start when it only swings
  float turn = 0;    // degrees about y at the far end
  float period = 2;  // seconds each way
  float pause = 0;   // seconds at rest at each end
  float delay = 0;   // seconds before the first leg
  Vector3 size;      // the obstacle's box (for whoever times a crossing)

  // The live movers of the loaded level.
  static std::vector<Mover*> All();

  // Its progress now and `seconds` from now (0 ... 1).
  float Progress() const { return progress_; }
  float ProgressIn(float seconds) const;
  // Its pose at a progress.
  Vector3 PositionAt(float progress) const;
  Quaternion RotationAt(float progress) const;
  // The pose it was built at.
  const Vector3& from() const { return from_; }

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void Leg(bool out);
  void Apply(float progress);
  Vector3 from_;
  Quaternion fromRotation_;
  float progress_ = 0;
  // The leg under way: its direction and when it began (game time); a rest
  // counts as the end of the leg before it.
  bool out_ = true;
  double legStart_ = 0;
  Ref<Rigidbody> body_;
};
