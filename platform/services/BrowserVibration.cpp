/*
 * Converts a haptic pulse into a vibration length for the browser's navigator.vibrate, and chooses
 * the device haptics: vibration in Emscripten builds, gamepad rumble elsewhere.
 */
#include <algorithm>
#include <cmath>

#include "platform/services/Haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

// Strength shortens the pulse, down to a quarter of its length: 0.5 for 0.05 s gives 50 * 0.625 =
// 31.25, so 31 ms.
int BrowserVibration::Milliseconds(const HapticPulse& pulse) {
  const float strength = std::clamp(pulse.strength, 0.0f, 1.0f);
  const float seconds = std::max(0.0f, pulse.durationSeconds);
  // Rejects infinities and NaN before lround, which has no defined result for them.
  if (!std::isfinite(seconds) || !std::isfinite(pulse.strength)) return 0;
  // At least 1 ms for any pulse with strength and length; at most 1 s.
  const float ms = std::min(1000.0f, seconds * 1000.0f * (0.25f + 0.75f * strength));
  return strength > 0 && ms > 0 ? std::max(1, static_cast<int>(std::lround(ms))) : 0;
}

void BrowserVibration::Pulse(const HapticPulse& pulse) {
  const int ms = Milliseconds(pulse);
  if (ms <= 0) return;
#ifdef __EMSCRIPTEN__
  // clang-format off
  EM_ASM({
    if (typeof navigator !== 'undefined' && navigator.vibrate) {
      try { navigator.vibrate($0); } catch (e) {}
    }
  }, ms);
  // clang-format on
#endif
}

std::unique_ptr<IHapticDevice> Haptics::CreateDeviceHaptics() {
#ifdef __EMSCRIPTEN__
  return std::make_unique<BrowserVibration>();
#else
  return std::make_unique<GamepadRumble>();
#endif
}
