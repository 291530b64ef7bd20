#pragma once
// The crane truck template on real physics, headless, at a fixed 60 frames a
// second (the physics step stays 0.02 s): a ground, the level's game
// manager, optionally the UI manager's controls, and items on the layer
// "ItemOfInterest".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Templates.h"
#include "game/controls/CustomSlider.h"
#include "game/controls/SteeringWheel.h"
#include "game/crane/ItemOfInterest.h"
#include "game/crane/TruckController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Live.h"
#include "game/objectives/CraneTriggerDetector.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarController.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

inline constexpr float kFrame = 1.0f / 60.0f;

// Runs its hook every physics step, as the on-screen stick reports.
class Driver : public Component {
 public:
  std::function<void()> perStep;
  void OnPhysicsStep() override {
    if (perStep) perStep();
  }
};

// The controls the truck links to, on a UI manager that never starts (its
// own start-up needs the whole managers' scene).
struct TestControls {
  UIManager* ui = nullptr;
  CustomSlider* slider1 = nullptr;  // reach
  CustomSlider* slider2 = nullptr;  // bend
  SteeringWheel* wheel = nullptr;   // base
  Button* grab = nullptr;
  Button* drop = nullptr;
};

// Where a box stays within, over a run of frames.
struct Spread {
  Vector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
  void Add(const Vector3& p) {
    low = Vector3::Min(low, p);
    high = Vector3::Max(high, p);
  }
  float Size() const { return Vector3::Distance(low, high); }
};

// How an object moved over a run of frames: where it stayed within, and the
// largest second difference of its position from physics step to physics
// step (small for smooth motion, large for shaking or a jolt).
struct Motion {
  Spread spread;
  float worstJerk = 0.0f;  // metres per step squared
};

class TruckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Fresh();
    RegisterParticleTemplates();
    RegisterCraneTruckTemplate();
  }
  void TearDown() override { Fresh(); }
  static void Fresh() {
    Engine::Reset();
    LayerCollision::Reset();
    Physics::SetGravity({0.0f, -9.81f, 0.0f});
    Physics::SetDefaultSolverIterations(10);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(kFrame);
  }
  // Runs frames until done() or the limit; returns the frames run, or
  // limit + 1 when done() never held.
  static int FramesUntil(const std::function<bool()>& done, int limit = 1200) {
    for (int i = 1; i <= limit; ++i) {
      Engine::Get().Frame(kFrame);
      if (done()) return i;
    }
    return limit + 1;
  }

  static SceneObject* Ground() {
    SceneObject* go = SceneObject::Create("Ground");
    go->transform()->SetPosition({0, -0.5f, 0});
    go->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({80, 1, 80}); });
    return go;
  }

  // The level's game manager, switched off: it only has to be there (its
  // start-up needs the level manager).
  static GameManager* Manager() {
    return SceneObject::Create("GameManager")->AddComponent<GameManager>([](GameManager& gm) { gm.SetEnabled(false); });
  }

  static TestControls Controls() {
    TestControls c;
    SceneObject* canvas = SceneObject::Create("Canvas");
    auto slider = [&](const char* name) {
      return SceneObject::Create(name, canvas->transform())->AddComponent<CustomSlider>([](CustomSlider& s) {
        s.minValue = -1.0f;
        s.maxValue = 1.0f;
        s.currentValue = 0.0f;
      });
    };
    auto button = [&](const char* name) {
      SceneObject* go = SceneObject::Create(name, canvas->transform());
      go->AddComponent<ButtonAnimator>();
      return go->AddComponent<Button>();
    };
    c.slider1 = slider("Slider1");
    c.slider2 = slider("Slider2");
    c.wheel = SceneObject::Create("Wheel", canvas->transform())->AddComponent<SteeringWheel>([](SteeringWheel& w) {
      w.minValue = -1.0f;
      w.maxValue = 1.0f;
      w.currentValue = 0.0f;
    });
    c.grab = button("Grab");
    c.drop = button("Drop");
    c.ui = canvas->AddComponent<UIManager>([&](UIManager& ui) {
      ui.SetEnabled(false);
      ui.sliderjoystick1 = c.slider1;
      ui.sliderjoystick2 = c.slider2;
      ui.rotatingWheel = c.wheel;
      ui.grabButton = c.grab;
      ui.dropButton = c.drop;
    });
    Frames(1);  // the controls start (and reset) before any truck links to them
    return c;
  }

  // The template at the origin facing +z; tweak runs before its first frame.
  // The template at the origin facing +z; tweak runs before its first
  // frame. A released stick reports every physics step, which keeps the
  // car's grip and rolling brake on: the driver plays that stick.
  static TruckController* Truck(const std::function<void(TruckController&)>& tweak = {}) {
    content::ApplyCraneTruckWorld();
    SceneObject* go = Templates::Spawn("CraneTruck");
    if (go) go->transform()->SetPosition({0, content::kCraneTruckRideHeight, 0});
    EXPECT_NE(go, nullptr);
    if (!go) return nullptr;
    TruckController* tc = go->GetComponent<TruckController>();
    CarController* car = go->GetComponent<CarController>();
    go->AddComponent<Driver>([&](Driver& d) { d.perStep = [car] { car->HandleAccelInput(0.0f); }; });
    if (tweak) tweak(*tc);
    return tc;
  }
  static Driver* DriverOf(const TruckController* tc) { return tc->GetComponent<Driver>(); }

  // Found by path, so it works when a test takes mainHookRb away.
  static Vector3 HookPosition(const TruckController* tc) {
    return tc->transform->Find("Turntable/Boom/Reach/Pulley/Hook")->position();
  }

  // A crate (with a lid child, so layer changes can be seen to reach the
  // whole item) standing on the ground at (x, z).
  static SceneObject* Crate(const std::string& name, float x, float z, float size = 0.5f, float mass = 5.0f) {
    SceneObject* go = SceneObject::Create(name);
    go->layer = Layers::ItemOfInterest;
    go->transform()->SetPosition({x, size * 0.5f, z});
    go->AddComponent<BoxCollider>([&](BoxCollider& b) { b.SetSize({size, size, size}); });
    SceneObject* lid = SceneObject::Create("Lid", go->transform());
    lid->layer = Layers::ItemOfInterest;
    lid->transform()->SetLocalPosition({0, size * 0.5f, 0});
    go->AddComponent<Rigidbody>([&](Rigidbody& rb) {
      rb.SetMass(mass);
      rb.SetSleepThreshold(0.0f);
    });
    go->AddComponent<ItemOfInterest>();
    return go;
  }

  static SceneObject* Ball(const std::string& name, float x, float z, float radius = 0.25f, float mass = 1.0f) {
    SceneObject* go = SceneObject::Create(name);
    go->layer = Layers::ItemOfInterest;
    go->transform()->SetPosition({x, radius, z});
    go->AddComponent<SphereCollider>([&](SphereCollider& s) {
      s.SetRadius(radius);
      s.SetMaterial({0.9f, 0.0f});
    });
    go->AddComponent<Rigidbody>([&](Rigidbody& rb) {
      rb.SetMass(mass);
      rb.SetSleepThreshold(0.0f);
    });
    go->AddComponent<ItemOfInterest>();
    return go;
  }

  // Samples once per physics step (the poses change only there), from the
  // step's OnPhysicsStep.
  static Motion Watch(SceneObject* go, int frames, const std::function<void()>& eachFrame = {}) {
    auto samples = std::make_shared<std::vector<Vector3>>();
    Driver* sampler = go->AddComponent<Driver>();
    sampler->perStep = [go, samples] { samples->push_back(go->transform()->position()); };
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      if (eachFrame) eachFrame();
    }
    Object::Destroy(sampler);
    Motion m;
    for (size_t i = 0; i < samples->size(); ++i) {
      m.spread.Add((*samples)[i]);
      if (i >= 2)
        m.worstJerk = std::max(m.worstJerk, ((*samples)[i] - (*samples)[i - 1] * 2.0f + (*samples)[i - 2]).magnitude());
    }
    return m;
  }

  // The claw's state, from isGrabbing and the claw tween.
  static std::string ClawState(const TruckController* tc) {
    const bool tween = Tweens::IsTweening(tc->clawTweenId);
    if (!tc->isGrabbing) return tween ? "Open (tweening)" : "Open";
    if (!tween) return "Closed";
    return "Closing or Opening";
  }
};
