#pragma once
// Shows the level being played ("Level 7") in a text label. The number is
// the level manager's current level, which keeps counting past the last
// level while the scenes loop, so the player always sees progress. Outside
// the pack (a player's level) it shows that level's title.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Report.h"

class Text;

class LevelNumberText : public Component {
 public:
  Ref<Text> levelText;
  std::string prefix = "Level ";

  void OnFrame() override;

  // Sets a label's text on one line of its box: at fullSize where it fits,
  // smaller where it would not (a long number in a small pill).
  static void SetFitted(Text& label, const std::string& text, float fullSize);

 private:
  int shownLevel = -1;
  std::string shownTitle_;  // outside the pack
  // The label's own font size, taken at the first update.
  float fullSize_ = 0.0f;
  ReportOnce reported_;
};
