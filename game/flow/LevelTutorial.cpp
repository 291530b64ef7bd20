/*
 * Holds one checked reference, replaced by each SetCurrent; Current turns a destroyed tutorial
 * into null.
 */
#include "game/flow/LevelTutorial.h"

#include "game/flow/Live.h"

Ref<LevelTutorial> LevelTutorial::current_;

LevelTutorial* LevelTutorial::Current() { return Live(current_); }

void LevelTutorial::SetCurrent(LevelTutorial* tutorial) { current_ = tutorial; }
