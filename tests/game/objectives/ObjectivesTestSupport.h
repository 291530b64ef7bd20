#pragma once
// Tiny headless scenes on real physics, stepped at a fixed 60 frames a
// second (the physics step stays 0.02 s).
#include <string>

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/PhysicsSceneTest.h"

class SceneTest : public PhysicsSceneTest {
 protected:
  // A static trigger box.
  static SceneObject* Volume(const std::string& name, const Vector3& at, const Vector3& size, int layer = 0) {
    SceneObject* go = SceneObject::Create(name);
    go->layer = layer;
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>([&](BoxCollider& b) {
      b.SetSize(size);
      b.SetIsTrigger(true);
    });
    return go;
  }

  // A small box body without gravity, moved by hand (teleports).
  static SceneObject* Mover(const std::string& name, const Vector3& at, int layer) {
    SceneObject* go = SceneObject::Create(name);
    go->layer = layer;
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.5f, 0.5f, 0.5f}); });
    go->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetUseGravity(false); });
    return go;
  }

  // Moves and runs frames until the move has been through a physics step.
  static void MoveTo(SceneObject* go, const Vector3& at) {
    go->transform()->SetPosition(at);
    Frames(2);
  }
};
