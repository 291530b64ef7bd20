#pragma once
// Turns the first contact with an object of one layer into a scene event.
#include "platform/core/Callback.h"
#include "platform/core/Component.h"

struct Collision;

class OnCollisionAction : public Component {
 public:
  SceneEvent OnCollisionEnterEvent;
  // The one layer number that fires the event (compared for equality).
  int targetLayer = 0;

  void OnContactBegin(const Collision& collision) override;
};
