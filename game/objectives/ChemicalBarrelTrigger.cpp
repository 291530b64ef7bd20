#include "game/objectives/ChemicalBarrelTrigger.h"

#include "game/flow/Live.h"
#include "game/objectives/CraneTriggerDetector.h"
#include "game/objectives/ObjectiveSupport.h"
#include "game/tutorial/TutorialArrowManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

void ChemicalBarrelTrigger::Awake() {
  CraneTriggerDetector* d = detector.Get();
  if (!d) {
    Debug::LogError("ChemicalBarrelTrigger on '" + gameObject->name + "': detector is missing; it counts nothing");
    return;
  }
  d->OnTriggerStatusChanged.Add(this, &ChemicalBarrelTrigger::UpdateBarrelsCount);
  d->OnTriggerEnterEvent.Add(this, &ChemicalBarrelTrigger::OnItemEntered);
}

void ChemicalBarrelTrigger::UpdateBarrelsCount(bool add) {
  triggeredItems += add ? 1 : -1;
  if (triggeredItems == requiredBarrels) {
    objectives::DeclareWin();
    return;
  }
  const std::string message = objectives::Progress(triggeredItems, requiredBarrels);
  TutorialArrowManager* arrow = Live(TutorialArrowManager::Instance);
  if (!arrow) {
    // Required here: a barrel level shows its progress through the arrow.
    Debug::LogError("ChemicalBarrelTrigger on '" + gameObject->name +
                    "': TutorialArrowManager.Instance is missing; progress " + message + " not shown");
    return;
  }
  arrow->ShowTutorial(TutorialData(nullptr, nullptr, message, 0));
}

void ChemicalBarrelTrigger::OnItemEntered(Collider* other) {
  objectives::PopAtItem(*this, "ChemicalBarrelTrigger", other);
}
