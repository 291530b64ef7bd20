/*
 * Drives AudioSource components through engine frames and checks what reaches the audio output. A
 * source's Play and PlayOneShot calls become numbered voices in a RecordingAudioBackend, which
 * notes starts and stops with their frame, source and clip instead of sounding them. Tests then
 * read those records, or ask the recorder about one voice by its number. Time moves only when a
 * test steps the engine, so when a sound ends depends on the number of frames run.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Core.h"

namespace {
using Kind = AudioRecord::Kind;

// Resets the engine on both sides of a test, so sources, voices and records do not carry over. The
// two clips differ in length so that one can end within a few frames while the other keeps
// sounding.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    tap = AudioClip::Create("tap", std::vector<float>(4410, 0.1f));         // 0.1 s
    jingle = AudioClip::Create("jingle", std::vector<float>(44100, 0.1f));  // 1 s
  }
  void TearDown() override { Engine::Reset(); }

  // Looks the backend up on each call rather than keeping a pointer, as a reset may replace the
  // module behind it.
  RecordingAudioBackend& Recorder() {
    RecordingAudioBackend* r = Engine::Get().Module<AudioModule>().Recording();
    EXPECT_NE(r, nullptr);
    return *r;
  }
  // Steps of exactly 1/60 s let a test turn frame counts into seconds: 6 frames are 0.1 s, the
  // length of the tap.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(1.f / 60);
  }
  static AudioSource* MakeSource(const char* name) { return SceneObject::Create(name)->AddComponent<AudioSource>(); }

  AudioClip* tap = nullptr;
  AudioClip* jingle = nullptr;
};
}  // namespace

// The sound-effect player's use of a pool: set the clip, a one-shot and the
// source's own playback together, then move on to the next source.
TEST_F(AudioSourceTest, APoolOfSourcesIsUsedInTurnAndTheFourthSoundReusesTheFirst) {
  // One frame runs before the first sound, so the expected frame numbers start at 1, not 0.
  std::vector<AudioSource*> pool{MakeSource("sfx0"), MakeSource("sfx1"), MakeSource("sfx2")};
  Frames(1);
  int next = 0;
  auto play = [&](AudioClip* c) {
    AudioSource* s = pool[next];
    s->clip = c;
    s->PlayOneShot(c);
    s->Play();
    // With three sources the index runs 0, 1, 2, 0, so the fourth sound lands on sfx0 while its
    // first tap, two frames old, is still sounding.
    next = (next + 1) % static_cast<int>(pool.size());
  };
  play(tap);
  Frames(1);
  play(jingle);
  play(tap);
  Frames(1);
  play(jingle);

  struct Expected {
    Kind kind;
    const char* source;
    const char* clip;
    int64_t frame;
  };
  const Expected expected[] = {
      {Kind::OneShot, "sfx0", "tap", 1},    {Kind::Play, "sfx0", "tap", 1},    {Kind::OneShot, "sfx1", "jingle", 2},
      {Kind::Play, "sfx1", "jingle", 2},    {Kind::OneShot, "sfx2", "tap", 2}, {Kind::Play, "sfx2", "tap", 2},
      {Kind::OneShot, "sfx0", "jingle", 3}, {Kind::Play, "sfx0", "jingle", 3},
  };
  // Only starts are compared. Restarting sfx0 also stops its earlier playback, and that would
  // appear in the full record list.
  const auto starts = Recorder().Starts();
  ASSERT_EQ(starts.size(), std::size(expected));
  for (size_t i = 0; i < starts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(starts[i].kind, expected[i].kind);
    EXPECT_EQ(starts[i].source, expected[i].source);
    EXPECT_EQ(starts[i].clip, expected[i].clip);
    EXPECT_EQ(starts[i].frame, expected[i].frame);
    EXPECT_FLOAT_EQ(starts[i].time, expected[i].frame / 60.f);
  }
}

TEST_F(AudioSourceTest, AOneShotPlaysOnWhenTheSourcesOwnPlaybackRestarts) {
  AudioSource* s = MakeSource("sfx");
  s->clip = jingle;
  s->PlayOneShot(jingle);
  s->Play();
  Frames(3);
  s->Play();  // the source's own playback restarts

  const auto& records = Recorder().Records();
  // In order: the one-shot, the first Play, the Stop that the second Play causes, and the second
  // Play.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[2].kind, Kind::Stop);
  EXPECT_EQ(records[2].voice, records[1].voice);  // the old own playback, not the one-shot
  EXPECT_EQ(records[3].kind, Kind::Play);
  EXPECT_TRUE(Recorder().IsPlaying(records[0].voice));
  // The one-shot and the restarted playback; 3 frames are only 0.05 s of the 1 s jingle.
  EXPECT_EQ(Recorder().ActiveVoiceCount(), 2);
  EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioSourceTest, PlaybackEndsAfterTheClipUnlessItLoops) {
  AudioSource* once = MakeSource("once");
  AudioSource* looping = MakeSource("looping");
  looping->loop = true;
  once->PlayOneShot(tap);  // 0.1 s
  looping->clip = tap;
  looping->Play();
  EXPECT_TRUE(once->IsPlaying());
  Frames(5);  // 0.083 s
  EXPECT_TRUE(once->IsPlaying());
  Frames(2);  // 0.117 s
  EXPECT_FALSE(once->IsPlaying());
  EXPECT_TRUE(looping->IsPlaying());
}

TEST_F(AudioSourceTest, StopAndDisablingEndEverythingOnTheSource) {
  AudioSource* a = MakeSource("a");
  a->clip = jingle;
  a->Play();
  a->PlayOneShot(jingle);
  a->Stop();
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_EQ(Recorder().ActiveVoiceCount(), 0);

  AudioSource* b = MakeSource("b");
  b->clip = jingle;
  b->Play();
  b->PlayOneShot(tap);
  // No frame runs after this, so deactivating the object has to end both voices within the call
  // itself.
  b->sceneObject->SetActive(false);
  EXPECT_FALSE(b->IsPlaying());
  EXPECT_EQ(Recorder().ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayingWithoutAClipIsOneErrorNamingTheObjectAndField) {
  AudioSource* s = MakeSource("Sound Source 2");
  LogCapture log;
  s->Play();
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_NE(log.Errors()[0].find("Sound Source 2"), std::string::npos) << log.Errors()[0];
  EXPECT_NE(log.Errors()[0].find("clip"), std::string::npos) << log.Errors()[0];
  // The null argument is an error of its own and brings the count from 1 to 2. Neither call may
  // leave a record.
  s->PlayOneShot(nullptr);
  EXPECT_EQ(log.CountErrors(), 2);
  EXPECT_TRUE(Recorder().Records().empty());
}

TEST_F(AudioSourceTest, TheDevicePlaybackFallsBackToRecordingWhenThereIsNoDevice) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // Both settings must be in force when the output is opened for this source. They are put back
  // before the checks so that later tests record as usual.
  AudioModule::defaultOutput = AudioOutput::Device;
  LogCapture log;
  AudioSource* s = MakeSource("sfx");
  s->PlayOneShot(tap);
  AudioModule::defaultOutput = AudioOutput::Recording;
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(log.CountErrors(), 0);
  EXPECT_TRUE(log.Contains("No audio output device"));
  EXPECT_EQ(Recorder().Starts().size(), 1u);
}

// Headless runs record every start and stop; a long run keeps the latest
// ones only, so the recorder's memory stays bounded.
TEST_F(AudioSourceTest, TheRecorderKeepsABoundedNumberOfTheLatestRecords) {
  AudioSource* s = MakeSource("sfx");
  // Well past the limit, so old records must be dropped repeatedly, and not a multiple of it, so
  // the run ends between two trims.
  const size_t plays = RecordingAudioBackend::kMaxRecords * 3 + 7;
  for (size_t i = 0; i < plays; ++i) {
    s->PlayOneShot(tap);
    // Eight taps start per frame and each lasts about six frames, which keeps the number sounding
    // at once near 48 however long the run is.
    if (i % 8 == 7) Frames(1);  // the sounds of earlier frames end
  }
  const RecordingAudioBackend& r = Recorder();
  EXPECT_LE(r.Records().size(), RecordingAudioBackend::kMaxRecords);
  EXPECT_GE(r.Records().size(), RecordingAudioBackend::kMaxRecords / 2);
  // Each play adds one record and a sound that simply runs out adds none, so kept and dropped
  // records together equal the plays.
  EXPECT_EQ(r.Records().size() + r.DroppedRecords(), plays);
  // Voice numbers start at 1 and rise by one, so the last play carries the number of plays.
  EXPECT_EQ(r.Records().back().voice, plays);  // the newest is kept
}

TEST_F(AudioSourceTest, AVolumeChangeReachesWhatIsSoundingByTheEndOfTheFrame) {
  AudioSource* s = MakeSource("sfx");
  s->clip = jingle;
  s->Play();
  s->PlayOneShot(jingle, 0.5f);
  const auto& records = Recorder().Records();
  const uint64_t own = records[0].voice, oneShot = records[1].voice;
  EXPECT_FLOAT_EQ(Recorder().VolumeOf(oneShot), 0.5f);
  s->volume = 0.4f;
  Frames(1);
  EXPECT_FLOAT_EQ(Recorder().VolumeOf(own), 0.4f);
  // A one-shot keeps its own scale beneath the source's volume: 0.5 * 0.4 = 0.2.
  EXPECT_FLOAT_EQ(Recorder().VolumeOf(oneShot), 0.2f);
}
