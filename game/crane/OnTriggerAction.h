#pragma once
// Turns a collider of one layer entering this object's trigger volume into a
// scene event.
#include "platform/core/Callback.h"
#include "platform/core/Component.h"

class Collider;

class OnTriggerAction : public Component {
 public:
  SceneEvent OnTriggerEnterEvent;
  // The one layer number that fires the event (compared for equality).
  int targetLayer = 0;

  void OnTriggerEntered(Collider* other) override;
};
