#pragma once
// The game's haptic pulses. Every pulse goes through HapticFeedback::Vibrate;
// the game itself installs no vibrator, so pulses are dropped until the app
// (or a test) installs one.
#include <memory>

enum class UIFeedbackType {
  Selection = 0,
  ImpactLight = 1,
  ImpactMedium = 2,
  ImpactHeavy = 3,
  Success = 4,
  Warning = 5,
  Error = 6,
};

const char* UIFeedbackTypeName(UIFeedbackType type);

class IVibrator {
 public:
  virtual ~IVibrator() = default;
  virtual void Vibrate(UIFeedbackType type) = 0;
};

class HapticFeedback {
 public:
  // May be empty: then pulses do nothing.
  static std::unique_ptr<IVibrator> vibrator;

  static void Vibrate(UIFeedbackType type);
};

// Turns the feedback kinds into pulses of the device haptics (a gamepad
// rumble on desktop, nothing when no device is installed there).
class DeviceVibrator : public IVibrator {
 public:
  void Vibrate(UIFeedbackType type) override;
};
