// Voices at a pitch (the engine's rising drone) and the headroom of the sounds
// that play together while the truck works.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/audio/VoiceMixer.h"
#include "platform/core/Core.h"

TEST(VoiceMixer, APitchPlaysFasterOrSlowerBetweenSamples) {
  AudioClip* ramp = AudioClip::Create("ramp", {0, 1, 2, 3, 4, 5, 6, 7});
  struct Case {
    float pitch;
    std::vector<float> out;
  } cases[] = {
      {1.0f, {0, 1, 2, 3, 4, 5, 6, 7, 0, 0}},
      {2.0f, {0, 2, 4, 6, 0, 0, 0, 0, 0, 0}},
      {0.5f, {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f}},
      {100.0f, {0, 4, 0, 0, 0, 0, 0, 0, 0, 0}},  // capped at MaxPitch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    VoiceMixer mixer;
    mixer.Start(ramp, 1.0f, false, c.pitch);
    std::vector<float> out(10, 0.0f);
    mixer.Mix(out.data(), out.size());
    EXPECT_EQ(out, c.out);
  }
  // A loop at a pitch wraps onto its start, and the pitch may change while it plays.
  VoiceMixer mixer;
  const uint64_t id = mixer.Start(ramp, 1.0f, true, 3.0f);
  std::vector<float> out(4, 0.0f);
  mixer.Mix(out.data(), out.size());
  EXPECT_EQ(out, (std::vector<float>{0, 3, 6, 1}));
  mixer.SetPitch(id, 1.0f);
  std::fill(out.begin(), out.end(), 0.0f);
  mixer.Mix(out.data(), out.size());
  EXPECT_EQ(out, (std::vector<float>{4, 5, 6, 7}));
  EXPECT_TRUE(mixer.IsPlaying(id));
}

TEST(AudioSourcePitch, ASourcesPitchReachesItsVoice) {
  Engine::Reset();
  AudioModule& audio = Engine::Get().Module<AudioModule>();
  RecordingAudioBackend* rec = audio.Recording();
  ASSERT_NE(rec, nullptr);
  AudioSource* s = SceneObject::Create("Engine")->AddComponent<AudioSource>([](AudioSource& a) {
    a.clip = AudioClip::Create("drone", std::vector<float>(4410, 0.1f));
    a.loop = true;
    a.pitch = 0.8f;
  });
  s->Play();
  EXPECT_FLOAT_EQ(rec->PitchOf(s->voice()), 0.8f);
  s->pitch = 1.6f;
  Engine::Get().Frame(1.f / 60.f);
  EXPECT_FLOAT_EQ(rec->PitchOf(s->voice()), 1.6f);
  Engine::Reset();
}

namespace {
float Peak(const char* path) {
  AudioClip* clip = AudioClip::Load(path);
  EXPECT_NE(clip, nullptr) << path;
  if (!clip) return 1;
  float peak = 0;
  for (float v : clip->samples()) peak = std::max(peak, std::fabs(v));
  return peak;
}
}  // namespace

TEST(AudioClip, TheWorkingSoundsLoopCleanlyAndLeaveHeadroomTogether) {
  LogCapture log;
  for (const char* loop : {"sounds/engine_loop.wav", "sounds/crane_hum.wav"}) {
    AudioClip* clip = AudioClip::Load(loop);
    ASSERT_NE(clip, nullptr) << loop;
    const auto& s = clip->samples();
    // The last sample runs on into the first as any two neighbours do: no click at the seam.
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep * 1.5f + 1e-4f) << loop;
    EXPECT_GT(Peak(loop), 0.05f) << loop;
  }
  for (const char* shot : {"sounds/impact.wav", "sounds/block_snap.wav", "sounds/lose.wav"}) {
    AudioClip* clip = AudioClip::Load(shot);
    ASSERT_NE(clip, nullptr) << shot;
    EXPECT_LT(std::fabs(clip->samples().front()), 0.01f) << shot;
    EXPECT_LT(std::fabs(clip->samples().back()), 0.01f) << shot;
  }
  const float working = Peak("sounds/engine_loop.wav") + Peak("sounds/crane_hum.wav");
  // The snap and the loss play twice at once (the player's one-shot and its own playback).
  EXPECT_LT(working + Peak("sounds/impact.wav") + 2 * Peak("sounds/block_snap.wav"), 1.0f);
  EXPECT_LT(working + 2 * Peak("sounds/lose.wav"), 1.0f);
  EXPECT_EQ(log.CountErrors(), 0);
}
