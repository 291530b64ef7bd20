#pragma once
// Drives a car that is one rigid body carried by Wheels that are not
// colliders. Every physics step each wheel casts its suspension ray and a
// grounded wheel pushes the body up along the surface normal with a
// spring-damper at the wheel's position.
//
// Input comes from the on-screen stick (linked through the UI manager before
// the first frame): its direction, read in the follow camera's view and
// flattened onto the ground, gives an aim point around the car. The car
// steers its turnable wheels towards it, drives at full power whenever the
// stick is off centre, brakes when the stick opposes the direction of
// travel, rolls to a stop when it is released, and reverses (with a
// hysteresis) when the aim point lies behind it. Grounded wheels also cancel
// part of their sideways sliding at every report.
//
// The player may choose the touch drive instead (touchDrive, kept to
// GameSettings::TouchDrive while the car is linked to the game's stick):
// the speed follows how far the stick is pushed, letting go brakes to a stop,
// and the car turns from forward to reverse (or back) only once it stands.
#include <vector>

#include "game/vehicle/AnimationCurve.h"
#include "game/vehicle/Wheel.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Report.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Layers.h"

class Rigidbody;
class Transform;

class CarController : public Component {
 public:
  // All wheels of the car, in a fixed order.
  std::vector<Ref<Wheel>> wheels;
  // Spring force per unit of compression, and damping force per unit of
  // velocity along the surface normal.
  float suspensionConstant = 100.0f;
  float suspensionDamper = 1.0f;
  // Layers the wheel rays can hit.
  LayerMask groundLayerMask;
  // The car's body, found on its own object before the first frame.
  Ref<Rigidbody> rb;
  // Body velocity along the car's forward direction, refreshed every frame.
  float currentCarSpeed = 0.0f;
  // Forward speed at which the drive stops pushing; must be positive.
  float carTopSpeed = 100.0f;
  // Drive factor against the speed fraction |speed| / carTopSpeed in [0, 1].
  // Full power at every speed until the scene sets a curve.
  AnimationCurve powerCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  // Drive force of one driven wheel at a curve value of 1.
  float maxTorque = 0.0f;
  // Marks the body's centre of mass; required.
  Ref<Transform> centerOfMass;
  // Caps on the braking acceleration of one driven wheel, when the stick
  // opposes the direction of travel and when it is released.
  float normalBrakingForce = 0.0f;
  float noInputRollingForce = 0.0f;
  // The drive direction chosen at the previous input: forward or reverse.
  bool prevWasForward = true;
  // The touch drive (see above) instead of full power at any push.
  bool touchDrive = false;

  // The stick's report, every physics step of the stick: x right, y up,
  // length at most 1, zero while released. Only its direction and whether it
  // is non-zero matter. Ignored while the car is disabled. A physics step
  // with no report at all brakes the car as a released stick does.
  void HandleInput(Vector2 input);

  // The car's own steps, in the order a physics step and an input report run
  // them.
  void InitialiseWheels();
  void WheelRaycasts();
  void WheelSuspension();
  void HandleAccelInput(float accel_input);
  void AccelerateWheel(Wheel& wheel, float input);
  void BrakeWheel(Wheel& wheel, float brakingForce);

  // The aim point of the last input report (the car's position before any).
  const Vector3& aimPoint() const { return aimPoint_; }

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

 private:
  // The body, or null (reported once at start-up).
  Rigidbody* Body() const;
  // Holds a standing car: the brake's stop, shared by sharedBy wheels and
  // allowing for the turn it gives the body, so it does not overshoot.
  void HoldWheel(Wheel& wheel, float brakingForce, int sharedBy);
  // One error line per missing thing (per field) for this car.
  void ReportOnceFor(const char* field, const std::string& what);
  // The touch drive's throttle for this report; may hold `reverse` to the
  // way the car is still going.
  float TouchDriveAccel(Vector2 input, bool& reverse);

  Vector3 aimPoint_;
  ReportOnce reported_;
  bool brakeOnRelease_ = false;
  bool brakingToTurnBack_ = false;
  bool linkedToStick_ = false;
  // Stick reports since the car's last physics step: a step without one
  // (the stick hidden or gone) brakes as if it were released, so the truck
  // does not coast on with the last input.
  int reportsSinceStep_ = 0;
};
