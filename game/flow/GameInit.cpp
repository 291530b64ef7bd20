/*
 * Runs the start-up wait as a routine and then starts the background load, whose handle switches
 * the loading bar from its slow creep to following the load.
 */
#include "game/flow/GameInit.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Image.h"

void GameInit::OnFirstFrame() { StartRoutine(Boot()); }

Routine GameInit::Boot() {
  for (int frame = 0; frame < 6; ++frame) co_await NextFrame{};
  co_await WaitSeconds{1.f};
  InitGame();
}

void GameInit::InitGame() { asyncOperation = SceneLoader::LoadInBackground(1); }

void GameInit::VersionText() { Log::Line("Quendra SDK Verison : 1.0.0"); }

void GameInit::ClearAll() { Preferences::DeleteAll(); }

void GameInit::OnGuiPass() {
  Image* bar = progressSlider.Get();
  if (!bar) return;
  if (!asyncOperation) {
    // Creeps before the load starts, never past 0.4.
    bar->SetFillAmount(std::min(bar->fillAmount + Time::unscaledDeltaTime() * 0.001f, 0.4f));
    return;
  }
  // Follows the load, never shrinks, never past 0.8; the scene switch ends it.
  bar->SetFillAmount(std::clamp(std::max(asyncOperation->progress, bar->fillAmount), 0.f, 0.8f));
}
