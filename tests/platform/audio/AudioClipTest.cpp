/*
 * Exercises loading and building audio clips through AudioClip. Load is given the game's wave
 * files, a path that does not exist and a wave file written on the spot with no samples, while a
 * LogCapture counts the errors. Create is given samples already at the mix rate, samples at half
 * that rate and no samples at all. Clips and failed paths are both remembered between calls, so a
 * repeated Load has to give the same answer without new work or a new log line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

struct SoundCase {
  const char* path;
  const char* name;
  float minLength, maxLength;
};

TEST(AudioClip, TheGameSoundsLoadShortCleanAndAudible) {
  const SoundCase cases[] = {
      {"sounds/button_tap.wav", "button_tap", 0.03f, 0.25f},
      {"sounds/mechanical_click.wav", "mechanical_click", 0.03f, 0.25f},
      {"sounds/lever_tap.wav", "lever_tap", 0.03f, 0.25f},
      {"sounds/wheel_tap.wav", "wheel_tap", 0.03f, 0.25f},
      {"sounds/win.wav", "win", 0.8f, 1.5f},
  };
  LogCapture log;
  for (const SoundCase& c : cases) {
    AudioClip* clip = AudioClip::Load(c.path);
    ASSERT_NE(clip, nullptr) << c.path;
    EXPECT_EQ(clip->name(), c.name);
    EXPECT_GE(clip->length(), c.minLength) << c.path;
    EXPECT_LE(clip->length(), c.maxLength) << c.path;
    const auto& s = clip->samples();
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.2f) << c.path;
    EXPECT_LE(peak, 1.0f) << c.path;
    // Soft edges: no click at the start or the end.
    EXPECT_LT(std::fabs(s.front()), 0.01f) << c.path;
    EXPECT_LT(std::fabs(s.back()), 0.01f) << c.path;
    EXPECT_EQ(AudioClip::Load(c.path), clip);  // loaded once
  }
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST(AudioClip, AMissingFileIsReportedOnceByName) {
  static int run = 0;  // a fresh name each run: failures are remembered
  const std::string path = "sounds/no_such_sound_" + std::to_string(++run) + ".wav";
  LogCapture log;
  EXPECT_EQ(AudioClip::Load(path), nullptr);
  EXPECT_EQ(AudioClip::Load(path), nullptr);
  // Two failed loads give one error, because the second finds the path already marked as failed.
  // It is an ASSERT since the next line indexes the first error.
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_NE(log.Errors()[0].find(path), std::string::npos);
}

TEST(AudioClip, ClipsMadeInCodeAreConvertedToTheMixRate) {
  AudioClip* same = AudioClip::Create("same", std::vector<float>(441, 0.5f));
  EXPECT_EQ(same->frameCount(), 441u);
  // 2205 frames at 22050 Hz last 0.1 s, and conversion must keep that length. The level is read
  // mid-clip, away from any effect at the ends.
  AudioClip* half = AudioClip::Create("half", std::vector<float>(2205, 0.5f), 22050);
  ASSERT_NE(half, nullptr);
  EXPECT_NEAR(half->length(), 0.1f, 0.002f);
  EXPECT_NEAR(half->samples()[half->frameCount() / 2], 0.5f, 0.01f);
}

TEST(AudioClip, AWaveFileWithAnEmptyDataChunkIsOneErrorLine) {
  // RIFF, a 16-bit mono 44.1 kHz format chunk, and a data chunk of 0 bytes.
  auto u32 = [](std::string& s, uint32_t v) {
    // RIFF numbers are little-endian, so the lowest byte goes first.
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [](std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
  };
  std::string wav = "RIFF";
  // The size counts what follows it: 4 for WAVE, 8 + 16 for the format chunk and 8 for the empty
  // data chunk's header.
  u32(wav, 36);
  wav += "WAVEfmt ";
  u32(wav, 16);
  u16(wav, 1);  // PCM
  u16(wav, 1);  // mono
  u32(wav, 44100);
  // Bytes per second: 44100 frames of one 2-byte sample.
  u32(wav, 88200);
  u16(wav, 2);
  u16(wav, 16);
  wav += "data";
  u32(wav, 0);
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "empty_data_chunk.wav";
  // The temporary stream closes at the end of the statement, so the whole file is on disk before
  // Load reads it.
  std::ofstream(path, std::ios::binary) << wav;

  LogCapture log;
  EXPECT_EQ(AudioClip::Load(path.string()), nullptr);
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_NE(log.Errors()[0].find(path.string()), std::string::npos) << log.Errors()[0];
  std::filesystem::remove(path);
  // A clip made in code from no samples at another rate is empty, not undefined.
  AudioClip* none = AudioClip::Create("none", {}, 22050);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->frameCount(), 0u);
}
