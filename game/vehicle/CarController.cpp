#include "game/vehicle/CarController.h"

#include <cmath>
#include <string>

#include "game/controls/ControlHandOut.h"
#include "game/flow/GameSettings.h"
#include "game/flow/Live.h"
#include "game/vehicle/CameraController.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Scalar.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {
// Beyond 150° off the nose a forward-going car switches to reverse; a
// reversing one goes forward again once the aim point is abeam or ahead.
constexpr float kReverseCos = -0.8660254f;
// How far the aim point lies from the car at full deflection.
constexpr float kAimDistance = 3.0f;
// Forward speeds closer to 0 than this count as standing still.
constexpr float kStandstillSpeed = 0.1f;

Wheel* LiveWheel(const Ref<Wheel>& ref) { return Live(ref); }
}  // namespace

void CarController::ReportOnceFor(const char* field, const std::string& what) {
  if (reported_.First(field)) Report::Error({"CarController", sceneObject}, "", what + " (" + field + ")");
}

Rigidbody* CarController::Body() const {
  Rigidbody* body = Live(rb);
  return body && body->enabled() ? body : nullptr;
}

void CarController::OnFirstFrame() {
  rb = GetComponent<Rigidbody>();
  if (!rb) ReportOnceFor("rb", "no Rigidbody on the car's object; the car stays inert");
  InitialiseWheels();
  for (size_t i = 0; i < wheels.size(); ++i)
    if (!LiveWheel(wheels[i])) {
      ReportOnceFor("wheels", "wheel " + std::to_string(i) + " is not set; it is skipped");
    }
  if (!(carTopSpeed > 0.0f)) ReportOnceFor("carTopSpeed", "the top speed must be positive; no drive");

  if (Transform* com = Live(centerOfMass)) {
    // Rotation only: the body takes its centre in unscaled local axes.
    if (Rigidbody* body = Live(rb))
      body->SetCenterOfMass(transform->InverseTransformDirection(com->position() - transform->position()));
  } else {
    ReportOnceFor("centerOfMass", "no centre-of-mass marker; the body keeps its own centre");
  }
  aimPoint_ = transform->position();

  // Without a UI manager the car gets no input but keeps its suspension.
  if (ControlHandOut* controls = ControlHandOut::Current()) {
    // The link outlives a car destroyed before the controls are unlinked;
    // a dead car's handler then does nothing.
    Ref<CarController> self = this;
    linkedToStick_ = true;
    controls->GetAndLinkJoystick([self](Vector2 input) {
      if (CarController* car = Live(self)) car->HandleInput(input);
    });
  }
}

void CarController::InitialiseWheels() {
  for (const Ref<Wheel>& ref : wheels)
    if (Wheel* w = LiveWheel(ref)) w->raycastCache = Wheel::RaycastCache();
}

void CarController::OnFrame() {
  if (Rigidbody* body = Body()) currentCarSpeed = Vector3::Dot(transform->forward(), body->velocity());
}

void CarController::OnPhysicsStep() {
  if (!Body()) return;
  // No stick report since the last step: the stick is hidden (an outcome,
  // a walkthrough) or gone, and a released stick brakes.
  if (reportsSinceStep_ == 0) {
    // Released as the drive the player chose releases: the touch drive brakes hard.
    brakeOnRelease_ = touchDrive;
    brakingToTurnBack_ = false;
    HandleAccelInput(0.0f);
  }
  reportsSinceStep_ = 0;
  WheelRaycasts();
  WheelSuspension();
}

void CarController::WheelRaycasts() {
  for (const Ref<Wheel>& ref : wheels) {
    Wheel* w = LiveWheel(ref);
    if (!w) continue;
    Transform* t = w->WheelTransform();
    RaycastHit hit;
    // Trigger volumes on the ground layers (parking bays, finish zones) are
    // not road: the rays pass through them.
    if (Physics::Raycast(t->position(), -t->up(), hit, w->suspensionRestDist, groundLayerMask, TriggerQuery::Ignore))
      w->raycastCache = Wheel::RaycastCache(hit.point, hit.distance, hit.normal, true);
    else
      w->raycastCache = Wheel::RaycastCache();
  }
}

void CarController::WheelSuspension() {
  Rigidbody* body = Body();
  if (!body) return;
  for (const Ref<Wheel>& ref : wheels) {
    Wheel* w = LiveWheel(ref);
    if (!w || !w->raycastCache.didHit) continue;
    const Wheel::RaycastCache& hit = w->raycastCache;
    const float k = w->allowOverrideSuspensionConstant ? w->overrideSuspensionConstant : suspensionConstant;
    const float x = w->suspensionRestDist - hit.surfaceImpactDist;
    const Vector3 p = w->WheelTransform()->position();
    const float vn = Vector3::Dot(body->GetPointVelocity(p), hit.surfaceImpactNormal);
    // Not clamped: a wheel leaving the ground fast pulls the body down.
    const float F = x * k - vn * suspensionDamper;
    body->AddForceAtPosition(hit.surfaceImpactNormal * F, p);
  }
}

void CarController::HandleInput(Vector2 input) {
  if (!isActiveAndEnabled()) return;
  const Vector3 up = Vector3::up();
  Vector3 f;
  if (CameraController* cam = Live(CameraController::Instance)) {
    f = cam->transform->forward();
    f = (f - up * Vector3::Dot(f, up)).normalized();
  } else {
    // Without a view the stick means nothing: treat it as released, so the
    // car steers straight and rolls to a stop instead of lurching off.
    ReportOnceFor("CameraController.Instance", "no follow camera to read the stick against; input ignored");
    input = Vector2();
  }
  const Vector3 r = Quaternion::AngleAxis(90.0f, up) * f;
  const Vector3 pos = transform->position();
  const Vector3 P = pos + f * (input.y * kAimDistance) + r * (input.x * kAimDistance);
  const Vector3 d = (P - pos).normalized();
  const Vector3 forward = transform->forward();
  const float g = Vector3::Dot(d, forward);
  bool reverse = prevWasForward ? g <= kReverseCos : g < 0.0f;
  // Any deflection is full throttle; zero input gives 0.
  float accel = (reverse ? -1.0f : 1.0f) * input.normalized().magnitude();
  brakeOnRelease_ = brakingToTurnBack_ = false;
  // Linked to the game's stick, the car follows the player's setting as it changes.
  if (linkedToStick_) touchDrive = GameSettings::TouchDrive();
  if (touchDrive) accel = TouchDriveAccel(input, reverse);
  HandleAccelInput(accel);

  const float s = Vector3::SignedAngle(forward, d, up);
  for (const Ref<Wheel>& ref : wheels) {
    Wheel* w = LiveWheel(ref);
    if (!w) continue;
    if (brakingToTurnBack_)
      w->RotateWheelTo(0.0f);  // the touch drive stopping before it turns back: straight
    else if (reverse)
      // Straight with the aim point dead astern, turning more as it moves to
      // the side.
      w->RotateWheelTo(-((g + 1.0f) * (w->turnAngle - s)));
    else
      w->RotateWheelTo(s);
  }
  prevWasForward = !reverse;
  aimPoint_ = P;
}

float CarController::TouchDriveAccel(Vector2 input, bool& reverse) {
  const float push = Scalar::Clamp01(input.magnitude());
  Rigidbody* body = Body();
  const float s = body ? Vector3::Dot(transform->forward(), body->velocity()) : 0.0f;
  const bool standing = std::fabs(s) < kStandstillSpeed;
  if (push == 0.0f) {
    // Letting go brakes to a stop, wheels as they were.
    brakeOnRelease_ = true;
    reverse = !prevWasForward;
    return 0.0f;
  }
  if (reverse == prevWasForward && !standing) {
    // The other way while moving: brake, and keep the way it is going until
    // it stands.
    reverse = !prevWasForward;
    brakingToTurnBack_ = true;
    return s > 0.0f ? -1.0f : 1.0f;
  }
  // Below the speed the push asks for: drive; above it: roll down to it.
  if (std::fabs(s) >= push * carTopSpeed) return 0.0f;
  return reverse ? -1.0f : 1.0f;
}

void CarController::HandleAccelInput(float accel_input) {
  ++reportsSinceStep_;
  Rigidbody* body = Body();
  if (!body) return;
  // The touch drive's release brakes as hard as the brake; otherwise the car rolls.
  const float released = brakeOnRelease_ ? Scalar::Max(noInputRollingForce, normalBrakingForce) : noInputRollingForce;
  const float dt = Time::fixedDeltaTime();
  int holding = 0;  // driven wheels on the ground, sharing a standstill hold
  for (const Ref<Wheel>& ref : wheels)
    if (Wheel* w = LiveWheel(ref); w && w->raycastCache.didHit && w->allowAccel) ++holding;
  for (const Ref<Wheel>& ref : wheels) {
    Wheel* w = LiveWheel(ref);
    if (!w || !w->raycastCache.didHit) continue;
    Transform* t = w->WheelTransform();
    const Vector3 p = t->position();
    // Grip: stop the share `traction` of the sideways slide, as if a body of
    // the wheel's mass were stopped in one step.
    const Vector3 side = t->right();
    const float slide = Vector3::Dot(body->GetPointVelocity(p), side);
    body->AddForceAtPosition(side * (w->mass * (-w->traction * slide) / dt), p);

    if (!w->allowAccel) continue;
    const float s = Vector3::Dot(transform->forward(), body->velocity());
    if (std::fabs(s) < kStandstillSpeed) {
      // Standing. The brakes below each stop their own point in one step;
      // together, and through the turn they give the body, they overshoot,
      // so a standing car would shake on the spot, and one asked to move
      // off could be kept shaking there. Here it goes the way the stick
      // asks, or holds without overshooting.
      if (accel_input != 0.0f)
        AccelerateWheel(*w, accel_input);
      else
        HoldWheel(*w, released, holding);
    } else if (s >= 0.0f) {
      if (accel_input > 0.0f)
        AccelerateWheel(*w, accel_input);
      else if (accel_input < 0.0f)
        BrakeWheel(*w, normalBrakingForce);
      else
        BrakeWheel(*w, released);
    } else {
      if (accel_input < 0.0f)
        AccelerateWheel(*w, accel_input);
      else if (accel_input > 0.0f)
        BrakeWheel(*w, normalBrakingForce);
      else
        BrakeWheel(*w, released);
    }
  }
}

void CarController::AccelerateWheel(Wheel& wheel, float input) {
  Rigidbody* body = Body();
  if (!body) return;
  if (!(carTopSpeed > 0.0f)) {
    ReportOnceFor("carTopSpeed", "the top speed must be positive; no drive");
    return;
  }
  const float q = Scalar::Clamp01(std::fabs(Vector3::Dot(transform->forward(), body->velocity())) / carTopSpeed);
  const float p = powerCurve.Evaluate(q);
  if (q == 1.0f) return;  // at or above top speed, either way
  // At the centre of mass: driving never tips the car.
  body->AddForce(wheel.WheelTransform()->forward() * (p * input * maxTorque));
}

void CarController::BrakeWheel(Wheel& wheel, float brakingForce) {
  Rigidbody* body = Body();
  if (!body) return;
  const Vector3 p = wheel.WheelTransform()->position();
  // The acceleration that would stop that point within one step, capped.
  Vector3 a = body->GetPointVelocity(p) * (-1.0f / Time::fixedDeltaTime());
  const float cap = Scalar::Max(0.0f, brakingForce);
  if (a.magnitude() > cap) a = a.normalized() * cap;
  body->AddForceAtPosition(a, p, ForceMode::Acceleration);
}

void CarController::HoldWheel(Wheel& wheel, float brakingForce, int sharedBy) {
  Rigidbody* body = Body();
  if (!body) return;
  Transform* t = wheel.WheelTransform();
  const Vector3 p = t->position();
  // Only the rolling (the grip already stops the sideways slide, the
  // suspension the bounce), and with this step's gravity, so a car on a
  // slope stands instead of creeping down it.
  Vector3 v = body->GetPointVelocity(p);
  if (body->useGravity()) v += Physics::gravity() * Time::fixedDeltaTime();
  v = t->forward() * Vector3::Dot(v, t->forward());
  // An acceleration a at p changes that point's velocity by
  // ((1 + r²)·a − (r·a)·r)·dt: a along the lever r, (1 + r²)·a across it
  // (the turn it gives is not scaled by the inertia). Invert that and share
  // the stop among the wheels holding the car.
  const Vector3 r = p - body->worldCenterOfMass();
  const float r2 = r.sqrMagnitude();
  const Vector3 along = r2 > 1e-12f ? r * (Vector3::Dot(v, r) / r2) : Vector3::zero();
  const Vector3 across = v - along;
  const float share = static_cast<float>(Scalar::Max(1, sharedBy));
  Vector3 a = (along + across / (1.0f + r2)) * (-1.0f / (share * Time::fixedDeltaTime()));
  const float cap = Scalar::Max(0.0f, brakingForce);
  if (a.magnitude() > cap) a = a.normalized() * cap;
  body->AddForceAtPosition(a, p, ForceMode::Acceleration);
}
