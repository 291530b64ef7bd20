#pragma once
// A component that plays clips. Its own playback (Play, the clip field,
// loop) is one sound at a time: Play restarts it. One-shots are extra sounds
// on the same source that play to their end; restarting the source's own
// playback leaves them sounding. Stop ends both, as does disabling the
// source.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

class AudioClip;
class IAudioBackend;

class AudioSource : public Component {
 public:
  AudioClip* clip = nullptr;
  float volume = 1.0f;  // 0..1, applied to everything the source plays
  float pitch = 1.0f;   // playback rate of its own playback (one-shots play at 1)
  bool loop = false;

  // Room for a few one-shots at once from the start, so playing sounds in
  // play makes no allocation.
  AudioSource() { oneShots_.reserve(kOneShotsKept); }
  static constexpr size_t kOneShotsKept = 8;

  void Play();
  void PlayOneShot(AudioClip* oneShotClip, float volumeScale = 1.0f);
  void Stop();
  // The voice of its own playback (0 when none), for tests.
  uint64_t voice() const { return voice_; }
  // True while the source's own playback or any of its one-shots sounds.
  bool IsPlaying() const;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

  // Called by the audio module once per frame.
  void SyncVoices(IAudioBackend& backend);

 private:
  struct OneShot {
    uint64_t voice;
    float volumeScale;
  };
  bool CanPlay(const char* call, const AudioClip* what);
  IAudioBackend& Backend() const;

  uint64_t voice_ = 0;
  std::vector<OneShot> oneShots_;
  float appliedVolume_ = 1.0f;
  float appliedPitch_ = 1.0f;
};
