/*
 * Sends each requested pulse through one shared, replaceable vibrator. HapticFeedback::Vibrate is
 * the gate: it checks that a vibrator is installed and the setting is on, then hands the kind
 * over. DeviceVibrator, once installed there, turns the kind into a device pulse.
 */
#include "game/flow/HapticFeedback.h"

#include "game/flow/GameSettings.h"
#include "platform/services/Haptics.h"

// Owns the vibrator: assigning another destroys the previous one.
std::unique_ptr<IVibrator> HapticFeedback::vibrator;

const char* UIFeedbackTypeName(UIFeedbackType type) {
  switch (type) {
    case UIFeedbackType::Selection: return "Selection";
    case UIFeedbackType::ImpactLight: return "ImpactLight";
    case UIFeedbackType::ImpactMedium: return "ImpactMedium";
    case UIFeedbackType::ImpactHeavy: return "ImpactHeavy";
    case UIFeedbackType::Success: return "Success";
    case UIFeedbackType::Warning: return "Warning";
    case UIFeedbackType::Error: return "Error";
  }
  // Reached only by a value cast from outside the enum; the switch has no default, so a compiler
  // can warn about an unnamed new kind.
  return "Unknown";
}

void HapticFeedback::Vibrate(UIFeedbackType type) {
  // The player's vibration setting, applied at the pulse.
  if (vibrator && GameSettings::Vibration()) vibrator->Vibrate(type);
}

void DeviceVibrator::Vibrate(UIFeedbackType type) {
  // Short taps for selections and impacts, longer ones for outcomes.
  switch (type) {
    case UIFeedbackType::Selection: Haptics::Pulse(0.2f, 0.02f); break;
    case UIFeedbackType::ImpactLight: Haptics::Pulse(0.35f, 0.04f); break;
    case UIFeedbackType::ImpactMedium: Haptics::Pulse(0.6f, 0.06f); break;
    case UIFeedbackType::ImpactHeavy: Haptics::Pulse(1.0f, 0.08f); break;
    case UIFeedbackType::Success: Haptics::Pulse(0.5f, 0.15f); break;
    case UIFeedbackType::Warning: Haptics::Pulse(0.7f, 0.2f); break;
    case UIFeedbackType::Error: Haptics::Pulse(1.0f, 0.25f); break;
  }
}
