#pragma once
// The player's own choices, kept in the preferences store (saved as they
// change) and read where they apply, so a change takes effect at once.
#include <string_view>
#include <utility>
#include <vector>

class GameSettings {
 public:
  // 1 or 0; sound on when absent.
  static constexpr const char* SoundKey = "soundOn";
  // 1: the truck's speed follows how far the stick is pushed, letting go
  // brakes to a stop and pulling back reverses only once stopped. 0 (the
  // default): any push is full power and letting go rolls to a stop.
  static constexpr const char* TouchDriveKey = "touchDrive";

  // The existing "Vibration" key (1 or 0, on when absent): the haptic pulses.
  static constexpr const char* VibrationKey = "Vibration";
  // 1: the wheel and the sliders swap sides, for left hands.
  static constexpr const char* MirroredKey = "mirroredControls";

  // 1: the on-screen controls drawn larger, the control band re-spaced.
  static constexpr const char* LargeControlsKey = "largeControls";

  // 1: the follow camera keeps its view direction instead of swinging round
  // behind the turning truck.
  static constexpr const char* ReducedMotionKey = "reducedCameraMotion";

  static bool Sound();
  // Also mutes or unmutes the live sound-effect player.
  static void SetSound(bool on);
  static bool TouchDrive();
  static void SetTouchDrive(bool on);
  static bool Vibration();
  static void SetVibration(bool on);
  static bool Mirrored();
  static void SetMirrored(bool on);
  static bool LargeControls();
  static void SetLargeControls(bool on);
  static bool ReducedCameraMotion();
  static void SetReducedCameraMotion(bool on);

  // Every setting above by its key, with the value it reads now: what a
  // recording states so that its replay plays with the same choices.
  static std::vector<std::pair<const char*, bool>> All();
  // For the rest of this run only (a replay): the setting reads `on`, and a
  // change made in play stays in memory; the player's saved choice is left
  // as it is. False for a key that is not one of the settings above.
  static bool PlayWith(std::string_view key, bool on);
  // Back to the saved choices (tests).
  static void ForgetRunOnlyValues();
};
