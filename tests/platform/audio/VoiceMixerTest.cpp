/*
 * Feeds small hand-made clips to a VoiceMixer and compares the mixed output frame by frame. Start
 * returns a voice number that later calls use, and Mix moves the voices forward, so what one call
 * returns depends on the frames mixed before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/VoiceMixer.h"

namespace {
// The buffer starts at zero, so frames that no voice reaches read as silence.
std::vector<float> MixFrames(VoiceMixer& mixer, size_t frames) {
  std::vector<float> out(frames, 0.0f);
  mixer.Mix(out.data(), frames);
  return out;
}
}  // namespace

TEST(VoiceMixer, SumsVoicesWithTheirVolumes) {
  AudioClip* a = AudioClip::Create("a", {0.5f, 0.5f, 0.5f});
  AudioClip* b = AudioClip::Create("b", {0.25f, -0.25f});
  VoiceMixer mixer;
  mixer.Start(a, 1.0f, false);
  mixer.Start(b, 0.5f, false);
  EXPECT_EQ(mixer.ActiveCount(), 2);
  std::vector<float> out = MixFrames(mixer, 4);
  // Frame by frame: 0.5 + 0.25 * 0.5 = 0.625, then 0.5 - 0.125 = 0.375, then a alone, then
  // nothing.
  EXPECT_EQ(out, (std::vector<float>{0.625f, 0.375f, 0.5f, 0.0f}));
  EXPECT_EQ(mixer.ActiveCount(), 0);  // both ran out and freed their slots
}

TEST(VoiceMixer, ALoopWrapsAndKeepsGoing) {
  AudioClip* clip = AudioClip::Create("loop", {1.0f, 2.0f, 3.0f});
  VoiceMixer mixer;
  const uint64_t id = mixer.Start(clip, 1.0f, true);
  EXPECT_EQ(MixFrames(mixer, 7), (std::vector<float>{1, 2, 3, 1, 2, 3, 1}));
  EXPECT_TRUE(mixer.IsPlaying(id));
  // The 7 frames before ended on the clip's first sample, so the next call carries on from the
  // second.
  EXPECT_EQ(MixFrames(mixer, 2), (std::vector<float>{2, 3}));
}

TEST(VoiceMixer, StopFadesOutInsteadOfCuttingOff) {
  AudioClip* clip = AudioClip::Create("tone", std::vector<float>(10000, 1.0f));
  VoiceMixer mixer;
  const uint64_t id = mixer.Start(clip, 1.0f, false);
  MixFrames(mixer, 10);
  mixer.Stop(id);
  EXPECT_FALSE(mixer.IsPlaying(id));  // stopped at once for the game
  std::vector<float> out = MixFrames(mixer, VoiceMixer::StopFadeFrames + 10);
  // The fade starts from full level, so there is no jump where the stop falls. The slot is freed
  // only once the fade has been mixed.
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  for (int i = 1; i < VoiceMixer::StopFadeFrames; ++i) ASSERT_LT(out[i], out[i - 1]) << i;
  for (size_t i = VoiceMixer::StopFadeFrames; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
  EXPECT_EQ(mixer.ActiveCount(), 0);
}

TEST(VoiceMixer, TheOldestVoiceGivesWayWhenAllAreBusy) {
  AudioClip* clip = AudioClip::Create("long", std::vector<float>(1000, 0.01f));
  VoiceMixer mixer;
  std::vector<uint64_t> ids;
  for (int i = 0; i < VoiceMixer::MaxVoices; ++i) ids.push_back(mixer.Start(clip, 1.0f, false));
  // One more than the mixer holds: the first voice started is given up, and the count stays at
  // MaxVoices.
  const uint64_t extra = mixer.Start(clip, 1.0f, false);
  EXPECT_NE(extra, 0u);
  EXPECT_FALSE(mixer.IsPlaying(ids[0]));
  EXPECT_TRUE(mixer.IsPlaying(ids[1]));
  EXPECT_TRUE(mixer.IsPlaying(extra));
  EXPECT_EQ(mixer.ActiveCount(), VoiceMixer::MaxVoices);
  // 0 is the answer for no voice, which is why a real start must never return it.
  EXPECT_EQ(mixer.Start(nullptr, 1.0f, false), 0u);
}
