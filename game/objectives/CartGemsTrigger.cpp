/*
 * Ties every detector present in the cart to one shared tally, so a report from any of them moves
 * the same count; the counting, the win and the pop are left to the shared objective helpers.
 */
#include "game/objectives/CartGemsTrigger.h"

#include <string>

#include "game/objectives/CraneTriggerDetector.h"
#include "game/objectives/ObjectiveSupport.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"

void CartGemsTrigger::OnCreate() {
  for (size_t i = 0; i < detectors.size(); ++i) {
    CraneTriggerDetector* d = detectors[i].Get();
    if (!d) {
      Report::Error({"CartGemsTrigger", sceneObject}, "detectors[" + std::to_string(i) + "]",
                    "is missing; it counts nothing");
      continue;
    }
    d->OnTriggerStatusChanged.Add(this, &CartGemsTrigger::UpdateGemsCount);
    d->OnTriggerEnterEvent.Add(this, &CartGemsTrigger::OnItemEntered);
  }
}

// A gem level may go without the arrow; it then shows no progress.
void CartGemsTrigger::UpdateGemsCount(bool add) {
  // With requiredGems at 3, an entry at 2 lands on 3 and declares the win; a gem leaving after
  // that brings the count back to 2.
  objectives::CountItem(*this, "CartGemsTrigger", triggeredItems, add, requiredGems, false);
}

void CartGemsTrigger::OnItemEntered(Collider* other) { objectives::PopAtItem(*this, "CartGemsTrigger", other); }
