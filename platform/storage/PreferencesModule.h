#pragma once
// Saves the preferences store when the app is sent to the background and
// when it quits (coming back to the foreground saves nothing). Preferences
// adds it to the engine whenever the store is changed, so it exists as soon
// as there is something to save.
#include "platform/core/EngineModule.h"

class PreferencesModule : public EngineModule {
 public:
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;
  int saves = 0;  // saves made by this module, for tests
};
