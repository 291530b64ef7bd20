#include "game/objectives/CraneTriggerDetector.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

bool CraneTriggerDetector::LayerMaskContainsLayer(LayerMask mask, int layerNumberToMatch) {
  return mask.value == (mask.value | LayerMask::Bit(layerNumberToMatch));
}

// Neither handler looks at `enabled`: a disabled detector still reports.
// The layer is that of the collider's own object, not its body's, and it is
// read at the moment of the event (an item moved to another layer while
// inside is judged by its new layer when it leaves).
void CraneTriggerDetector::OnTriggerEnter(Collider* other) {
  if (!other || !LayerMaskContainsLayer(detectionLayermask, other->gameObject->layer)) return;
  triggered = true;
  // Status first: a listener that ends the level acts before one that pops an effect.
  OnTriggerStatusChanged.Invoke(true);
  OnTriggerEnterEvent.Invoke(other);
}

void CraneTriggerDetector::OnTriggerExit(Collider* other) {
  if (!other || !LayerMaskContainsLayer(detectionLayermask, other->gameObject->layer)) return;
  triggered = false;
  OnTriggerStatusChanged.Invoke(false);
}
