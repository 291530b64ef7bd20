#include "game/objectives/CartGemsTrigger.h"

#include <string>

#include "game/flow/Live.h"
#include "game/objectives/CraneTriggerDetector.h"
#include "game/objectives/ObjectiveSupport.h"
#include "game/tutorial/TutorialArrowManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

void CartGemsTrigger::Awake() {
  for (size_t i = 0; i < detectors.size(); ++i) {
    CraneTriggerDetector* d = detectors[i].Get();
    if (!d) {
      Debug::LogError("CartGemsTrigger on '" + gameObject->name + "': detectors[" + std::to_string(i) +
                      "] is missing; it counts nothing");
      continue;
    }
    d->OnTriggerStatusChanged.Add(this, &CartGemsTrigger::UpdateGemsCount);
    d->OnTriggerEnterEvent.Add(this, &CartGemsTrigger::OnItemEntered);
  }
}

void CartGemsTrigger::UpdateGemsCount(bool add) {
  triggeredItems += add ? 1 : -1;
  if (triggeredItems == requiredGems) {
    objectives::DeclareWin();
    return;
  }
  // A gem level may go without the arrow; it then shows no progress.
  if (TutorialArrowManager* arrow = Live(TutorialArrowManager::Instance))
    arrow->ShowTutorial(TutorialData(nullptr, nullptr, objectives::Progress(triggeredItems, requiredGems), 0));
}

void CartGemsTrigger::OnItemEntered(Collider* other) { objectives::PopAtItem(*this, "CartGemsTrigger", other); }
