/*
 * Flushes PlayerPrefs on pause and quit, only while it is open; the counter counts calls, not
 * successes.
 */
#include "platform/storage/PreferencesModule.h"

#include "platform/storage/PlayerPrefs.h"

void PreferencesModule::OnApplicationPause(bool paused) {
  if (!paused || !PlayerPrefs::IsOpen()) return;
  PlayerPrefs::Save();
  ++saves;
}

void PreferencesModule::OnApplicationQuit() {
  if (!PlayerPrefs::IsOpen()) return;
  PlayerPrefs::Save();
  ++saves;
}
