/*
 * Passes the engine's frame, pause and quit callbacks on to the services, flushing analytics only
 * if it already exists.
 */
#include "platform/services/ServicesModule.h"

#include "platform/core/Engine.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/MainThreadDispatcher.h"
#include "platform/services/SocialSdk.h"

void ServicesModule::Ensure() { Engine::Get().Module<ServicesModule>(); }

void ServicesModule::OnFrameBegin() {
  // Comes before Drain so that work posted by a completion run here still runs this frame.
  SocialSdk::Advance();
  MainThreadDispatcher::Drain();
}

void ServicesModule::OnAppPause(bool paused) {
  if (paused && AnalyticsSdk::IsCreated()) AnalyticsSdk::Get().Flush();
}

void ServicesModule::OnAppQuit() {
  if (AnalyticsSdk::IsCreated()) AnalyticsSdk::Get().Flush();
}
