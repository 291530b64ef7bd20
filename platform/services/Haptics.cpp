/*
 * Passes pulses to the installed device and plays them on a game controller through SDL. Each
 * rumble goes through OpenPad first, which keeps the open pad while it stays attached and
 * otherwise searches again.
 */
#include "platform/services/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Report.h"
#include "platform/core/Time.h"

namespace {
SDL_GameController* AsPad(void* p) { return static_cast<SDL_GameController*>(p); }
}  // namespace

void RumbleLog::Pulse(const HapticPulse& pulse) { pulses.push_back({pulse, Time::frameCount(), Time::time()}); }

void Haptics::Pulse(float strength, float durationSeconds) { Pulse(HapticPulse{strength, durationSeconds}); }

void Haptics::Pulse(const HapticPulse& pulse) {
  if (IHapticDevice* device = Installed()) device->Pulse(pulse);
}

// When SDL fails to start, the object stays usable: sdlReady_ remains false, so OpenPad finds
// nothing and pulses are dropped.
GamepadRumble::GamepadRumble() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    sdlReady_ = true;
  } else {
    Report::Warning({"GamepadRumble"}, "", std::string("unavailable: ") + SDL_GetError());
  }
}

GamepadRumble::~GamepadRumble() {
  if (pad_) SDL_GameControllerClose(AsPad(pad_));
  // SDL counts subsystem starts, so only a successful one is given back, after the pad is closed.
  if (sdlReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamepadRumble::OpenPad() {
  if (pad_ && SDL_GameControllerGetAttached(AsPad(pad_))) return true;
  // An unplugged pad's handle still has to be closed. Clearing pad_ keeps the destructor from
  // closing it a second time.
  if (pad_) {
    SDL_GameControllerClose(AsPad(pad_));
    pad_ = nullptr;
  }
  if (!sdlReady_) return false;
  SDL_GameControllerUpdate();  // picks up pads attached since the last look
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    // The index also covers joysticks without a controller mapping, which cannot be opened as
    // controllers.
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* pad = SDL_GameControllerOpen(i);
    if (!pad) continue;
    if (SDL_GameControllerHasRumble(pad)) {
      pad_ = pad;
      return true;
    }
    SDL_GameControllerClose(pad);
  }
  return false;
}

bool GamepadRumble::HasPad() { return OpenPad(); }

void GamepadRumble::Pulse(const HapticPulse& pulse) {
  if (!OpenPad()) return;
  const float s = std::clamp(pulse.strength, 0.0f, 1.0f);
  // Strength 0.5 gives 32767.5, rounded to 32768; the heavy motor then gets 8192.
  const auto level = static_cast<Uint16>(std::lround(s * 0xFFFF));
  const auto ms = static_cast<Uint32>(std::lround(std::max(0.0f, pulse.durationSeconds) * 1000.0f));
  // Both motors: light pulses read best on the high-frequency one, so it
  // gets the full level and the heavy motor a quarter.
  SDL_GameControllerRumble(AsPad(pad_), static_cast<Uint16>(level / 4), level, ms);
}
