// "CraneTruck": the toy crane truck of the crane levels. A red-cabbed
// chassis with a yellow crane on its rear deck:
//   chassis (the truck's body, TruckController)
//     turntable   yaw about y, without end          (steering wheel)
//       boom      pitch, 0° to 60° up               (slider two)
//         reach   telescope sliding out 0 to 3 m    (slider one)
//           pulley  swings freely under the tip, so the cable hangs plumb
//             cable (a scaled cylinder, 0.5 to 6 m) and the hook sliding
//             down along it (the pick-up routine), with the claw's three
//             fingers, the two detectors and the two ray origins on it
// Every member is a rigid body on a configurable joint with servo drives.
// Linked bodies never touch (the truck's own layer ignores itself), masses
// stay within about 10:1 along the chain and no part falls asleep.
//
// Truck-local frame: +z is forward (the cab), y up, the origin at the
// bottom of the chassis frame. Each member is built in the pose of its
// stored value, so nothing jumps when the controls first write targets.
#include <string>

#include "content/CraneGeometry.h"
#include "content/Templates.h"
#include "game/crane/CraneMotorSound.h"
#include "game/crane/ImpactSound.h"
#include "game/crane/TruckController.h"
#include "game/objectives/CraneTriggerDetector.h"
#include "game/objectives/LayerExtensions.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/EngineSound.h"
#include "game/vehicle/Wheel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"

namespace {
using Motion = ConfigurableJointMotion;

// Toy colours, flat and bright.
const Color kCraneYellow{1.00f, 0.78f, 0.10f, 1.0f};
const Color kTelescopeOrange{1.00f, 0.56f, 0.12f, 1.0f};
const Color kCabRed{0.86f, 0.16f, 0.14f, 1.0f};
const Color kGlass{0.18f, 0.30f, 0.45f, 1.0f};
const Color kFrame{0.22f, 0.22f, 0.25f, 1.0f};
const Color kDeck{0.58f, 0.60f, 0.63f, 1.0f};
const Color kTyre{0.11f, 0.11f, 0.12f, 1.0f};
const Color kHub{0.75f, 0.76f, 0.78f, 1.0f};
const Color kSteel{0.34f, 0.36f, 0.40f, 1.0f};
const Color kCable{0.08f, 0.08f, 0.09f, 1.0f};
const Color kLamp{1.00f, 0.95f, 0.60f, 1.0f};
const Color kAim{0.25f, 1.00f, 0.45f, 1.0f};

// The claw and the suspension (the crane's own measures are in
// CraneGeometry.h).
constexpr content::CraneGeometry kCrane = content::kCraneGeometry;
constexpr float kPalmHeight = 0.25f;
constexpr float kPalmRadius = 0.32f;
constexpr float kFingerLength = 0.85f;
constexpr float kFingerRing = 0.28f;    // distance of the finger hinges from the hook's axis
constexpr float kFingerOpen = 30.0f;    // tips outwards, degrees
constexpr float kFingerClosed = 20.0f;  // tips inwards
// The pulley's pull back to plumb: error × 4 per second, at most 600 N·m.
constexpr float kPlumbSpring = 4.0e3f;
constexpr float kPlumbDamper = 1.0e3f;
constexpr float kPlumbTorque = 600.0f;
constexpr float kWheelRadius = 0.45f;
// Wheel centres above the chassis's bottom: the tyres touch the ground at
// the ride height.
constexpr float kWheelHeight = kWheelRadius - content::kCraneTruckRideHeight;
constexpr float kSuspensionRest = 0.6f;

SceneObject* Part(const std::string& name, Transform* parent, const Vector3& localPosition,
                  const Quaternion& localRotation = Quaternion::identity()) {
  SceneObject* go = SceneObject::Create(name, parent);
  go->transform()->SetLocalPosition(localPosition);
  go->transform()->SetLocalRotation(localRotation);
  return go;
}

// A drawn shape on its own child (no collider), so the look can be richer
// than the colliders.
SceneObject* Look(const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh, const Color& color,
                  const Vector3& localPosition, const Quaternion& localRotation = Quaternion::identity(),
                  bool emissive = false) {
  SceneObject* go = Part(name, parent, localPosition, localRotation);
  go->AddComponent<MeshFilter>([&](MeshFilter& f) { f.SetMesh(std::move(mesh)); });
  go->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
    r.material.color = color;
    r.material.emissive = emissive;
  });
  return go;
}

BoxCollider* Box(SceneObject* go, const Vector3& size, const Vector3& center = Vector3::zero()) {
  return go->AddComponent<BoxCollider>([&](BoxCollider& b) {
    b.SetSize(size);
    b.SetCenter(center);
  });
}

// A solid box on its own child, drawn in one colour.
SceneObject* SolidBox(const std::string& name, Transform* parent, const Vector3& size, const Vector3& localPosition,
                      const Color& color) {
  SceneObject* go = Look(name, parent, Meshes::Box(size), color, localPosition);
  Box(go, size);
  return go;
}

Rigidbody* Body(SceneObject* go, float mass, float drag = 0.0f, float angularDrag = 0.05f) {
  return go->AddComponent<Rigidbody>([&](Rigidbody& rb) {
    rb.SetMass(mass);
    rb.SetDrag(drag);
    rb.SetAngularDrag(angularDrag);
    rb.SetSleepThreshold(0.0f);  // a crane part must never doze off under its load
  });
}

// Approaches its target at error × 20 per second, with at most `force`.
JointDrive Servo(float force) {
  JointDrive d;
  d.positionSpring = 2.0e4f;
  d.positionDamper = 1.0e3f;
  d.maximumForce = force;
  return d;
}

ConfigurableJoint* LockedJoint(SceneObject* go, Rigidbody* connected) {
  return go->AddComponent<ConfigurableJoint>([&](ConfigurableJoint& j) {
    j.SetConnectedBody(connected);
    j.xMotion = j.yMotion = j.zMotion = Motion::Locked;
    j.angularXMotion = j.angularYMotion = j.angularZMotion = Motion::Locked;
    j.enableCollision = false;
  });
}

// The chassis's look and colliders; returns the four wheels, front first.
std::vector<Ref<Wheel>> BuildChassis(SceneObject* truck) {
  Transform* t = truck->transform();
  Box(truck, {2.0f, kCrane.deckTop, 6.0f}, {0, kCrane.deckTop * 0.5f, 0});
  Look("Frame", t, Meshes::Box({2.0f, 0.45f, 6.0f}), kFrame, {0, 0.225f, 0});
  Look("Deck", t, Meshes::Box({2.1f, 0.15f, 4.3f}), kDeck, {0, 0.525f, -0.85f});
  Look("Bumper", t, Meshes::Box({2.2f, 0.25f, 0.2f}), kFrame, {0, 0.3f, 3.05f});
  Look("RearBumper", t, Meshes::Box({2.2f, 0.25f, 0.2f}), kFrame, {0, 0.3f, -3.05f});
  for (float x : {-0.75f, 0.75f}) {
    Look("Headlight", t, Meshes::Box({0.35f, 0.18f, 0.06f}), kLamp, {x, 0.62f, 2.93f}, Quaternion::identity(), true);
    Look("TailLight", t, Meshes::Box({0.3f, 0.14f, 0.06f}), Color(0.95f, 0.1f, 0.1f, 1.f), {x, 0.45f, -3.0f},
         Quaternion::identity(), true);
  }

  SceneObject* cab = SolidBox("Cab", t, {2.0f, 1.3f, 1.5f}, {0, kCrane.deckTop + 0.65f, 2.15f}, kCabRed);
  Transform* c = cab->transform();
  Look("Windscreen", c, Meshes::Box({1.7f, 0.55f, 0.04f}), kGlass, {0, 0.25f, 0.76f});
  for (float x : {-1.01f, 1.01f}) Look("SideWindow", c, Meshes::Box({0.04f, 0.5f, 0.9f}), kGlass, {x, 0.25f, 0.1f});
  Look("Roof", c, Meshes::Box({2.05f, 0.1f, 1.55f}), Color(0.95f, 0.28f, 0.22f, 1.f), {0, 0.7f, 0});
  Look("Beacon", c, Meshes::Cylinder(0.12f, 0.16f, 10), Color(1.f, 0.6f, 0.05f, 1.f), {0, 0.83f, -0.3f},
       Quaternion::identity(), true);

  // No wheel collides: each casts its suspension ray from its centre. The
  // front pair steers, the rear pair drives.
  std::vector<Ref<Wheel>> wheels;
  for (float z : {1.9f, -1.9f}) {
    for (float x : {-1.0f, 1.0f}) {
      const bool front = z > 0;
      SceneObject* wheel =
          Part(std::string(front ? "Front" : "Rear") + (x < 0 ? "LeftWheel" : "RightWheel"), t, {x, kWheelHeight, z});
      Look("Tyre", wheel->transform(), Meshes::Cylinder(kWheelRadius, 0.35f, 14), kTyre, Vector3::zero(),
           Quaternion::Euler(0, 0, 90));
      Look("Hub", wheel->transform(), Meshes::Cylinder(0.2f, 0.37f, 8), kHub, Vector3::zero(),
           Quaternion::Euler(0, 0, 90));
      wheels.push_back(wheel->AddComponent<Wheel>([&](Wheel& w) {
        w.suspensionRestDist = kSuspensionRest;
        w.traction = 0.8f;
        w.mass = 250.0f;  // grip of a quarter of a heavy truck
        w.canTurn = front;
        w.turnAngle = 30.0f;
        w.allowAccel = !front;
        // The crane's weight sits over the rear axle: stiffer springs there
        // keep the truck level.
        w.allowOverrideSuspensionConstant = !front;
        w.overrideSuspensionConstant = 40000.0f;
      }));
    }
  }
  return wheels;
}

// The chassis's body and its drive: the rigid body (its centre of mass low,
// so the truck does not tip in turns or under a swinging load) and the car.
Rigidbody* BuildChassisBody(SceneObject* truck, const std::vector<Ref<Wheel>>& wheels) {
  Rigidbody* chassisRb = Body(truck, 1500.0f, 0.05f, 0.5f);
  SceneObject* centerOfMass = Part("CenterOfMass", truck->transform(), {0, -0.3f, 0.2f});
  chassisRb->SetCenterOfMass(centerOfMass->transform()->localPosition());

  // A toy truck, not a race car: about 8 m/s at most, soft springs that
  // hold its whole weight (crane included) with the tyres on the ground.
  truck->AddComponent<CarController>([&](CarController& car) {
    car.wheels = wheels;
    car.suspensionConstant = 25000.0f;
    car.suspensionDamper = 6000.0f;
    car.groundLayerMask = LayerMask::GetMask({"Default", "Ground"});
    car.carTopSpeed = 8.0f;
    car.powerCurve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.25f);
    car.maxTorque = 3500.0f;
    car.centerOfMass = centerOfMass->transform();
    car.normalBrakingForce = 8.0f;
    car.noInputRollingForce = 2.5f;
  });
  return chassisRb;
}

// The crane's driven members and where the claw hangs from.
struct CraneParts {
  ConfigurableJoint* yaw = nullptr;
  ConfigurableJoint* pitch = nullptr;
  ConfigurableJoint* reach = nullptr;
  Rigidbody* turntableRb = nullptr;
  SceneObject* pulley = nullptr;
  Rigidbody* pulleyRb = nullptr;
};

// Turntable: a disc on the rear deck and a post carrying the boom's hinge.
SceneObject* BuildTurntable(CraneParts& crane, Transform* root, Rigidbody* chassisRb) {
  SceneObject* turntable = Part("Turntable", root, {0, kCrane.deckTop, kCrane.turntableZ});
  Transform* tt = turntable->transform();
  turntable->AddComponent<CylinderCollider>([](CylinderCollider& c) {
    c.SetRadius(0.75f);
    c.SetHeight(0.3f);
    c.SetCenter({0, 0.15f, 0});
  });
  Look("Disc", tt, Meshes::Cylinder(0.75f, 0.3f, 18), kCraneYellow, {0, 0.15f, 0});
  SceneObject* post = SolidBox("Post", tt, {0.6f, 1.2f, 0.6f}, {0, 0.9f, 0}, kCraneYellow);
  Look("Hinge", post->transform(), Meshes::Cylinder(0.2f, 0.7f, 12), kSteel, {0, 0.6f, 0}, Quaternion::Euler(0, 0, 90));
  crane.turntableRb = Body(turntable, 300.0f, 0.0f, 0.5f);
  ConfigurableJoint* yaw = LockedJoint(turntable, chassisRb);
  // The joint's y axis points down, so a positive wheel value turns the
  // crane clockwise seen from above (to the right), like the wheel.
  yaw->axis = Vector3::left();
  yaw->secondaryAxis = Vector3::down();
  yaw->angularYMotion = Motion::Free;
  yaw->angularYZDrive = Servo(2.0e5f);
  crane.yaw = yaw;
  return turntable;
}

// Boom: hinged at the top of the post, pointing backwards, horizontal at
// value 0 and at its greatest pitch at value 1; built at its stored value.
// Telescope: its origin at its outer end, built at its stored reach.
SceneObject* BuildBoomAndTelescope(CraneParts& crane, Transform* turntable) {
  const float buildPitch = kCrane.StoredPitch();
  const float boomLength = kCrane.boomLength;
  SceneObject* boom = Part("Boom", turntable, {0, kCrane.boomPivotHeight, 0}, Quaternion::Euler(buildPitch, 0, 0));
  const Vector3 beamCenter{0, 0, -boomLength * 0.5f + kCrane.boomOverhang};
  Box(boom, {0.45f, 0.45f, boomLength}, beamCenter);
  Look("BoomBeam", boom->transform(), Meshes::Box({0.45f, 0.45f, boomLength}), kCraneYellow, beamCenter);
  Look("BoomStripe", boom->transform(), Meshes::Box({0.47f, 0.12f, boomLength * 0.7f}), kFrame,
       {0, 0.1f, -boomLength * 0.5f});
  Rigidbody* boomRb = Body(boom, 100.0f, 0.0f, 0.5f);
  ConfigurableJoint* pitch = LockedJoint(boom, crane.turntableRb);
  pitch->angularXMotion = Motion::Limited;
  // Targets are the inverse of the boom's turn from its build pose.
  pitch->lowAngularXLimit.limit = -(kCrane.boomMaxPitch - buildPitch) - 2.0f;
  pitch->highAngularXLimit.limit = buildPitch + 2.0f;
  pitch->angularXDrive = Servo(2.0e5f);
  crane.pitch = pitch;

  const float buildReach = kCrane.StoredReach();
  const float length = kCrane.telescopeLength;
  SceneObject* telescope = Part("Reach", boom->transform(), {0, 0, -(boomLength - kCrane.boomOverhang) - buildReach});
  Box(telescope, {0.32f, 0.32f, length}, {0, 0, length * 0.5f});
  Look("ReachBeam", telescope->transform(), Meshes::Box({0.32f, 0.32f, length}), kTelescopeOrange,
       {0, 0, length * 0.5f});
  Look("Sheave", telescope->transform(), Meshes::Cylinder(0.17f, 0.36f, 12), kSteel, {0, 0, 0.05f},
       Quaternion::Euler(0, 0, 90));
  Body(telescope, 40.0f, 0.0f, 0.5f);
  ConfigurableJoint* reach = LockedJoint(telescope, boomRb);
  reach->axis = Vector3::forward();
  reach->xMotion = Motion::Limited;
  reach->linearLimit.limit = buildReach;
  reach->xDrive = Servo(5.0e4f);
  crane.reach = reach;
  return telescope;
}

// Pulley: free to swing under the tip (damped), so the hook hangs plumb
// whatever the boom's pitch.
void BuildPulley(CraneParts& crane, SceneObject* telescope) {
  SceneObject* pulley =
      Part("Pulley", telescope->transform(), {0, -0.3f, 0}, Quaternion::Euler(-kCrane.StoredPitch(), 0, 0));  // upright
  Box(pulley, {0.22f, 0.22f, 0.22f});
  Look("PulleyBlock", pulley->transform(), Meshes::Box({0.22f, 0.22f, 0.22f}), kSteel, Vector3::zero());
  Rigidbody* pulleyRb = Body(pulley, 8.0f, 0.0f, 8.0f);
  ConfigurableJoint* swing = LockedJoint(pulley, telescope->GetComponent<Rigidbody>());
  swing->anchor = {0, 0.15f, 0};
  swing->angularXMotion = Motion::Limited;
  swing->lowAngularXLimit.limit = -80.0f;
  swing->highAngularXLimit.limit = 80.0f;
  swing->angularZMotion = Motion::Limited;
  swing->angularZLimit.limit = 60.0f;
  // A second, soft joint to the turntable (which stays level) pulls the
  // pulley back to plumb with a limited torque: the load may swing when the
  // truck brakes hard, but it settles in a moment instead of for ever.
  ConfigurableJoint* plumb = LockedJoint(pulley, crane.turntableRb);
  plumb->xMotion = plumb->yMotion = plumb->zMotion = Motion::Free;
  plumb->angularXMotion = plumb->angularZMotion = Motion::Free;
  JointDrive settle;
  settle.positionSpring = kPlumbSpring;
  settle.positionDamper = kPlumbDamper;
  settle.maximumForce = kPlumbTorque;
  plumb->angularXDrive = plumb->angularYZDrive = settle;
  crane.pulley = pulley;
  crane.pulleyRb = pulleyRb;
}

// The crane on the rear deck: turntable, boom, telescope and pulley.
CraneParts BuildCrane(Transform* root, Rigidbody* chassisRb) {
  CraneParts crane;
  SceneObject* turntable = BuildTurntable(crane, root, chassisRb);
  SceneObject* telescope = BuildBoomAndTelescope(crane, turntable->transform());
  BuildPulley(crane, telescope);
  return crane;
}

// The hook's driven members and what it senses with.
struct ClawParts {
  Transform* cable = nullptr;
  Rigidbody* hookRb = nullptr;
  ConfigurableJoint* descent = nullptr;
  std::vector<ConfigurableJoint*> fingers;
  CraneTriggerDetector* itemDetector = nullptr;
  CraneTriggerDetector* groundDetector = nullptr;
  Transform* openRay = nullptr;
  Transform* closedRay = nullptr;
};

// Three fingers hinged round the palm's rim, each swinging in its own
// radial plane: tips outwards to open, inwards (below an item's middle, so
// they squeeze it up against the palm) to close.
void BuildFingers(ClawParts& claw, Transform* hook) {
  for (int i = 0; i < 3; ++i) {
    const Quaternion facing = Quaternion::Euler(0, 120.0f * i, 0);
    SceneObject* finger = Part("Finger" + std::to_string(i), hook,
                               facing * Vector3(0, 0, kFingerRing) + Vector3(0, -kPalmHeight * 0.5f, 0), facing);
    Box(finger, {0.14f, kFingerLength, 0.08f}, {0, -kFingerLength * 0.5f, 0});
    Look("FingerBar", finger->transform(), Meshes::Box({0.14f, kFingerLength, 0.08f}), kCraneYellow,
         {0, -kFingerLength * 0.5f, 0});
    // A short inward hook at the tip.
    SceneObject* tip = Part("Tip", finger->transform(), {0, -kFingerLength + 0.04f, -0.07f});
    Box(tip, {0.14f, 0.08f, 0.14f});
    Look("TipMesh", tip->transform(), Meshes::Box({0.14f, 0.08f, 0.14f}), kSteel, Vector3::zero());
    for (Collider* col : finger->GetComponentsInChildren<Collider>()) col->SetMaterial({1.0f, 0.0f});
    Body(finger, 3.0f, 0.0f, 0.5f);
    ConfigurableJoint* hinge = LockedJoint(finger, claw.hookRb);
    hinge->angularXMotion = Motion::Limited;
    hinge->lowAngularXLimit.limit = -kFingerClosed - 5.0f;
    hinge->highAngularXLimit.limit = kFingerOpen + 5.0f;
    JointDrive grip = Servo(120.0f);  // firm, but gives way to the item
    hinge->angularXDrive = grip;
    claw.fingers.push_back(hinge);
  }
}

// Detectors: items enter the one just under the palm; the ground enters the
// one at the open fingertips' depth (items must be taller than the gap
// between the two, about 0.45 m, to be felt first). Then the two ray origins.
void BuildClawSenses(ClawParts& claw, Transform* hook) {
  auto detector = [&](const char* name, const Vector3& at, const Vector3& size, uint32_t mask) {
    SceneObject* go = Part(name, hook, at);
    BoxCollider* box = Box(go, size);
    box->SetIsTrigger(true);
    return go->AddComponent<CraneTriggerDetector>([&](CraneTriggerDetector& d) { d.detectionLayermask = mask; });
  };
  const float palmBottom = -kPalmHeight * 0.5f;
  claw.itemDetector = detector("ItemDetector", {0, palmBottom - 0.2f, 0}, {0.44f, 0.35f, 0.44f},
                               LayerMask::GetMask({"ItemOfInterest"}));
  claw.groundDetector =
      detector("GroundDetector", {0, -0.85f, 0}, {0.8f, 0.1f, 0.8f}, LayerMask::GetMask({"Default", "Ground"}));
  claw.openRay = Part("OpenClawRayOrigin", hook, {0, palmBottom - 0.08f, 0})->transform();
  claw.closedRay = Part("ClosedClawRayOrigin", hook, {0, -1.1f, 0})->transform();
}

// The cable, and the claw on the hook sliding down along it.
ClawParts BuildClaw(const CraneParts& crane) {
  ClawParts claw;
  Transform* pulley = crane.pulley->transform();
  // Cable: a unit cylinder hanging from the pulley, stretched by its y scale.
  SceneObject* cable = Part("Cable", pulley, Vector3::zero());
  cable->transform()->SetLocalScale({1, kCrane.cableMin, 1});
  Look("CableMesh", cable->transform(), Meshes::Cylinder(0.035f, 1.0f, 6), kCable, {0, -0.5f, 0});
  claw.cable = cable->transform();

  // Hook: the claw's palm, hanging the shortest cable below the pulley.
  SceneObject* hook = Part("Hook", pulley, {0, -kCrane.cableMin - kPalmHeight * 0.5f, 0});
  Transform* h = hook->transform();
  hook->AddComponent<CylinderCollider>([](CylinderCollider& c) {
    c.SetRadius(kPalmRadius);
    c.SetHeight(kPalmHeight);
  });
  Look("Palm", h, Meshes::Cylinder(kPalmRadius, kPalmHeight, 12), kSteel, Vector3::zero());
  Look("PalmCap", h, Meshes::Cylinder(0.14f, 0.14f, 10), kCraneYellow, {0, kPalmHeight * 0.5f + 0.07f, 0});
  claw.hookRb = Body(hook, 20.0f, 4.0f, 4.0f);
  ConfigurableJoint* descent = LockedJoint(hook, crane.pulleyRb);
  descent->yMotion = Motion::Limited;
  descent->linearLimit.limit = kCrane.cableMax - kCrane.cableMin + 0.1f;
  descent->yDrive = Servo(5.0e4f);
  claw.descent = descent;

  BuildFingers(claw, h);
  BuildClawSenses(claw, h);
  return claw;
}

// The crane's drivers on the truck's controller: each joint's range in
// terms of its build pose, and the claw's parts.
void LinkCraneDrivers(TruckController& tc, const CraneParts& crane, const ClawParts& claw) {
  const float buildPitch = kCrane.StoredPitch();
  const float buildReach = kCrane.StoredReach();
  tc.baseJoint.joint = crane.yaw;
  tc.baseJoint.changeSpeed = 40.0f;  // degrees per second at full wheel

  tc.bendingJoint.joint = crane.pitch;
  tc.bendingJoint.changeSpeed = 0.35f;
  // Relative to the build pose; the boom turns to the inverse (tip up for a
  // negative angle).
  tc.bendingJoint.minRotation = {buildPitch, 0, 0};
  tc.bendingJoint.maxRotation = {-(kCrane.boomMaxPitch - buildPitch), 0, 0};
  tc.bendingJoint.normalizedValue = kCrane.boomStoredValue;

  tc.reachJoint.joint = crane.reach;
  tc.reachJoint.changeSpeed = 0.4f;
  // The telescope goes to -target along +z (inwards): +x is further out.
  tc.reachJoint.minPosition = {-buildReach, 0, 0};
  tc.reachJoint.maxPosition = {kCrane.reachTravel - buildReach, 0, 0};
  tc.reachJoint.normalizedValue = kCrane.reachStoredValue;

  tc.descentJoint.joint = claw.descent;
  tc.descentJoint.changeSpeed = 0.3f;
  tc.descentJoint.minPosition = {0, kCrane.cableMax - kCrane.cableMin, 0};  // the hook goes to -target: down
  tc.descentJoint.maxPosition = Vector3::zero();
  tc.descentJoint.normalizedValue = 1.0f;

  tc.descentScalableModel.model = claw.cable;
  tc.descentScalableModel.changeSpeed = 0.3f;
  tc.descentScalableModel.minScale = {1, kCrane.cableMax, 1};
  tc.descentScalableModel.maxScale = {1, kCrane.cableMin, 1};
  tc.descentScalableModel.normalizedValue = 1.0f;

  for (ConfigurableJoint* j : claw.fingers) {
    ControllableRotationalJoint finger;
    finger.joint = j;
    finger.minRotation = {-kFingerClosed, 0, 0};
    finger.maxRotation = {kFingerOpen, 0, 0};
    finger.normalizedValue = 1.0f;
    tc.grappleJoints.push_back(finger);
  }
}

// The truck's sounds: the engine follows the speed, the motor hums while the
// crane moves, and the chassis knocks when it hits something hard.
void AddTruckSounds(SceneObject* truck) {
  auto loopSource = [&](const char* name, const char* clip) {
    return Part(name, truck->transform(), {0, 1, 0})->AddComponent<AudioSource>([clip](AudioSource& s) {
      s.clip = AudioClip::Load(clip);
      s.loop = true;
      s.volume = 0;
    });
  };
  AudioSource* engine = loopSource("EngineSound", "sounds/engine_loop.wav");
  AudioSource* motor = loopSource("CraneMotorSound", "sounds/crane_hum.wav");
  CarController* car = truck->GetComponent<CarController>();
  TruckController* crane = truck->GetComponent<TruckController>();
  truck->AddComponent<EngineSound>([&](EngineSound& e) {
    e.car = car;
    e.source = engine;
  });
  truck->AddComponent<CraneMotorSound>([&](CraneMotorSound& m) {
    m.truck = crane;
    m.source = motor;
  });
  truck->AddComponent<ImpactSound>();
}

SceneObject* BuildCraneTruck(Transform* parent) {
  SceneObject* truck = SceneObject::Create("CraneTruck", parent);
  Transform* root = truck->transform();
  std::vector<Ref<Wheel>> wheels = BuildChassis(truck);
  Rigidbody* chassisRb = BuildChassisBody(truck, wheels);
  const CraneParts crane = BuildCrane(root, chassisRb);
  const ClawParts claw = BuildClaw(crane);

  // The aim marker: a flat ring moved onto whatever lies under the claw.
  SceneObject* aim = Part("GrabPreview", root, {0, 0, -4.0f});
  Look("AimRing", aim->transform(), Meshes::Ring(0.3f, 0.42f, 28), kAim, {0, 0.03f, 0}, Quaternion::identity(), true)
      ->GetComponent<MeshRenderer>()
      ->castShadows = false;
  SceneObject* confetti = Part("ConfettiSpawn", root, {0, 3.5f, 0});

  truck->AddComponent<TruckController>([&](TruckController& tc) {
    LinkCraneDrivers(tc, crane, claw);
    tc.mainHookRb = claw.hookRb;
    tc.confettiSpawnTransform = confetti->transform();
    tc.objectOfInterestDetector = claw.itemDetector;
    tc.groundDetector = claw.groundDetector;
    tc.openClawRayastTransform = claw.openRay;
    tc.closedClawRayastTransform = claw.closedRay;
    tc.grabPreviewPositionModel = aim->transform();
    tc.grabPointerLayerMask = LayerMask::GetMask({"Default", "ItemOfInterest", "Ground"});
    tc.itemOfInterestLayermask = LayerMask::GetMask({"ItemOfInterest"});
  });

  AddTruckSounds(truck);

  ExtensionMethods::SetLayerRecursive(truck, content::kTruckLayer);
  return truck;
}
}  // namespace

namespace content {
void ApplyCraneTruckWorld() {
  // The jointed chain needs more than the world's default solver passes.
  if (Physics::defaultSolverIterations() < 20) Physics::SetDefaultSolverIterations(20);
  // The truck's parts never touch each other (the linked ones must not, and
  // the hook may pass the chassis on its way down), nor a welded item.
  for (int other : {kTruckLayer, static_cast<int>(Layers::GrabbedObject)})
    if (!LayerCollision::IsIgnored(kTruckLayer, other)) LayerCollision::Ignore(kTruckLayer, other);
}
}  // namespace content

void RegisterCraneTruckTemplate() {
  LayerMask::SetLayerName(content::kTruckLayer, "Truck");
  Templates::Register("CraneTruck", BuildCraneTruck);
}
