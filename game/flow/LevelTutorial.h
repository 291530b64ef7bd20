#pragma once
// What the level below the tutorial needs of a level's tutorial arrow
// manager: the level outcome hides it when the level ends, and the
// objectives show their progress through it and move it on. The arrow
// manager derives from this and calls SetCurrent(this) on creation; callers
// ask Current(), so a level without one (even after a level that had one)
// plays and ends normally.
#include "game/flow/TutorialData.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class LevelTutorial : public Component {
 public:
  // Dismisses the tutorial for the rest of the level.
  virtual void HideTutorial() = 0;
  // Shows the next step of the level's list, if any is left.
  virtual void NextTutorial() = 0;
  // Shows a step that is not in the list (a counter message).
  virtual void ShowTutorial(TutorialData data) = 0;

  // The live tutorial of the loaded level, or null.
  static LevelTutorial* Current();

 protected:
  static void SetCurrent(LevelTutorial* tutorial);

 private:
  static Ref<LevelTutorial> current_;
};
