// The device backend on SDL's "disk" driver, which writes what the device
// would play into a file: the real mixing path, with no sound card.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SdlAudioBackend.h"

namespace fs = std::filesystem;

TEST(SdlAudioBackend, MixesTheVoicesIntoTheDeviceOutput) {
  const fs::path out = fs::temp_directory_path() / ("cranetruck-audio-" + std::to_string(getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  std::string error;
  auto backend = SdlAudioBackend::Open(error);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  ASSERT_NE(backend, nullptr) << error;
  EXPECT_EQ(backend->DriverName(), "disk");

  // A steady 0.5 tone on a loop, so whatever stretch is written carries it.
  AudioClip* tone = AudioClip::Create("steady", std::vector<float>(4410, 0.5f));
  backend->SetMasterVolume(1.0f);
  VoiceStart start;
  start.clip = tone;
  start.loop = true;
  start.volume = 0.5f;
  const uint64_t a = backend->Start(start);
  const uint64_t b = backend->Start(start);
  EXPECT_TRUE(backend->IsPlaying(a));
  EXPECT_EQ(backend->ActiveVoiceCount(), 2);

  // Let the device thread write a few buffers (bounded, so a stuck device fails).
  const size_t wanted = 4 * 512 * 2 * sizeof(float);
  for (int i = 0; i < 500; ++i) {
    std::error_code ec;
    if (fs::exists(out, ec) && fs::file_size(out, ec) >= wanted) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  backend->Stop(a);
  EXPECT_FALSE(backend->IsPlaying(a));
  EXPECT_TRUE(backend->IsPlaying(b));
  backend.reset();

  std::ifstream in(out, std::ios::binary);
  std::vector<float> samples(wanted / sizeof(float));
  in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(wanted));
  ASSERT_EQ(static_cast<size_t>(in.gcount()), wanted);
  fs::remove(out);
  // Silence until the voices started (the device runs from Open), then two
  // voices of 0.5 at volume 0.5 on both channels: 0.5, and not clipped.
  size_t first = 0;
  while (first < samples.size() && samples[first] == 0.0f) ++first;
  ASSERT_LE(first + 2 * 512, samples.size()) << "less than one buffer of sound";
  for (size_t i = first; i < samples.size(); ++i) ASSERT_NEAR(samples[i], 0.5f, 1e-4f) << i;
}
