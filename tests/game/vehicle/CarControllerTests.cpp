/*
 * Tests the truck's physics and stick handling at three scales. Single-step tests put one wheel on
 * a 10 kg body and compare the velocity change with a force worked out by hand. Input tests float
 * the truck without gravity, so that a stick report shows only in the direction state, the aim
 * point and the wheel angles. Driving tests run the whole truck for seconds and check speeds,
 * distances and headings; the last group breaks the link to the stick or removes a part and checks
 * the errors logged. Shared fixtures and helpers come from CarTestSupport.h.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "CarTestSupport.h"
#include "game/controls/Joystick.h"
#include "game/ui/UIManager.h"

namespace {

// Compares component by component, so tol bounds each axis and not the distance. A tol of 0
// demands exact equality.
void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Steering of a wheel in degrees: its heading in the car's axes.
float LocalYaw(const Wheel* w) {
  // The local rotation leaves out the car's own heading. Measuring from z towards x makes right
  // positive: a wheel pointing along (1, 0, 1) reads 45.
  const Vector3 f = w->transform->localRotation() * Vector3::forward();
  return std::atan2(f.x, f.z) * Scalar::Rad2Deg;
}

// The stick pushed towards a bearing in degrees, clockwise from the view's up.
Vector2 StickAt(float degrees, float length = 1.0f) {
  // Sine goes to x and cosine to y because bearing 0 is stick up: 0 gives (0, 1), 90 gives (1, 0)
  // and 180 gives (0, -1).
  const float r = degrees * Scalar::Deg2Rad;
  return {std::sin(r) * length, std::cos(r) * length};
}

// A stick the test can hold: the widget's own per-step report, with the
// input set directly instead of through pointer events.
class HeldJoystick : public FixedJoystick {
 public:
  // The value stays until the next call, so the widget keeps reporting it step after step like a
  // thumb that does not move.
  void Hold(const Vector2& v) { input = v; }
};

// --- One physics step at a time ---------------------------------------------
// A 10 kg body without colliders, no gravity, one wheel at its centre, so each
// force shows as a velocity change of exactly F·dt/m in one 0.02 s frame.
class CarStepTest : public CarTest {
 protected:
  static constexpr float kStep = 0.02f;
  static constexpr float kMass = 10.0f;

  void SetUp() override {
    CarTest::SetUp();
    // With gravity off, a velocity change in these tests can come only from the forces of the car
    // itself.
    Physics::SetGravity(Vector3::zero());
    Ground();
  }
  static void Step() { Engine::Get().Frame(kStep); }

  // Inside this fixture the name hides the Rig function that the other tests call to set up the
  // follow camera. The single-step tests need no camera, since they feed the acceleration in
  // directly.
  struct Rig {
    CarController* car;
    Wheel* wheel;
    Rigidbody* body;
  };
  // The wheel `height` above the road.
  Rig OneWheel(float height, const std::function<void(CarController&, Wheel&)>& set = {}) {
    SceneObject* go = SceneObject::Create("Cart");
    go->transform()->SetPosition({5, height, 5});
    auto* body = go->AddComponent<Rigidbody>([](Rigidbody& rb) {
      rb.SetMass(kMass);
      // Drag would slow a turning body and blur the comparison with the forces worked out by hand.
      rb.SetAngularDrag(0);
    });
    SceneObject* com = SceneObject::Create("CenterOfMass", go->transform());
    Wheel* wheel = SceneObject::Create("Wheel", go->transform())->AddComponent<Wheel>();
    auto* car = go->AddComponent<CarController>([&](CarController& c) {
      c.wheels = {wheel};
      c.groundLayerMask = LayerMask::Bit(Layers::Default);
      c.centerOfMass = com->transform();
      c.carTopSpeed = 8;
      // Falls in a straight line from 1 at rest to 0.5 at top speed, which makes the expected
      // power easy to work out: 0.75 at 4 of 8 m/s.
      c.powerCurve = AnimationCurve::Linear(0, 1, 1, 0.5f);
      c.maxTorque = 10;
      c.normalBrakingForce = 3;
      c.noInputRollingForce = 1;
    });
    if (set) set(*car, *wheel);
    return {car, wheel, body};
  }
};

struct SuspensionPushesAlongTheNormalWithSpringAndDamperCase {
  const char* what;
  float restDist;
  // The word is a keyword only in certain places of a declaration, so it is a legal field name.
  bool override;
  float overrideK;
  float vy;  // the body's vertical speed going into the step
  bool triggerOnRoad;
  bool hit;
  float dv;  // F·dt/m
};
// GoogleTest finds this through the argument's namespace and prints the case by its description.
// It has to stay in the same namespace as the struct, or failures show raw bytes instead.
void PrintTo(const SuspensionPushesAlongTheNormalWithSpringAndDamperCase& c, std::ostream* os) { *os << c.what; }
class SuspensionPushesAlongTheNormalWithSpringAndDamper
    : public CarStepTest,
      public ::testing::WithParamInterface<SuspensionPushesAlongTheNormalWithSpringAndDamperCase> {
 public:
  // The force is stiffness x 0.75 minus damper x vertical speed. Falling at 2 m/s gives 75 + 2 =
  // 77 N, rising at 100 m/s gives 75 - 100 = -25 N, a pull. In one step 77 N changes the speed by
  // 77 x 0.02 / 10 = 0.154 m/s.
  static std::vector<SuspensionPushesAlongTheNormalWithSpringAndDamperCase> Cases() {
    return {
        {"spring: 0.75 x 100 N", 1, false, 0, 0, false, true, 75 * kStep / kMass},
        {"moving down adds damping", 1, false, 0, -2, false, true, 77 * kStep / kMass},
        {"leaving fast pulls the body down", 1, false, 0, 100, false, true, -25 * kStep / kMass},
        {"the wheel's own stiffness", 1, true, 40, 0, false, true, 30 * kStep / kMass},
        {"its own stiffness of 0 leaves only the damper", 1, true, 0, -2, false, true, 2 * kStep / kMass},
        {"the ray is shorter than the drop: no force", 0.2f, false, 0, -2, false, false, 0},
        {"a trigger volume on the road layer is not road", 1, false, 0, 0, true, true, 75 * kStep / kMass},
    };
  }
};

TEST_P(SuspensionPushesAlongTheNormalWithSpringAndDamper, EachCase) {
  // Rest length 1, the wheel 0.25 above the road: compression 0.75.
  const SuspensionPushesAlongTheNormalWithSpringAndDamperCase& c = GetParam();
  SCOPED_TRACE(c.what);
  if (c.triggerOnRoad) {
    SceneObject* zone = SceneObject::Create("ParkingBay");
    // The volume's top is at 0.2, just under the wheel at 0.25. If the ray stopped there, the
    // distance would read 0.05 and the spring would push with 95 N instead of 75.
    zone->transform()->SetPosition({5, 0.1f, 5});
    zone->AddComponent<BoxCollider>([](BoxCollider& b) {
      b.SetSize({4, 0.2f, 4});
      b.SetIsTrigger(true);
    });
  }
  Rig rig = OneWheel(0.25f, [&](CarController& car, Wheel& w) {
    car.suspensionConstant = 100;
    car.suspensionDamper = 1;
    w.suspensionRestDist = c.restDist;
    w.allowOverrideSuspensionConstant = c.override;
    w.overrideSuspensionConstant = c.overrideK;
  });
  // Set before the only step, so the damper sees exactly this speed.
  rig.body->SetVelocity({0, c.vy, 0});
  Step();
  EXPECT_NEAR(rig.body->velocity().y - c.vy, c.dv, 1e-4f);
  const Wheel::RaycastCache& hit = rig.wheel->raycastCache;
  EXPECT_EQ(hit.didHit, c.hit);
  if (c.hit) {
    ExpectNear(hit.surfaceImpactPoint, {5, 0, 5}, 1e-4f);
    EXPECT_NEAR(hit.surfaceImpactDist, 0.25f, 1e-4f);
    ExpectNear(hit.surfaceImpactNormal, Vector3::up(), 1e-5f);
  } else {
    // On a miss the cached point, distance and normal must be exactly zero, hence the tolerance of
    // 0.
    ExpectNear(hit.surfaceImpactPoint, Vector3::zero(), 0);
    EXPECT_EQ(hit.surfaceImpactDist, 0);
    ExpectNear(hit.surfaceImpactNormal, Vector3::zero(), 0);
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, SuspensionPushesAlongTheNormalWithSpringAndDamper,
                         ::testing::ValuesIn(SuspensionPushesAlongTheNormalWithSpringAndDamper::Cases()));

struct GripDriveAndBrakesInOneStepCase {
  const char* what;
  // grounded picks the wheel's height; allowAccel marks the wheel as driven. An undriven wheel
  // shows grip alone.
  bool grounded, allowAccel;
  float traction, steer;
  Vector3 v;
  float accel;
  Vector3 dv;
};
void PrintTo(const GripDriveAndBrakesInOneStepCase& c, std::ostream* os) { *os << c.what; }
class GripDriveAndBrakesInOneStep : public CarStepTest,
                                    public ::testing::WithParamInterface<GripDriveAndBrakesInOneStepCase> {
 public:
  // Grip works on the wheel's own mass: cancelling 0.9 of a 2 m/s slide for 5 kg takes 9 kg m/s,
  // which slows the 10 kg body by 0.9 m/s.
  static std::vector<GripDriveAndBrakesInOneStepCase> Cases() {
    // Full drive adds 10 x 0.02 / 10 = 0.02 m/s per step. At half top speed the curve leaves 0.75
    // of that, 0.015.
    const float drive = 10 * kStep / kMass;
    // Brakes act against the direction of travel. For a velocity of (3, 0, 4), length 5, the
    // rolling brake of 1 splits into 0.6 and 0.8 along the two axes.
    return {
        // clang-format off
        {"grip cancels 0.9 of the slide of a 5 kg wheel", true, false, 0.9f, 0, {2, 0, 0}, 0, {-0.9f, 0, 0}},
        {"a wheel in the air gets nothing", false, true, 0.9f, 0, {2, 0, 5}, -1, {0, 0, 0}},
        {"full drive from standing", true, true, 0, 0, {0, 0, 0}, 1, {0, 0, drive}},
        {"half top speed: power 0.75", true, true, 0, 0, {0, 0, 4}, 1, {0, 0, 0.75f * drive}},
        {"at top speed: no drive", true, true, 0, 0, {0, 0, 8}, 1, {0, 0, 0}},
        {"reversing at half top speed", true, true, 0, 0, {0, 0, -4}, -1, {0, 0, -0.75f * drive}},
        {"beyond top speed backwards: no drive", true, true, 0, 0, {0, 0, -9}, -1, {0, 0, 0}},
        {"a steered driven wheel pushes along its heading", true, true, 0, 45, {0, 0, 0}, 1,
         {drive * 0.70710678f, 0, drive * 0.70710678f}},
        {"stick against forward travel: capped brake", true, true, 0, 0, {0, 0, 5}, -1, {0, 0, -3 * kStep}},
        {"stick against backward travel: capped brake", true, true, 0, 0, {0, 0, -5}, 1, {0, 0, 3 * kStep}},
        {"released: the rolling brake", true, true, 0, 0, {0, 0, 5}, 0, {0, 0, -1 * kStep}},
        {"released while creeping: stopped in one step", true, true, 0, 0, {0, 0, 0.01f}, 0, {0, 0, -0.01f}},
        {"the brake works in all directions", true, true, 0, 0, {3, 0, 4}, 0, {-0.6f * kStep, 0, -0.8f * kStep}},
        {"standing: a reverse request drives backwards", true, true, 0, 0, {0, 0, 0}, -1, {0, 0, -drive}},
    };
    // clang-format on
  }
};

TEST_P(GripDriveAndBrakesInOneStep, EachCase) {
  // Wheel mass 5, traction 0.9, maxTorque 10, top speed 8, power 1 at rest
  // falling to 0.5 at top speed, brake caps 3 (opposed) and 1 (released).
  // Brakes are accelerations: the 10 kg mass does not scale them.
  const GripDriveAndBrakesInOneStepCase& c = GetParam();
  SCOPED_TRACE(c.what);
  // At 0.5 the road is within the ray's reach, at 3 it is not. Spring and damper are zero, so a
  // grounded wheel finds the road without being pushed by it.
  Rig rig = OneWheel(c.grounded ? 0.5f : 3.0f, [&](CarController& car, Wheel& w) {
    car.suspensionConstant = 0;
    car.suspensionDamper = 0;
    w.traction = c.traction;
    w.allowAccel = c.allowAccel;
  });
  Step();  // first ray cast
  ASSERT_EQ(rig.wheel->raycastCache.didHit, c.grounded);
  // Turns the wheel directly, without the stick logic, so the case controls the heading exactly.
  rig.wheel->transform->SetLocalRotation(Quaternion::AngleAxis(c.steer, Vector3::up()));
  // Set after the warm-up step, so that only the forces of the next step are measured.
  rig.body->SetVelocity(c.v);
  rig.car->HandleAccelInput(c.accel);
  Step();
  ExpectNear(rig.body->velocity() - c.v, c.dv, 1e-5f);
  // The forces act at the centre of mass, so not even a sideways or steered push may start a spin.
  ExpectNear(rig.body->angularVelocity(), Vector3::zero(), 1e-5f);
}
INSTANTIATE_TEST_SUITE_P(Cases, GripDriveAndBrakesInOneStep, ::testing::ValuesIn(GripDriveAndBrakesInOneStep::Cases()));

struct AStandingCarIsHeldWithoutOvershootCase {
  const char* what;
  std::vector<Vector3> wheels;
  // True where the first step must stop the rolling completely. Wheels at the sides each allow for
  // a turn that the opposite wheel then cancels, so together they brake a little too gently and
  // need several steps. Wheels on the centre line cause no turn when braking forward travel.
  bool oneStep;
};
void PrintTo(const AStandingCarIsHeldWithoutOvershootCase& c, std::ostream* os) { *os << c.what; }
class AStandingCarIsHeldWithoutOvershoot
    : public CarStepTest,
      public ::testing::WithParamInterface<AStandingCarIsHeldWithoutOvershootCase> {
 public:
  static std::vector<AStandingCarIsHeldWithoutOvershootCase> Cases() {
    return {{"one wheel 1 m to the right", {{1, 0, 0}}, true},
            {"two wheels either side", {{1, 0, 0}, {-1, 0, 0}}, false},
            {"two wheels ahead and behind", {{0, 0, 2}, {0, 0, -2}}, true},
            {"four wheels at the corners", {{1, 0, 2}, {-1, 0, 2}, {1, 0, -2}, {-1, 0, -2}}, false}};
  }
};

TEST_P(AStandingCarIsHeldWithoutOvershoot, EachCase) {
  // Creeping forward at 5 cm/s with the stick released. The hold allows for
  // the turn it gives the body and shares the stop among the driven wheels,
  // so the rolling at each wheel shrinks step by step and never swings back:
  // a lone wheel's point stops in one step (turning the body), wheels that
  // share the work stop the body within a few.
  const AStandingCarIsHeldWithoutOvershootCase& c = GetParam();
  SCOPED_TRACE(c.what);
  Rig rig = OneWheel(0.5f, [](CarController& car, Wheel& w) {
    car.suspensionConstant = 0;
    car.suspensionDamper = 0;
    car.noInputRollingForce = 10;  // not the limit here
    // Without grip the only force left is the hold under test.
    w.traction = 0;
    w.allowAccel = true;
  });
  // Moves the first wheel off the centre, where its braking can also turn the body.
  rig.wheel->transform->SetLocalPosition(c.wheels[0]);
  std::vector<Wheel*> all{rig.wheel};
  for (size_t i = 1; i < c.wheels.size(); ++i) {
    SceneObject* go = SceneObject::Create("Wheel", rig.car->transform);
    go->transform()->SetLocalPosition(c.wheels[i]);
    all.push_back(go->AddComponent<Wheel>([](Wheel& w) {
      w.traction = 0;
      w.allowAccel = true;
    }));
    rig.car->wheels.emplace_back(all.back());
  }
  Step();
  rig.body->SetVelocity({0, 0, 0.05f});
  // Holds each wheel's rolling speed from the step before, starting at the 0.05 m/s given to the
  // body.
  std::vector<float> rolling(all.size(), 0.05f);
  for (int step = 0; step < 25; ++step) {
    rig.car->HandleAccelInput(0);
    Step();
    for (size_t i = 0; i < all.size(); ++i) {
      // Speed of the body at the wheel, turning included. With a lone wheel to one side this point
      // can stand still while the body's centre still moves.
      const float now = rig.body->GetPointVelocity(all[i]->transform->position()).z;
      // A negative value would mean that the brake pushed the wheel past standstill and set it
      // rolling backwards.
      EXPECT_GE(now, -1e-6f) << "step " << step;
      EXPECT_LE(now, rolling[i] + 1e-6f) << "step " << step;
      if (step == 0 && c.oneStep) {
        EXPECT_NEAR(now, 0, 1e-5f);
      }
      rolling[i] = now;
    }
  }
  // After 25 steps, half a second, less than 1% of the starting speed may be left.
  for (float r : rolling) EXPECT_LT(r, 5e-4f);
}
INSTANTIATE_TEST_SUITE_P(Cases, AStandingCarIsHeldWithoutOvershoot,
                         ::testing::ValuesIn(AStandingCarIsHeldWithoutOvershoot::Cases()));

// --- Reading the stick -------------------------------------------------------
// The truck in the air with gravity off: nothing moves, so each report shows
// only the direction machine, the aim point and the steering (turnAngle 45).
class CarInputTest : public CarTest {
 protected:
  CarController* FloatingTruck() {
    Physics::SetGravity(Vector3::zero());
    TruckSettings s;
    s.turnAngle = 45;
    // 50 m up, the wheels' rays find no road, so neither suspension nor drive can disturb the
    // pose.
    CarController* car = Truck(s, {0, 50, 0});
    // One frame lets the car finish its start-up before a test sets its state or sends input.
    Frames(1);
    return car;
  }
};

struct DirectionMachineAimPointAndSteeringCase {
  const char* what;
  float cameraYaw;  // the view's heading; the car faces +z
  // The direction before the report. The machine has a memory: at a bearing of 120 a forward car
  // stays forward and a reversing one stays in reverse. It goes into reverse at 151 and comes back
  // out at 90.
  bool wasForward;
  bool released;
  float bearing;  // of the stick, clockwise from the view's up
  bool forward;
  float yaw;  // front wheels' steering
};
void PrintTo(const DirectionMachineAimPointAndSteeringCase& c, std::ostream* os) { *os << c.what; }
class DirectionMachineAimPointAndSteering
    : public CarInputTest,
      public ::testing::WithParamInterface<DirectionMachineAimPointAndSteeringCase> {
 public:
  static std::vector<DirectionMachineAimPointAndSteeringCase> Cases() {
    // Expected steering in reverse, with g the cosine of the bearing. At 150, g is -0.866, so
    // -(0.134 x (45 - 150)) = 14.07. At 180 the first factor is 0 and the wheels are straight. The
    // left side is no mirror image: -150 gives -(0.134 x 195) = -26.12.
    const auto reverseYaw = [](float bearing) {
      const float g = std::cos(bearing * Scalar::Deg2Rad);
      return -((g + 1) * (45 - bearing));
    };
    return {
        {"ahead", 0, true, false, 0, true, 0},
        {"30 degrees right", 0, true, false, 30, true, 30},
        {"right: full right lock", 0, true, false, 90, true, 45},
        {"left: full left lock", 0, true, false, -90, true, -45},
        {"120 right keeps going forward, full right", 0, true, false, 120, true, 45},
        {"120 left keeps going forward, full left", 0, true, false, -120, true, -45},
        {"140 right passes 180 in the wheel: full left", 0, true, false, 140, true, -45},
        {"140 left: full left too", 0, true, false, -140, true, -45},
        {"dead astern: reverse, wheels straight", 0, true, false, 180, false, 0},
        {"151 right: reverse", 0, true, false, 151, false, reverseYaw(151)},
        {"reversing, 150 right: 14.07", 0, false, false, 150, false, 14.07f},
        {"reversing, 150 left: -26.12", 0, false, false, -150, false, -26.12f},
        {"reversing, 120 right stays in reverse", 0, false, false, 120, false, 37.5f},
        {"reversing, abeam: forward again", 0, false, false, 90, true, 45},
        {"reversing, released: forward, straight", 0, false, true, 0, true, 0},
        {"the view faces right: stick up is 90 right", 90, true, false, 0, true, 45},
        {"the view faces back: stick down is ahead", 180, true, false, 180, true, 0},
    };
  }
};

TEST_P(DirectionMachineAimPointAndSteering, EachCase) {
  const DirectionMachineAimPointAndSteeringCase& c = GetParam();
  SCOPED_TRACE(c.what);
  // A view pitched 30 degrees down shows that only the heading of the camera matters for the
  // stick's bearing.
  Rig(Quaternion::Euler(30, c.cameraYaw, 0));
  CarController* car = FloatingTruck();
  // Set after the start-up frame and right before the single report, so the case starts from a
  // known direction.
  car->prevWasForward = c.wasForward;
  // Released means a zero vector. Bearing 0 would not do, as it is the stick pushed fully up.
  const Vector2 input = c.released ? Vector2() : StickAt(c.bearing);
  car->HandleInput(input);
  EXPECT_EQ(car->prevWasForward, c.forward);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(LocalYaw(car->wheels[i].Get()), c.yaw, 0.05f);
  for (int i = 2; i < 4; ++i) EXPECT_EQ(LocalYaw(car->wheels[i].Get()), 0);  // rear wheels do not steer
  // 3 units towards the stick's bearing in the view (the car itself when released).
  const float world = (c.bearing + c.cameraYaw) * Scalar::Deg2Rad;
  // Stick up with the view turned to 90 gives (3, 0, 0): the aim follows the camera, not the car's
  // nose.
  const Vector3 offset = c.released ? Vector3::zero() : Vector3(std::sin(world), 0, std::cos(world)) * 3;
  // Compared relative to the car, which floats far from the origin; the height difference must be
  // zero too.
  ExpectNear(car->aimPoint() - car->transform->position(), offset, 1e-4f);
}
INSTANTIATE_TEST_SUITE_P(Cases, DirectionMachineAimPointAndSteering,
                         ::testing::ValuesIn(DirectionMachineAimPointAndSteering::Cases()));

// --- Driving the truck -------------------------------------------------------

struct SettlesAtItsRideHeightWithoutAUIManagerCase {
  Vector3 at;
  float heading;
};
void PrintTo(const SettlesAtItsRideHeightWithoutAUIManagerCase& c, std::ostream* os) { *os << "heading " << c.heading; }
class SettlesAtItsRideHeightWithoutAUIManager
    : public CarTest,
      public ::testing::WithParamInterface<SettlesAtItsRideHeightWithoutAUIManagerCase> {
 public:
  // The second start is away from the origin and turned a quarter, so a mix-up of world and car
  // axes would show.
  static std::vector<SettlesAtItsRideHeightWithoutAUIManagerCase> Cases() {
    return {{{0, 0, 0}, 0}, {{30, 0, -50}, 90}};
  }
};

TEST_P(SettlesAtItsRideHeightWithoutAUIManager, EachCase) {
  // Spring 20,000 N/m per wheel under a quarter of 1,500 kg.
  const float ride = 0.6f - 1500 * 9.81f / 4 / 20000;  // 0.4161
  const SettlesAtItsRideHeightWithoutAUIManagerCase& c = GetParam();
  SCOPED_TRACE(c.heading);
  // Created before the scene, so errors logged while the truck starts up without a UIManager are
  // counted as well.
  LogCapture log;
  Ground();
  Rig();
  CarController* car = Truck({}, c.at, Quaternion::Euler(0, c.heading, 0));
  Seconds(3);
  for (const Ref<Wheel>& w : car->wheels) {
    ASSERT_TRUE(w->raycastCache.didHit);
    EXPECT_NEAR(w->raycastCache.surfaceImpactDist, ride, 1e-3f);
    // The exact-distance ray test gives normals to about 1e-4.
    ExpectNear(w->raycastCache.surfaceImpactNormal, Vector3::up(), 1e-3f);
  }
  // The wheels sit 0.6 below the truck's origin, so its height is that plus the ride height.
  EXPECT_NEAR(car->transform->position().y, 0.6f + ride, 1e-3f);
  EXPECT_LT(std::fabs(car->transform->forward().y), 1e-3f);
  EXPECT_LT(std::fabs(car->transform->right().y), 1e-3f);
  EXPECT_NEAR(Heading(car), c.heading, 0.05f);
  EXPECT_LT(Body(car)->velocity().magnitude(), 2e-3f);
  // 0.7 below the origin, taken from the truck's marker. The centre of the collider box would
  // apply if the marker were ignored.
  ExpectNear(Body(car)->centerOfMass(), {0, -0.7f, 0}, 1e-5f);
  EXPECT_EQ(log.CountErrors(), 0);
}
INSTANTIATE_TEST_SUITE_P(Cases, SettlesAtItsRideHeightWithoutAUIManager,
                         ::testing::ValuesIn(SettlesAtItsRideHeightWithoutAUIManager::Cases()));

TEST_F(CarTest, DrivesUpToTopSpeedAndNoFurther) {
  auto [rig, car, stick] = Standing(2);
  stick->input = {0, 1};
  float fastest = 0;
  // Stays negative until the speed first passes 7.5 m/s. If that never happens, the lower time
  // limit below fails as well.
  float reached = -1;
  for (int i = 0; i < 8 * 60; ++i) {
    Frames(1);
    fastest = std::max(fastest, ForwardSpeed(car));
    if (reached < 0 && ForwardSpeed(car) > 7.5f) reached = i * kFrame;
    // Refreshed every frame.
    EXPECT_FLOAT_EQ(car->currentCarSpeed, ForwardSpeed(car));
  }
  EXPECT_GT(reached, 2.5f);  // a drive of 3 m/s² falling to 1.5 m/s²: about 3.4 s
  EXPECT_LT(reached, 4.5f);
  EXPECT_LT(fastest, 8.05f);
  EXPECT_GT(ForwardSpeed(car), 7.95f);
  EXPECT_NEAR(Heading(car), 0, 0.5f);
  EXPECT_NEAR(car->transform->position().x, 0, 0.1f);
}

TEST_F(CarTest, RunsRepeatExactlyAndAnyDeflectionIsFullThrottle) {
  struct Leg {
    Vector2 input;
    float seconds;
  };
  // Rebuilds the whole scene before each run, so no engine or physics state of the previous run
  // can leak in. It returns 13 floats: position, velocity, angular velocity and rotation.
  const auto run = [this](const std::vector<Leg>& legs) {
    TearDown();
    SetUp();
    auto [rig, car, stick] = Standing();
    for (const Leg& leg : legs) {
      stick->input = leg.input;
      Seconds(leg.seconds);
    }
    std::vector<float> pose;
    for (const Vector3& v : {car->transform->position(), Body(car)->velocity(), Body(car)->angularVelocity()})
      pose.insert(pose.end(), {v.x, v.y, v.z});
    const Quaternion q = car->transform->rotation();
    pose.insert(pose.end(), {q.x, q.y, q.z, q.w});
    return pose;
  };
  // Covers driving, turning, rolling out, and braking into reverse, so that each kind of force
  // takes part in the comparison.
  const std::vector<Leg> tour = {{{0, 1}, 3}, {StickAt(60), 2}, {{0, 0}, 1}, {{0, -1}, 3}};
  const auto first = run(tour);
  const auto second = run(tour);
  // Compares bit for bit. Even a difference in the last digit fails, because it would grow over a
  // longer run.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);

  const auto full = run({{{0, 1}, 3}});
  // A ten-thousandth of full deflection must give the same drive as the full one, since only the
  // direction of the stick counts.
  const auto tiny = run({{{0, 1e-4f}, 3}});
  EXPECT_EQ(std::memcmp(full.data(), tiny.data(), full.size() * sizeof(float)), 0);
  // Index 2 is the z position. Without this check two trucks that never moved would also compare
  // equal.
  EXPECT_GT(full[2], 8.0f);  // it went somewhere
}

struct PositiveSteeringTurnsClockwiseSeenFromAboveCase {
  const char* what;
  float x;
  // Multiplied into the measured values, so that both directions share one set of limits.
  float side;  // +1 right, -1 left
};
void PrintTo(const PositiveSteeringTurnsClockwiseSeenFromAboveCase& c, std::ostream* os) { *os << c.what; }
class PositiveSteeringTurnsClockwiseSeenFromAbove
    : public CarTest,
      public ::testing::WithParamInterface<PositiveSteeringTurnsClockwiseSeenFromAboveCase> {
 public:
  static std::vector<PositiveSteeringTurnsClockwiseSeenFromAboveCase> Cases() {
    return {{"stick right", 1, 1}, {"stick left", -1, -1}};
  }
};

TEST_P(PositiveSteeringTurnsClockwiseSeenFromAbove, EachCase) {
  const PositiveSteeringTurnsClockwiseSeenFromAboveCase& c = GetParam();
  SCOPED_TRACE(c.what);
  auto [rig, car, stick] = Standing();
  stick->input = {c.x, 0};
  Seconds(1);
  // Clockwise seen from above is a positive turn about y.
  EXPECT_GT(Body(car)->angularVelocity().y * c.side, 0.1f);
  Seconds(3);
  // It swings round to head along the stick's direction, +x or -x.
  EXPECT_GT(Heading(car) * c.side, 60);
  EXPECT_LT(Heading(car) * c.side, 100);
  EXPECT_GT(car->transform->position().x * c.side, 3);
}
INSTANTIATE_TEST_SUITE_P(Cases, PositiveSteeringTurnsClockwiseSeenFromAbove,
                         ::testing::ValuesIn(PositiveSteeringTurnsClockwiseSeenFromAbove::Cases()));

TEST_F(CarTest, TurningCircleAtFullLock) {
  // The view turns with the truck, so the stick's bearing from the nose never shrinks. Under a
  // fixed view the truck would straighten out once it faced the stick's direction.
  auto [rig, car, stick] = Standing(1, Quaternion::Euler(30, 0, 0), [](CameraController& r, CarController& c) {
    r.sceneObject->AddComponent<HeadingCamera>([&](HeadingCamera& h) { h.car = c.transform; });
  });
  stick->input = {1, 0};  // always 90° to the right of the nose
  // Time to gain speed and settle into a steady circle before measuring.
  Seconds(6);
  // Mean of speed divided by turn rate over 60 frames; 7 m/s at 1 rad/s would be 7 m. The ideal is
  // 4.2 / tan 35° = 6.0 m at the rear axle, and √(6.0² + 2.1²) = 6.4 m halfway between the axles.
  float radius = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    radius += Body(car)->velocity().magnitude() / Body(car)->angularVelocity().y / 60;
  }
  // 35° lock on a 4.2 m wheelbase: 6 m at the rear axle, 6.4 m at the centre.
  EXPECT_GT(radius, 6.0f);
  EXPECT_LT(radius, 7.5f);
  EXPECT_GT(ForwardSpeed(car), 6.0f);
  EXPECT_LT(std::fabs(car->transform->right().y), 0.05f);  // it leans but stays up
}

struct BrakesRollsToAStopAndReversesCase {
  const char* what;
  Vector2 input;
  float distance;
  // Switches the stick off instead of centring it, so the car gets no further reports.
  bool silenced;
};
void PrintTo(const BrakesRollsToAStopAndReversesCase& c, std::ostream* os) { *os << c.what; }
class BrakesRollsToAStopAndReverses : public CarTest,
                                      public ::testing::WithParamInterface<BrakesRollsToAStopAndReversesCase> {
 public:
  static std::vector<BrakesRollsToAStopAndReversesCase> Cases() {
    return {{"stick back brakes, then reverses", {0, -1}, 4, false},
            {"released, it rolls to a stop", {0, 0}, 16, false},
            {"no reports at all, it rolls to a stop", {0, 1}, 16, true}};
  }
};

TEST_P(BrakesRollsToAStopAndReverses, EachCase) {
  // From 8 m/s two driven wheels brake at 2 x 4 m/s² (stick back) or 2 x 1
  // m/s² (released): v²/2a = 4 m and 16 m. A stick that stops reporting
  // (hidden by the level's outcome) is a released one.
  const BrakesRollsToAStopAndReversesCase& c = GetParam();
  SCOPED_TRACE(c.what);
  auto [rig, car, stick] = Standing();
  stick->input = {0, 1};
  Seconds(6);
  // The expected distances assume a start from 8 m/s, so a slower truck ends the case here.
  ASSERT_GT(ForwardSpeed(car), 7.9f);
  const float z0 = car->transform->position().z;
  stick->input = c.input;
  // The input still says full forward. The truck can roll to a stop only if it treats missing
  // reports as a release and does not keep the last one.
  if (c.silenced) stick->SetEnabled(false);
  int frames = 0;
  // The limit of 20 seconds keeps a truck that never stops from hanging the test.
  while (ForwardSpeed(car) > 0.05f && frames < 20 * 60) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(car->transform->position().z - z0, c.distance, 0.1f * c.distance);
  const Vector3 stopped = car->transform->position();
  Seconds(3);
  if (c.input.y < 0) {
    // The stick is still held back after the stop, so the direction has changed and the truck now
    // drives backwards.
    EXPECT_FALSE(car->prevWasForward);
    EXPECT_LT(ForwardSpeed(car), -3);  // dead astern: straight back
    EXPECT_NEAR(Heading(car), 0, 0.5f);
  } else {
    EXPECT_TRUE(car->prevWasForward);
    // Held where it stopped, standing still rather than shaking.
    EXPECT_LT(Vector3::Distance(stopped, car->transform->position()), 0.01f);
    float shake = 0;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      // Takes the worst of one second, sliding and turning alike, so that a tremble between two
      // still frames cannot slip through.
      shake = std::max({shake, Body(car)->velocity().magnitude(), Body(car)->angularVelocity().magnitude()});
    }
    EXPECT_LT(shake, 1e-3f);
    EXPECT_NEAR(LocalYaw(car->wheels[0].Get()), 0, 1e-3f);
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, BrakesRollsToAStopAndReverses,
                         ::testing::ValuesIn(BrakesRollsToAStopAndReverses::Cases()));

TEST_F(CarTest, StandsOnAGentleSlopeWithTheStickReleased) {
  CarController* car = Standing().car;
  // The road tilted 5° nose up: 0.86 m/s² pulls the truck backwards, less
  // than its two driven wheels' rolling brakes (2 x 1 m/s²).
  const float tilt = 5 * Scalar::Deg2Rad;
  // Tilts gravity instead of the road, which gives the same pull along the truck: 9.81 x sin 5° =
  // 0.86 m/s² towards -z.
  Physics::SetGravity({0, -9.81f * std::cos(tilt), -9.81f * std::sin(tilt)});
  const Vector3 start = car->transform->position();
  Seconds(3);
  // Unbraked, the truck would roll ½ x 0.86 x 3² = 3.9 m in this time. The 2 cm leave room for
  // settling only.
  EXPECT_LT(Vector3::Distance(start, car->transform->position()), 0.02f);
}

TEST_F(CarTest, KeepsReversingUntilTheAimIsAbeam) {
  // With a view that follows the truck, a stick bearing is also the bearing from the nose, even
  // while the truck turns.
  auto [rig, car, stick] = Standing(1, Quaternion::Euler(30, 0, 0), [](CameraController& r, CarController& c) {
    r.sceneObject->AddComponent<HeadingCamera>([&](HeadingCamera& h) { h.car = c.transform; });
  });
  stick->input = {0, -1};
  Seconds(2);
  ASSERT_LT(ForwardSpeed(car), -2);
  stick->input = StickAt(120);  // behind the sideways line: still reverse
  Seconds(1);
  EXPECT_FALSE(car->prevWasForward);
  EXPECT_LT(ForwardSpeed(car), -2);
  stick->input = StickAt(60);  // ahead of it: forward, brake first
  // Long enough to lose the backward speed first and then pick up forward speed.
  Seconds(3);
  EXPECT_TRUE(car->prevWasForward);
  EXPECT_GT(ForwardSpeed(car), 1);
}

TEST_F(CarTest, AViewStraightDownDrivesStraightAhead) {
  // Looking straight down, the view's forward axis has no horizontal part, so the stick's bearing
  // has no reference. The truck must then drive straight on, though the stick points right.
  auto [rig, car, stick] = Standing(1, Quaternion::Euler(90, 0, 0));
  stick->input = {1, 0};
  Seconds(2);
  EXPECT_GT(ForwardSpeed(car), 4);
  EXPECT_NEAR(Heading(car), 0, 0.5f);
  EXPECT_NEAR(LocalYaw(car->wheels[0].Get()), 0, 1e-3f);
}

// --- Linking and missing pieces ------------------------------------------------

TEST_F(CarTest, LinksItsHandlerToTheUIManagersStick) {
  LogCapture log;  // the bare manager reports its unset fields
  Ground();
  Rig();
  auto* stick = SceneObject::Create("Joystick")->AddComponent<HeldJoystick>();
  SceneObject::Create("UIManager")->AddComponent<UIManager>([&](UIManager& ui) { ui.joystick = stick; });
  CarController* car = Truck();
  // The car links itself to the stick during its first frame, not when it is created.
  Frames(1);
  ASSERT_EQ(stick->OnInputChanged.Count(), 1);
  stick->Hold({0, 1});
  Seconds(1);
  EXPECT_GT(ForwardSpeed(car), 1.5f);

  // The link outlives the car until the controls are unlinked: harmless.
  Object::Destroy(car->sceneObject);
  // The stick is still held and keeps reporting to a handler whose car is gone; these frames give
  // that a chance to go wrong.
  Seconds(0.5f);
  EXPECT_EQ(stick->OnInputChanged.Count(), 1);
  // The bare manager logs errors of its own, so only lines that name the car count against it.
  for (const std::string& e : log.Errors()) EXPECT_EQ(e.find("CarController"), std::string::npos) << e;
}

TEST_F(CarTest, WithoutALiveUIManagerItIsNotLinked) {
  Ground();
  Rig();
  auto* stick = SceneObject::Create("Joystick")->AddComponent<HeldJoystick>();
  {
    // Takes in the manager's own errors and ends with the block, so that the later capture counts
    // only what happens once the car exists.
    LogCapture quiet;
    SceneObject* managers = SceneObject::Create("UIManager");
    managers->AddComponent<UIManager>([&](UIManager& ui) { ui.joystick = stick; });
    Frames(1);
    Object::Destroy(managers);  // its singleton reference stays behind
    // Completes the destruction, so the truck is created when the manager is already gone.
    Frames(1);
  }
  LogCapture log;
  CarController* car = Truck();
  Frames(1);
  EXPECT_EQ(stick->OnInputChanged.Count(), 0);
  Seconds(2);
  EXPECT_TRUE(car->wheels[0]->raycastCache.didHit);  // the suspension still works
  EXPECT_EQ(log.CountErrors(), 0);
}

struct MissingPiecesAreReportedOnceCase {
  const char* what;
  // Runs on the finished truck before its first frame, so the car starts up with the piece already
  // gone.
  std::function<void(CarController&)> spoil;
  bool camera;
  const char* field;  // named by the one error line; null: no error
  bool drives;        // the stick held forward still moves it
  bool carried;       // the suspension carries the truck
};
void PrintTo(const MissingPiecesAreReportedOnceCase& c, std::ostream* os) { *os << c.what; }
class MissingPiecesAreReportedOnce : public CarTest,
                                     public ::testing::WithParamInterface<MissingPiecesAreReportedOnceCase> {
 public:
  static std::vector<MissingPiecesAreReportedOnceCase> Cases() {
    return {
        {"no rigid body", [](CarController& c) { Object::Destroy(c.GetComponent<Rigidbody>()); }, true, "(rb)", false,
         false},
        // The body keeps the centre of its box.
        {"no centre-of-mass marker", [](CarController& c) { c.centerOfMass = nullptr; }, true, "(centerOfMass)", true,
         true},
        // The stick counts as released: straight wheels, rolling brake.
        {"no follow camera", [](CarController&) {}, false, "(CameraController.Instance)", false, true},
        {"top speed 0", [](CarController& c) { c.carTopSpeed = 0; }, true, "(carTopSpeed)", false, true},
        // A disabled car ignores the stick.
        {"the car disabled", [](CarController& c) { c.SetEnabled(false); }, true, nullptr, false, false},
    };
  }
};

TEST_P(MissingPiecesAreReportedOnce, EachCase) {
  const MissingPiecesAreReportedOnceCase& c = GetParam();
  SCOPED_TRACE(c.what);
  LogCapture log;
  Ground();
  // Without this call there is no follow camera, and so no heading to read the stick against.
  if (c.camera) Rig();
  CarController* car = Truck();
  c.spoil(*car);
  StickFeed* stick = Stick(car);
  stick->input = {0, 1};
  Seconds(2);
  if (c.field) {
    // The fault lasts for the full two seconds of frames, so exactly one error shows that it is
    // not repeated at each step.
    ASSERT_EQ(log.CountErrors(), 1);
    EXPECT_NE(log.Errors()[0].find(c.field), std::string::npos) << log.Errors()[0];
    // The message must also name the object, so that the faulty car can be found in a scene with
    // several.
    EXPECT_NE(log.Errors()[0].find("CarController on 'Truck'"), std::string::npos) << log.Errors()[0];
  } else {
    EXPECT_EQ(log.CountErrors(), 0);
  }
  // A working truck covers well over 1 m in two seconds. One that must not drive may shift by less
  // than 5 cm while settling.
  if (c.drives)
    EXPECT_GT(car->transform->position().z, 1);
  else
    EXPECT_LT(std::fabs(car->transform->position().z), 0.05f);
  // Without a body, or with the car disabled, no ray is cast and the cache keeps its initial
  // false.
  EXPECT_EQ(car->wheels[0]->raycastCache.didHit, c.carried);
}
INSTANTIATE_TEST_SUITE_P(Cases, MissingPiecesAreReportedOnce,
                         ::testing::ValuesIn(MissingPiecesAreReportedOnce::Cases()));

TEST_F(CarTest, AMissingWheelIsReportedAndSkipped) {
  LogCapture log;
  auto [rig, car, stick] = Standing(1, Quaternion::Euler(30, 0, 0), [](CameraController&, CarController& c) {
    SceneObject* spare = SceneObject::Create("Spare");
    // Inserted between the real wheels rather than at the end, so the wheels after the gap must
    // still be handled.
    c.wheels.insert(c.wheels.begin() + 1, Ref<Wheel>(spare->AddComponent<Wheel>()));
    // Leaves a reference to a destroyed wheel in the list, which is not the same as an empty list
    // or a shorter one.
    Object::Destroy(spare);
  });
  stick->input = {0, 1};
  Seconds(1);
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_NE(log.Errors()[0].find("(wheels)"), std::string::npos) << log.Errors()[0];
  // The four real wheels must still drive the truck, to the same speed after one second that the
  // intact truck is held to above.
  EXPECT_GT(ForwardSpeed(car), 1.5f);
}

}  // namespace
