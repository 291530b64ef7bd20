#pragma once
// Where audio sources send their sounds: a real output device or, headless,
// a recorder. Each started sound is a voice with an id (0 means none).
#include <cstdint>
#include <string>
#include <string_view>

class AudioClip;

struct VoiceStart {
  const AudioClip* clip = nullptr;
  float volume = 1;
  float pitch = 1;  // playback rate: 2 plays an octave up and twice as fast
  bool loop = false;
  bool oneShot = false;
  uint64_t sourceId = 0;        // the source's instance id
  std::string_view sourceName;  // its object's name, for logs and records (read during Start only)
};

class IAudioBackend {
 public:
  virtual ~IAudioBackend() = default;
  virtual uint64_t Start(const VoiceStart& start) = 0;
  virtual void Stop(uint64_t voice) = 0;
  virtual bool IsPlaying(uint64_t voice) const = 0;
  virtual void SetVolume(uint64_t voice, float volume) = 0;
  virtual void SetPitch(uint64_t voice, float pitch) = 0;
  // The app went to the background (true) or came back.
  virtual void SetPaused(bool /*paused*/) {}
  virtual int ActiveVoiceCount() const = 0;
};
