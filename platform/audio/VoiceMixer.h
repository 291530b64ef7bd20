#pragma once
// The voices of the mixer and the sum of them, kept apart from any device
// so the arithmetic can be tested. Not thread-safe: the device backend
// guards it with the audio device's lock.
#include <array>
#include <cstddef>
#include <cstdint>

class AudioClip;

class VoiceMixer {
 public:
  static constexpr int MaxVoices = 32;
  // A stopped voice fades out over this many frames instead of cutting off
  // with a click (about 5 ms).
  static constexpr int StopFadeFrames = 220;

  // When every voice is busy, the oldest one gives way.
  // pitch: the playback rate (clamped to MinPitch ... MaxPitch).
  uint64_t Start(const AudioClip* clip, float volume, bool loop, float pitch = 1);
  void Stop(uint64_t id);
  void StopAll();
  // False once stopped (even while its fade-out is still sounding) or done.
  bool IsPlaying(uint64_t id) const;
  void SetVolume(uint64_t id, float volume);
  void SetPitch(uint64_t id, float pitch);
  static constexpr float MinPitch = 0.25f, MaxPitch = 4.0f;
  int ActiveCount() const;

  // Adds every voice into `out` (mono, `frames` samples, already zeroed or
  // holding what to mix onto), moving the voices on.
  void Mix(float* out, size_t frames);

 private:
  struct Voice {
    uint64_t id = 0;  // 0: free slot
    const AudioClip* clip = nullptr;
    double position = 0;  // in frames of the clip; fractional under a pitch
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    int fadeLeft = -1;  // >= 0 while fading out after Stop
  };
  Voice* Find(uint64_t id);
  const Voice* Find(uint64_t id) const;

  std::array<Voice, MaxVoices> voices_{};
  uint64_t nextId_ = 1;
};
