/*
 * Reads and writes the player's on/off choices through one table that pairs each key with its
 * default and an optional value for this run. Getters go through Read and setters through Store,
 * and both look in the table first. Once PlayWith has put a value there, the preferences store is
 * neither read nor written for that key until ForgetRunOnlyValues clears it.
 */
#include "game/flow/GameSettings.h"

#include <array>
#include <cstring>
#include <optional>

#include "game/flow/AudioManager.h"
#include "game/flow/Live.h"
#include "platform/storage/Preferences.h"

namespace {
struct Setting {
  const char* key;
  bool defaultValue;
  std::optional<bool> runOnly;  // set by PlayWith: read and changed in memory
};
// These defaults serve All(), while each getter passes its own to Read. The two must agree, or a
// recording would state a value that play does not use.
std::array<Setting, 6>& Settings() {
  static std::array<Setting, 6> all{{{GameSettings::SoundKey, true, {}},
                                     {GameSettings::TouchDriveKey, false, {}},
                                     {GameSettings::VibrationKey, true, {}},
                                     {GameSettings::MirroredKey, false, {}},
                                     {GameSettings::LargeControlsKey, false, {}},
                                     {GameSettings::ReducedMotionKey, false, {}}}};
  return all;
}
// Compares the text rather than the pointer, so the c_str() of a key copied into a string matches
// too.
Setting& Find(const char* key) {
  for (Setting& s : Settings())
    if (std::strcmp(s.key, key) == 0) return s;
  return Settings()[0];  // unreachable: every key above is in the table
}

void Store(const char* key, bool on) {
  if (Setting& s = Find(key); s.runOnly) {
    s.runOnly = on;
    return;
  }
  // Kept as 1 or 0, which Read turns back into a bool, and saved at once instead of waiting for
  // the app to end.
  Preferences::SetInt(key, on ? 1 : 0);
  Preferences::Save();
}

// Read every frame by some (the camera): the key is made into a string once,
// not on each read (longer keys would go to the heap each time).
bool Read(const std::string& key, int defaultValue) {
  // Tests whether a run-only value is present, not whether it is true: a run-only false still wins
  // over a saved 1.
  if (const Setting& s = Find(key.c_str()); s.runOnly) return *s.runOnly;
  return Preferences::GetInt(key, defaultValue) != 0;
}
}  // namespace

std::vector<std::pair<const char*, bool>> GameSettings::All() {
  std::vector<std::pair<const char*, bool>> out;
  for (const Setting& s : Settings())
    out.emplace_back(s.key, s.runOnly ? *s.runOnly : Preferences::GetInt(s.key, s.defaultValue ? 1 : 0) != 0);
  return out;
}

bool GameSettings::PlayWith(std::string_view key, bool on) {
  for (Setting& s : Settings())
    if (key == s.key) {
      s.runOnly = on;
      return true;
    }
  // An unknown key changes nothing, and the caller learns of it only through this result.
  return false;
}

void GameSettings::ForgetRunOnlyValues() {
  for (Setting& s : Settings()) s.runOnly.reset();
}

bool GameSettings::Sound() {
  static const std::string key = SoundKey;
  return Read(key, 1);
}

void GameSettings::SetSound(bool on) {
  Store(SoundKey, on);
  // The player takes its mute flag from the settings only when it is created, so a live one has to
  // be told here. With none alive, the next one reads the stored choice itself.
  if (AudioManager* audio = Live(AudioManager::i)) audio->muted = !on;
}

bool GameSettings::TouchDrive() {
  static const std::string key = TouchDriveKey;
  return Read(key, 0);
}

void GameSettings::SetTouchDrive(bool on) { Store(TouchDriveKey, on); }

bool GameSettings::Vibration() {
  static const std::string key = VibrationKey;
  return Read(key, 1);
}

void GameSettings::SetVibration(bool on) { Store(VibrationKey, on); }

bool GameSettings::Mirrored() {
  static const std::string key = MirroredKey;
  return Read(key, 0);
}

void GameSettings::SetMirrored(bool on) { Store(MirroredKey, on); }

bool GameSettings::LargeControls() {
  static const std::string key = LargeControlsKey;
  return Read(key, 0);
}

void GameSettings::SetLargeControls(bool on) { Store(LargeControlsKey, on); }

bool GameSettings::ReducedCameraMotion() {
  static const std::string key = ReducedMotionKey;
  return Read(key, 0);
}

void GameSettings::SetReducedCameraMotion(bool on) { Store(ReducedMotionKey, on); }
