/*
 * Polls the level manager each frame and rewrites the label only when the number or title differs
 * from the last one written. SetFitted does the writing, and the menus use it for their own labels
 * too.
 */
#include "game/ui/LevelNumberText.h"

#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

void LevelNumberText::OnFrame() {
  LevelManager* lm = Live(LevelManager::Instance);
  if (!lm) return;
  // Outside the pack, the level's own title.
  const bool outside = lm->PlaysOutsidePack() && !lm->titleOutsidePack.empty();
  // A title left in shownTitle_ forces a rewrite on the way back to numbered levels.
  if (!outside && lm->CurrentLevel() == shownLevel && shownTitle_.empty()) return;
  if (outside && shownTitle_ == lm->titleOutsidePack) return;
  Text* label = levelText.Get();
  if (!label) {
    reported_.Missing({"LevelNumberText", sceneObject}, "levelText");
    return;
  }
  shownLevel = outside ? -1 : lm->CurrentLevel();
  shownTitle_ = outside ? lm->titleOutsidePack : "";
  // Read before SetFitted first shrinks the font; read later, it could take a shrunken size for
  // the full one.
  if (fullSize_ <= 0.0f) fullSize_ = label->fontSize;
  SetFitted(*label, outside ? shownTitle_ : prefix + std::to_string(shownLevel), fullSize_);
}

void LevelNumberText::SetFitted(Text& label, const std::string& text, float fullSize) {
  label.SetText(text);
  label.fontSize = fullSize;
  const float room = label.uiRect()->rect().width;
  const float width = label.preferredWidth();
  if (!(room > 0.0f) || width <= room) return;
  // Text 200 wide in room for 150 goes from size 40 to 30.
  label.fontSize = fullSize * room / width;
  // Glyph widths round with the size: a step or two more where it still spills.
  for (int i = 0; i < 4 && label.preferredWidth() > room; ++i) label.fontSize *= 0.97f;
}
