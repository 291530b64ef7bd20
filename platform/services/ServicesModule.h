#pragma once
// Drives the services from the frame loop: moves a social SDK on game time
// along and runs the work handed over to the main thread once per frame,
// before any OnFrame, and writes the analytics
// queue when the app is sent to the background or quits. Reaching either
// SDK adds it to the engine; the app may also add it up front.
#include "platform/core/EngineModule.h"

class ServicesModule : public EngineModule {
 public:
  // Adds the module to the engine when it is not there yet.
  static void Ensure();

  void OnFrameBegin() override;
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;
};
