#pragma once
// An item the crane handles. It remembers where it was created and goes
// back there, at rest, when it meets a respawn volume (layer 10). The level's
// camera keeps it in view as the level is laid out (ViewTargets). Its record
// of what the claw did with it (ClawHandled) is made with it.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

class Collider;
class Rigidbody;

class ItemOfInterest : public Component {
 public:
  // Back to the spawn pose with no linear or angular velocity. A weld to the
  // hook stays; the next drop releases it.
  void Respawn();

  void OnCreate() override;
  void OnDestroyed() override;
  void OnTriggerEntered(Collider* other) override;

 private:
  Vector3 spawnpos;
  Quaternion spawnRot;
  Ref<Rigidbody> rb;
};
