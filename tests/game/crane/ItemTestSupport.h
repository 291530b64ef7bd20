#pragma once
// Small physics scenes for the items and contact actions, stepped at a fixed
// 60 frames a second (the physics step stays 0.02 s).
#include <string>

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/PhysicsSceneTest.h"

class ItemSceneTest : public PhysicsSceneTest {
 protected:
  static SceneObject* Box(const std::string& name, const Vector3& at, const Vector3& size, int layer) {
    SceneObject* go = SceneObject::Create(name);
    go->layer = layer;
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>([&](BoxCollider& b) { b.SetSize(size); });
    return go;
  }
  static SceneObject* Volume(const std::string& name, const Vector3& at, const Vector3& size, int layer) {
    SceneObject* go = Box(name, at, size, layer);
    go->GetComponent<BoxCollider>()->SetIsTrigger(true);
    return go;
  }
  static Rigidbody* Body(SceneObject* go, bool gravity = true) {
    return go->AddComponent<Rigidbody>([&](Rigidbody& rb) { rb.SetUseGravity(gravity); });
  }
};
