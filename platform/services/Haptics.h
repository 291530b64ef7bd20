#pragma once
// Device haptics. The game's vibrator turns its feedback kinds into pulses
// (strength 0..1, duration) and hands them to Haptics::Pulse, which passes
// them to the installed device. Without a device a pulse does nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/services/InstalledService.h"

struct HapticPulse {
  float strength = 0.5f;  // 0..1
  float durationSeconds = 0.05f;
};

class IHapticDevice {
 public:
  virtual ~IHapticDevice() = default;
  virtual void Pulse(const HapticPulse& pulse) = 0;
};

// Keeps every pulse with the frame and game time it came in, for tests.
class RumbleLog : public IHapticDevice {
 public:
  struct Entry {
    HapticPulse pulse;
    int64_t frame = 0;  // Time::frameCount()
    float time = 0;     // Time::time()
  };
  void Pulse(const HapticPulse& pulse) override;
  std::vector<Entry> pulses;
};

// A short rumble on the first game controller SDL finds that can rumble.
// Pads plugged in later are found on the next pulse; with none, pulses are
// dropped quietly.
class GamepadRumble : public IHapticDevice {
 public:
  GamepadRumble();
  ~GamepadRumble() override;
  GamepadRumble(const GamepadRumble&) = delete;
  GamepadRumble& operator=(const GamepadRumble&) = delete;

  void Pulse(const HapticPulse& pulse) override;
  // True when a pad with rumble is open (looks for one when none is).
  bool HasPad();

 private:
  bool OpenPad();
  bool sdlReady_ = false;
  void* pad_ = nullptr;  // SDL_GameController*, kept out of this header
};

// The browser's Vibration API (navigator.vibrate), where the browser has it:
// phones mostly do, desktops and some mobile browsers drop pulses quietly.
// Vibration has no strength, so a weak pulse is a shorter one.
class BrowserVibration : public IHapticDevice {
 public:
  void Pulse(const HapticPulse& pulse) override;
  // The vibration length a pulse asks for, in milliseconds (0: none).
  static int Milliseconds(const HapticPulse& pulse);
};

// Install replaces the device in use; Uninstall removes it.
class Haptics : public InstalledService<Haptics, IHapticDevice> {
 public:
  // The haptics of the device the game runs on: a game controller's rumble
  // on the desktop, the Vibration API in a browser.
  static std::unique_ptr<IHapticDevice> CreateDeviceHaptics();
  static void Pulse(float strength, float durationSeconds);
  static void Pulse(const HapticPulse& pulse);
  static IHapticDevice* Device() { return Installed(); }
};
