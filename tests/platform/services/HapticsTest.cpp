/*
 * Checks that pulses reach the installed haptics device stamped with frame and game time, and that
 * a gamepad device turns strength into SDL motor values. The second test attaches a virtual SDL
 * joystick whose rumble callback records what it is sent, so no hardware is needed.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/services/Haptics.h"

TEST(Haptics, PulsesGoToTheInstalledDeviceOnly) {
  Engine::Reset();  // frame numbers from 0
  Haptics::Uninstall();
  Haptics::Pulse(1.0f, 0.1f);  // no device: dropped
  auto& log = Haptics::Install(std::make_unique<RumbleLog>());
  Haptics::Pulse(0.3f, 0.04f);
  for (int i = 0; i < 3; ++i) Engine::Get().Frame(0.1f);
  Haptics::Pulse(HapticPulse{});
  ASSERT_EQ(log.pulses.size(), 2u);
  EXPECT_FLOAT_EQ(log.pulses[0].pulse.strength, 0.3f);
  EXPECT_FLOAT_EQ(log.pulses[0].pulse.durationSeconds, 0.04f);
  EXPECT_EQ(log.pulses[0].frame, 0);
  // Three frames of 0.1 s lie between the pulses, hence frame 3 and time 0.3.
  EXPECT_EQ(log.pulses[1].frame, 3);
  EXPECT_NEAR(log.pulses[1].time, 0.3f, 1e-5f);
  Engine::Reset();
  Haptics::Uninstall();
  EXPECT_EQ(Haptics::Device(), nullptr);
}

namespace {
struct RumbleSeen {
  int calls = 0;
  Uint16 low = 0, high = 0;
};
int RecordRumble(void* userdata, Uint16 low, Uint16 high) {
  auto* seen = static_cast<RumbleSeen*>(userdata);
  ++seen->calls;
  seen->low = low;
  seen->high = high;
  return 0;
}
}  // namespace

TEST(GamepadRumble, RumblesAnAttachedPadAndFindsItAfterItIsPluggedIn) {
  GamepadRumble rumble;
  RumbleSeen seen;
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = 6;
  desc.nbuttons = 15;
  desc.name = "Test pad";
  desc.userdata = &seen;
  desc.Rumble = RecordRumble;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();

  // The rumble object was built before the pad was attached, so this pulse has to find it.
  rumble.Pulse(HapticPulse{1.0f, 0.05f});
  ASSERT_TRUE(rumble.HasPad());
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.high, 0xFFFF);
  // The low motor gets a quarter of the high one: 65535 / 4 = 16383 in integer division.
  EXPECT_EQ(seen.low, 0xFFFF / 4);

  rumble.Pulse(HapticPulse{0.5f, 0.05f});
  EXPECT_EQ(seen.calls, 2);
  // Half of 65535 is 32767.5, so the tolerance of 1 accepts rounding either way.
  EXPECT_NEAR(seen.high, 0x8000, 1);

  SDL_JoystickDetachVirtual(index);
  rumble.Pulse(HapticPulse{1.0f, 0.05f});  // unplugged: dropped quietly
  EXPECT_EQ(seen.calls, 2);
}
