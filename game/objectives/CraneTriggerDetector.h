#pragma once
// The one sensor of the objectives and the hook: a trigger volume that lets
// through colliders on the layers of its mask and reports each accepted
// entry and exit. It keeps no count; listeners that need one count reports.
#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/physics/Layers.h"

class Collider;

class CraneTriggerDetector : public Component {
 public:
  // True after an accepted entry, false after an accepted exit.
  bool triggered = false;
  // Raised on every accepted event: true on entry, false on exit.
  Callback<bool> OnTriggerStatusChanged;
  // Raised on accepted entries only, after the status.
  Callback<Collider*> OnTriggerEnterEvent;
  LayerMask detectionLayermask;

  // Whether bit (layerNumberToMatch mod 32) is set in the mask.
  static bool LayerMaskContainsLayer(LayerMask mask, int layerNumberToMatch);

  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
};
