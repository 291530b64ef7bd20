#pragma once
// A flat yard, a follow-camera rig and a crane-truck-sized car for the car
// tests: a 2.4 x 1.2 x 6 m chassis of 1,500 kg on four wheels (front two
// steer, rear two drive), 0.6 m suspension, 8 m/s top speed, centre of mass
// just under the chassis. Frames are 1/60 s, physics steps 0.02 s.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/vehicle/CameraController.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Wheel.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

// Stands in for the on-screen stick: reports `input` every physics step.
class StickFeed : public Component {
 public:
  Callback<Vector2> OnInputChanged;
  Vector2 input;
  void OnPhysicsStep() override { OnInputChanged.Invoke(input); }
};

// Keeps the camera rig looking along the car's heading (tilted down), so a
// stick held to one side asks for the same bearing every step.
class HeadingCamera : public Component {
 public:
  Ref<Transform> car;
  void OnFrame() override {
    if (Transform* t = car.Get()) {
      Vector3 f = t->forward();
      f.y = 0;
      transform->SetRotation(Quaternion::LookRotation(f.normalized() + Vector3::down() * 0.5f));
    }
  }
};

struct TruckSettings {
  float mass = 1500.0f;
  Vector3 size{2.4f, 1.2f, 6.0f};
  float restDist = 0.6f;
  float k = 20000.0f;
  float damper = 4000.0f;
  float wheelMass = 375.0f;
  float traction = 0.9f;
  float turnAngle = 35.0f;
  float topSpeed = 8.0f;
  float maxTorque = 2250.0f;
  float normalBraking = 4.0f;
  float rolling = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  // Wheel mounts at the chassis's bottom corners, centre of mass just below.
  Vector3 wheelMount{1.0f, -0.6f, 2.1f};
  Vector3 centerOfMass{0.0f, -0.7f, 0.0f};
};

class CarTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr int kCarLayer = 12;

  void SetUp() override {
    Engine::Reset();
    LayerCollision::Reset();
    Physics::SetGravity({0.0f, -9.81f, 0.0f});
    Physics::SetQueriesHitTriggers(true);
    Screen::Set(1080, 1920, 160, 60);
  }
  void TearDown() override {
    Engine::Reset();
    LayerCollision::Reset();
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(kFrame);
  }
  static void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kFrame))); }

  // Flat road: 40 m tiles, top at y = 0, over [-200, 200] in x and z. Tiles
  // rather than one big box: ray hits on very large boxes wander by up to a
  // centimetre, which would show as suspension noise.
  static void Ground() {
    for (int i = -5; i < 5; ++i)
      for (int j = -5; j < 5; ++j) {
        SceneObject* g = SceneObject::Create("Ground");
        g->transform()->SetPosition({i * 40.0f + 20.0f, -0.5f, j * 40.0f + 20.0f});
        g->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({40, 1, 40}); });
      }
  }

  // A rig looking along +z and 30° down: the stick's up is world +z.
  CameraController* Rig(const Quaternion& rotation = Quaternion::Euler(30, 0, 0)) {
    SceneObject* rig = SceneObject::Create("CameraRig");
    rig->transform()->SetPositionAndRotation({0, 8, -10}, rotation);
    rig->AddComponent<Camera>();
    return rig->AddComponent<CameraController>();
  }

  // The truck standing with its wheels just above the ground.
  CarController* Truck(const TruckSettings& s = {}, const Vector3& at = {0, 0, 0},
                       const Quaternion& rotation = Quaternion::identity()) {
    SceneObject* chassis = SceneObject::Create("Truck");
    chassis->layer = kCarLayer;
    chassis->transform()->SetPositionAndRotation(at + rotation * Vector3{0, s.restDist + 0.6f + 0.05f, 0}, rotation);
    chassis->AddComponent<BoxCollider>([&](BoxCollider& b) { b.SetSize(s.size); });
    chassis->AddComponent<Rigidbody>([&](Rigidbody& rb) {
      rb.SetMass(s.mass);
      rb.SetDrag(s.drag);
      rb.SetAngularDrag(s.angularDrag);
    });
    SceneObject* com = SceneObject::Create("CenterOfMass", chassis->transform());
    com->transform()->SetLocalPosition(s.centerOfMass);

    std::vector<Ref<Wheel>> wheels;
    const char* names[] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
    for (int i = 0; i < 4; ++i) {
      const bool front = i < 2;
      const float x = (i % 2 == 0 ? -1.0f : 1.0f) * s.wheelMount.x;
      const float z = (front ? 1.0f : -1.0f) * s.wheelMount.z;
      SceneObject* w = SceneObject::Create(names[i], chassis->transform());
      w->transform()->SetLocalPosition({x, s.wheelMount.y, z});
      wheels.emplace_back(w->AddComponent<Wheel>([&](Wheel& wheel) {
        wheel.suspensionRestDist = s.restDist;
        wheel.traction = s.traction;
        wheel.mass = s.wheelMass;
        wheel.canTurn = front;
        wheel.turnAngle = s.turnAngle;
        wheel.allowAccel = !front;
      }));
    }
    return chassis->AddComponent<CarController>([&](CarController& car) {
      car.wheels = wheels;
      car.suspensionConstant = s.k;
      car.suspensionDamper = s.damper;
      car.groundLayerMask = LayerMask::Bit(Layers::Default);
      car.carTopSpeed = s.topSpeed;
      car.powerCurve = AnimationCurve::Linear(0, 1, 1, 0.5f);
      car.maxTorque = s.maxTorque;
      car.centerOfMass = com->transform();
      car.normalBrakingForce = s.normalBraking;
      car.noInputRollingForce = s.rolling;
    });
  }

  // The usual start: the yard, the rig looking down at `view`, the truck and
  // its stick, released for `settle` seconds. `prepare` sets the rig and the
  // truck up before the stick is linked.
  struct StandingTruck {
    CameraController* rig;
    CarController* car;
    StickFeed* stick;
  };
  StandingTruck Standing(float settle = 1, const Quaternion& view = Quaternion::Euler(30, 0, 0),
                         const std::function<void(CameraController&, CarController&)>& prepare = {}) {
    Ground();
    CameraController* rig = Rig(view);
    CarController* car = Truck();
    if (prepare) prepare(*rig, *car);
    StickFeed* stick = Stick(car);
    Seconds(settle);
    return {rig, car, stick};
  }

  StickFeed* Stick(CarController* car) {
    StickFeed* stick = SceneObject::Create("Stick")->AddComponent<StickFeed>();
    stick->OnInputChanged.Add(car, &CarController::HandleInput);
    return stick;
  }

  static Rigidbody* Body(CarController* car) { return car->GetComponent<Rigidbody>(); }
  static float ForwardSpeed(CarController* car) {
    return Vector3::Dot(car->transform->forward(), Body(car)->velocity());
  }
  // Heading in degrees about the world up, clockwise from +z seen from above.
  static float Heading(CarController* car) {
    const Vector3 f = car->transform->forward();
    return std::atan2(f.x, f.z) * Scalar::Rad2Deg;
  }
};
