#include "game/flow/GameSettings.h"

#include "game/flow/AudioManager.h"
#include "game/flow/Live.h"
#include "platform/storage/PlayerPrefs.h"

namespace {
void Store(const char* key, bool on) {
  PlayerPrefs::SetInt(key, on ? 1 : 0);
  PlayerPrefs::Save();
}

// Read every frame by some (the camera): the key is made into a string once,
// not on each read (longer keys would go to the heap each time).
bool Read(const std::string& key, int defaultValue) { return PlayerPrefs::GetInt(key, defaultValue) != 0; }
}  // namespace

bool GameSettings::Sound() {
  static const std::string key = SoundKey;
  return Read(key, 1);
}

void GameSettings::SetSound(bool on) {
  Store(SoundKey, on);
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
