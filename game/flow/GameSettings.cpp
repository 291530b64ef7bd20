#include "game/flow/GameSettings.h"

#include "game/flow/AudioManager.h"
#include "game/flow/Live.h"
#include "platform/storage/PlayerPrefs.h"

namespace {
void Store(const char* key, bool on) {
  PlayerPrefs::SetInt(key, on ? 1 : 0);
  PlayerPrefs::Save();
}
}  // namespace

bool GameSettings::Sound() { return PlayerPrefs::GetInt(SoundKey, 1) != 0; }

void GameSettings::SetSound(bool on) {
  Store(SoundKey, on);
  if (AudioManager* audio = Live(AudioManager::i)) audio->muted = !on;
}

bool GameSettings::TouchDrive() { return PlayerPrefs::GetInt(TouchDriveKey, 0) != 0; }

void GameSettings::SetTouchDrive(bool on) { Store(TouchDriveKey, on); }

bool GameSettings::Vibration() { return PlayerPrefs::GetInt(VibrationKey, 1) != 0; }

void GameSettings::SetVibration(bool on) { Store(VibrationKey, on); }

bool GameSettings::Mirrored() { return PlayerPrefs::GetInt(MirroredKey, 0) != 0; }

void GameSettings::SetMirrored(bool on) { Store(MirroredKey, on); }

bool GameSettings::LargeControls() { return PlayerPrefs::GetInt(LargeControlsKey, 0) != 0; }

void GameSettings::SetLargeControls(bool on) { Store(LargeControlsKey, on); }

bool GameSettings::ReducedCameraMotion() { return PlayerPrefs::GetInt(ReducedMotionKey, 0) != 0; }

void GameSettings::SetReducedCameraMotion(bool on) { Store(ReducedMotionKey, on); }
