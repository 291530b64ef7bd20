#include "game/ui/LevelNumberText.h"

#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "platform/core/GameObject.h"
#include "platform/core/Report.h"
#include "platform/ui/Text.h"

void LevelNumberText::Update() {
  LevelManager* lm = Live(LevelManager::Instance);
  if (!lm || lm->CurrentLevel() == shownLevel) return;
  Text* label = levelText.Get();
  if (!label) {
    reported_.Missing({"LevelNumberText", gameObject}, "levelText");
    return;
  }
  shownLevel = lm->CurrentLevel();
  label->SetText(prefix + std::to_string(shownLevel));
}
