#pragma once
// The audio engine module: owns the backend the sources play on, pauses it
// while the app is in the background, and once per frame applies the
// sources' volume fields to what they have sounding. Created on first use
// by an audio source.
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/EngineModule.h"
#include "platform/core/Object.h"

class AudioSource;
class RecordingAudioBackend;

enum class AudioOutput {
  Recording,  // headless and tests: nothing is heard, everything is recorded
  Device,     // the default output device; recording when there is none
};

class AudioModule : public EngineModule {
 public:
  // What a new module plays on; the app sets Device for windowed runs
  // before the first scene loads.
  static AudioOutput defaultOutput;

  AudioModule();
  ~AudioModule() override;

  IAudioBackend& Backend() { return *backend_; }
  // The recorder, when that is the backend in use; null otherwise.
  RecordingAudioBackend* Recording() { return recording_; }
  void UseBackend(std::unique_ptr<IAudioBackend> backend);

  void Register(AudioSource* source);
  void Unregister(AudioSource* source);

  void OnAfterUpdate(float deltaTime) override;
  void OnAppPause(bool paused) override;

 private:
  std::unique_ptr<IAudioBackend> backend_;
  RecordingAudioBackend* recording_ = nullptr;
  std::vector<Ref<AudioSource>> sources_;
};
