/*
 * Starts physics tests from known settings and gives them short builders for their scenes. The
 * fixture resets the engine, the layer matrix and the global physics settings before a test; the
 * builders then create an object, place it and add its collider and, if the mass calls for one, a
 * body. Steps moves simulated time on, and a recorder on a trigger volume turns the calls it gets
 * into text lines a test can compare.
 */
#pragma once
// Tiny scenes for the physics tests: a fresh engine, a fixed 0.02 s frame
// (exactly one physics step per frame), and builders for bodies and volumes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

// Records the physics calls an object receives, as "Enter:<other>" lines.
class ContactRecorder : public Component {
 public:
  std::vector<std::string> log;
  std::vector<int> exitLayers;  // layer of the leaving collider's object at its exit
  std::vector<Collision> collisions;
  void OnTriggerEntered(Collider* other) override { log.push_back("Enter:" + other->sceneObject->name); }
  // Exits add to both lists, so the n-th entry of exitLayers belongs to the n-th Exit line and not
  // to the n-th line of log.
  void OnTriggerExited(Collider* other) override {
    log.push_back("Exit:" + other->sceneObject->name);
    exitLayers.push_back(other->sceneObject->layer);
  }
  void OnContactBegin(const Collision& c) override {
    log.push_back("Collision:" + c.collider->sceneObject->name);
    collisions.push_back(c);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    LayerCollision::Reset();
    Physics::SetGravity({0.0f, -9.81f, 0.0f});
    Physics::SetQueriesHitTriggers(true);
    Physics::SetDefaultSolverIterations(10);
  }
  // Tests may raise the iteration count, so it is put back here; gravity and the trigger switch
  // are set again by the next SetUp.
  void TearDown() override {
    Engine::Reset();
    LayerCollision::Reset();
    Physics::SetDefaultSolverIterations(10);
  }

  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(0.02f);
  }

  // The position is in world space even under a parent, and is set after parenting.
  static SceneObject* Object(const std::string& name, const Vector3& position, SceneObject* parent = nullptr) {
    SceneObject* go = SceneObject::Create(name, parent ? parent->transform() : nullptr);
    go->transform()->SetPosition(position);
    return go;
  }

  // A box; with mass > 0 a dynamic body, 0 static, < 0 kinematic.
  static SceneObject* Box(const std::string& name, const Vector3& position, const Vector3& size, float mass,
                          SceneObject* parent = nullptr) {
    SceneObject* go = Object(name, position, parent);
    go->AddComponent<BoxCollider>([&](BoxCollider& b) { b.SetSize(size); });
    if (mass != 0.0f)
      go->AddComponent<Rigidbody>([&](Rigidbody& rb) {
        // A negative mass is just a sign for kinematic and isn't passed on. With 0 there is no
        // Rigidbody, and a box under a parent with a body becomes part of that body.
        if (mass > 0) rb.SetMass(mass);
        rb.SetIsKinematic(mass < 0);
      });
    return go;
  }

  static SceneObject* Ball(const std::string& name, const Vector3& position, float radius, float mass) {
    SceneObject* go = Object(name, position);
    go->AddComponent<SphereCollider>([&](SphereCollider& s) { s.SetRadius(radius); });
    if (mass != 0.0f)
      go->AddComponent<Rigidbody>([&](Rigidbody& rb) {
        if (mass > 0) rb.SetMass(mass);
        rb.SetIsKinematic(mass < 0);
      });
    return go;
  }

  // A static trigger box with a recorder on it.
  static ContactRecorder* Volume(const std::string& name, const Vector3& position, const Vector3& size, int layer = 0) {
    SceneObject* go = Object(name, position);
    go->layer = layer;
    go->AddComponent<BoxCollider>([&](BoxCollider& b) {
      b.SetSize(size);
      b.SetIsTrigger(true);
    });
    return go->AddComponent<ContactRecorder>();
  }

  // Its top face is at y = 0, so a unit cube comes to rest with its centre at 0.5.
  static SceneObject* Ground() { return Box("ground", {0, -0.5f, 0}, {100, 1, 100}, 0); }

  // Compares axis by axis, not by distance; a NaN fails because comparisons with it are false.
  static bool Near(const Vector3& a, const Vector3& b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
  }
};

// Copies both vectors first, so each argument is evaluated once even though the message prints
// them again.
#define EXPECT_VEC_NEAR(actual, expected, tol)                                                                    \
  do {                                                                                                            \
    const Vector3 a_ = (actual), e_ = (expected);                                                                 \
    EXPECT_TRUE(PhysicsTest::Near(a_, e_, tol)) << "actual (" << a_.x << ", " << a_.y << ", " << a_.z             \
                                                << ") expected (" << e_.x << ", " << e_.y << ", " << e_.z << ")"; \
  } while (0)
