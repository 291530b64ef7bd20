/*
 * Chooses where sounds go and keeps the list of enabled sources to sync with that output each
 * frame. The constructor falls back to the recorder when no device opens, so a backend exists
 * before any source asks for one. Sources add and remove themselves, and dead references are also
 * swept before each sync.
 */
#include "platform/audio/AudioModule.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/Report.h"

AudioOutput AudioModule::defaultOutput = AudioOutput::Recording;

AudioModule::AudioModule() {
  if (defaultOutput == AudioOutput::Device) {
    std::string error;
    if (auto device = SdlAudioBackend::Open(error)) {
      UseBackend(std::move(device));
      return;
    }
    Report::Warning("No audio output device (" + error + "); the game runs without sound");
  }
  UseBackend(std::make_unique<RecordingAudioBackend>());
}

AudioModule::~AudioModule() = default;

void AudioModule::UseBackend(std::unique_ptr<IAudioBackend> backend) {
  if (!backend) backend = std::make_unique<RecordingAudioBackend>();
  // Taken before the move empties the pointer; null when the backend is not a recorder.
  recording_ = dynamic_cast<RecordingAudioBackend*>(backend.get());
  backend_ = std::move(backend);
}

void AudioModule::Register(AudioSource* source) {
  // Registering twice must not sync a source twice per frame.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.emplace_back(source);
  if (recording_) recording_->Remember(source->name());
}

void AudioModule::Unregister(AudioSource* source) {
  std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return !r || r.Get() == source; });
}

void AudioModule::OnAfterUpdate(float) {
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
  for (auto& r : sources_) r->SyncVoices(*backend_);
}

void AudioModule::OnAppPause(bool paused) { backend_->SetPaused(paused); }
