#pragma once
// Saves the preferences store when the app is sent to the background and
// when it quits (coming back to the foreground saves nothing). PlayerPrefs
// adds it to the engine whenever the store is changed, so it exists as soon
// as there is something to save.
#include "platform/core/EngineModule.h"

class PreferencesModule : public EngineModule {
 public:
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  int saves = 0;  // saves made by this module, for tests
};
