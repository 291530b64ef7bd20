#pragma once
// What the level outcome needs of a level's tutorial arrow manager: to hide
// it when the level ends. The arrow manager derives from this and calls
// SetCurrent(this) on creation; the game manager asks Current() at the end
// of the level, so a level without one (even after a level that had one)
// ends normally.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class LevelTutorial : public Component {
 public:
  virtual void HideTutorial() = 0;

  // The live tutorial of the loaded level, or null.
  static LevelTutorial* Current();

 protected:
  static void SetCurrent(LevelTutorial* tutorial);

 private:
  static Ref<LevelTutorial> current_;
};
