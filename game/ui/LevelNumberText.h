#pragma once
// Shows the level being played ("Level 7") in a text label. The number is
// the level manager's current level, which keeps counting past the last
// level while the scenes loop, so the player always sees progress.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Report.h"

class Text;

class LevelNumberText : public Component {
 public:
  Ref<Text> levelText;
  std::string prefix = "Level ";

  void Update() override;

 private:
  int shownLevel = -1;
  ReportOnce reported_;
};
