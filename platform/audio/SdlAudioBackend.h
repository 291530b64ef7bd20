#pragma once
// Plays the voices on an SDL2 audio device: 32-bit float stereo at the
// clips' rate (SDL converts to whatever the hardware wants). The mixing runs
// on SDL's audio thread; every call here takes the device lock briefly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/VoiceMixer.h"

class SdlAudioBackend : public IAudioBackend {
 public:
  // Opens the default output device; null, with the reason in `error`,
  // when there is none (headless machines, no sound server).
  static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
  ~SdlAudioBackend() override;

  uint64_t Start(const VoiceStart& start) override;
  void Stop(uint64_t voice) override;
  bool IsPlaying(uint64_t voice) const override;
  void SetVolume(uint64_t voice, float volume) override;
  void SetPitch(uint64_t voice, float pitch) override;
  void SetPaused(bool paused) override;
  int ActiveVoiceCount() const override;

  // Loudness of everything, 0..1.
  void SetMasterVolume(float volume);
  const std::string& DriverName() const { return driver_; }

 private:
  SdlAudioBackend() = default;
  static void Callback(void* self, uint8_t* stream, int bytes);

  uint32_t device_ = 0;
  std::string driver_;
  float master_ = 0.8f;  // headroom for several sounds at once
  VoiceMixer mixer_;
  std::vector<float> scratch_;
};
