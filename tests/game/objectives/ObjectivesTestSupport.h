#pragma once
// Tiny headless scenes on real physics, stepped at a fixed 60 frames a
// second (the physics step stays 0.02 s).
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { Fresh(); }
  static void Fresh() {
    Engine::Reset();
    LayerCollision::Reset();
    Physics::SetGravity({0.0f, -9.81f, 0.0f});
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(1.0f / 60.0f);
  }

  // A static trigger box.
  static GameObject* Volume(const std::string& name, const Vector3& at, const Vector3& size, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->layer = layer;
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>([&](BoxCollider& b) {
      b.SetSize(size);
      b.SetIsTrigger(true);
    });
    return go;
  }

  // A small box body without gravity, moved by hand (teleports).
  static GameObject* Mover(const std::string& name, const Vector3& at, int layer) {
    GameObject* go = GameObject::Create(name);
    go->layer = layer;
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.5f, 0.5f, 0.5f}); });
    go->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetUseGravity(false); });
    return go;
  }

  // Moves and runs frames until the move has been through a physics step.
  static void MoveTo(GameObject* go, const Vector3& at) {
    go->transform()->SetPosition(at);
    Frames(2);
  }
};
