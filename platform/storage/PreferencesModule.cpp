/*
 * Requests a save on pause or quit only while a store is open, since Preferences::Save() would
 * otherwise open one.
 */
#include "platform/storage/PreferencesModule.h"

#include "platform/storage/Preferences.h"

void PreferencesModule::OnAppPause(bool paused) {
  if (!paused || !Preferences::IsOpen()) return;
  Preferences::Save();
  ++saves;
}

void PreferencesModule::OnAppQuit() {
  if (!Preferences::IsOpen()) return;
  Preferences::Save();
  ++saves;
}
