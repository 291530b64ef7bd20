/*
 * Feeds one detector's entry and exit reports into the shared counting rule, and its entries into
 * the shared pop.
 */
#include "game/objectives/ChemicalBarrelTrigger.h"

#include "game/objectives/CraneTriggerDetector.h"
#include "game/objectives/ObjectiveSupport.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"

void ChemicalBarrelTrigger::OnCreate() {
  CraneTriggerDetector* d = detector.Get();
  if (!d) {
    Report::Error({"ChemicalBarrelTrigger", sceneObject}, "detector", "is missing; it counts nothing");
    return;
  }
  // The detector raises its status before its entry event, so the count has already moved, and a
  // win been declared, by the time the pop is spawned.
  d->OnTriggerStatusChanged.Add(this, &ChemicalBarrelTrigger::UpdateBarrelsCount);
  d->OnTriggerEnterEvent.Add(this, &ChemicalBarrelTrigger::OnItemEntered);
}

// Required here: a barrel level shows its progress through the arrow.
void ChemicalBarrelTrigger::UpdateBarrelsCount(bool add) {
  objectives::CountItem(*this, "ChemicalBarrelTrigger", triggeredItems, add, requiredBarrels, true);
}

void ChemicalBarrelTrigger::OnItemEntered(Collider* other) {
  objectives::PopAtItem(*this, "ChemicalBarrelTrigger", other);
}
