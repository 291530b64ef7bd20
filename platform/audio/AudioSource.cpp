/*
 * Plays clips by starting voices on the audio module's backend and holding their ids. Play owns a
 * single voice and replaces it, while PlayOneShot adds to a list. Once a frame SyncVoices forgets
 * voices that have ended and passes on changed pitch and volume fields. Disabling or destroying
 * the source stops whatever it still holds.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Engine.h"
#include "platform/core/Report.h"

IAudioBackend& AudioSource::Backend() const { return Engine::Get().Module<AudioModule>().Backend(); }

bool AudioSource::CanPlay(const char* call, const AudioClip* what) {
  if (!what) {
    Report::Error({"AudioSource", sceneObject}, call,
                  std::string("has no clip to play (") +
                      (std::string(call) == "Play()" ? "field clip is empty" : "the clip given is null") + ")");
    return false;
  }
  if (!isActiveAndEnabled()) {
    Report::Warning({"AudioSource", sceneObject}, call, "on a disabled source plays nothing");
    return false;
  }
  return true;
}

void AudioSource::Play() {
  if (!CanPlay("Play()", clip)) return;
  IAudioBackend& backend = Backend();
  // Stopped before voice_ is overwritten, as the old id would then be lost.
  if (voice_) backend.Stop(voice_);
  VoiceStart start{clip, volume, pitch, loop, false, GetInstanceID(), name()};
  voice_ = backend.Start(start);
  // The new voice already has these values, so SyncVoices sends it nothing until a field changes.
  appliedVolume_ = volume;
  appliedPitch_ = pitch;
}

void AudioSource::PlayOneShot(AudioClip* oneShotClip, float volumeScale) {
  if (!CanPlay("PlayOneShot()", oneShotClip)) return;
  IAudioBackend& backend = Backend();
  std::erase_if(oneShots_, [&](const OneShot& s) { return !backend.IsPlaying(s.voice); });
  VoiceStart start{oneShotClip, volume * volumeScale, 1.0f, false, true, GetInstanceID(), name()};
  // A voice of 0 means nothing started, so there is nothing to track.
  if (uint64_t voice = backend.Start(start)) oneShots_.push_back({voice, volumeScale});
}

void AudioSource::Stop() {
  // Leaves before Backend(), so a silent source does not ask the engine for the audio module.
  if (!voice_ && oneShots_.empty()) return;
  IAudioBackend& backend = Backend();
  if (voice_) backend.Stop(voice_);
  for (const OneShot& s : oneShots_) backend.Stop(s.voice);
  voice_ = 0;
  oneShots_.clear();
}

bool AudioSource::IsPlaying() const {
  if (!voice_ && oneShots_.empty()) return false;
  IAudioBackend& backend = Backend();
  if (voice_ && backend.IsPlaying(voice_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return backend.IsPlaying(s.voice); });
}

void AudioSource::OnEnabled() { Engine::Get().Module<AudioModule>().Register(this); }

void AudioSource::OnDisabled() {
  Stop();
  if (AudioModule* module = Engine::Get().FindModule<AudioModule>()) module->Unregister(this);
}

void AudioSource::OnDestroyed() { Stop(); }

void AudioSource::SyncVoices(IAudioBackend& backend) {
  std::erase_if(oneShots_, [&](const OneShot& s) { return !backend.IsPlaying(s.voice); });
  if (voice_ && !backend.IsPlaying(voice_)) voice_ = 0;
  // Comes before the volume check, which returns early when the volume is unchanged.
  if (pitch != appliedPitch_) {
    appliedPitch_ = pitch;
    if (voice_) backend.SetPitch(voice_, pitch);
  }
  if (volume == appliedVolume_) return;
  appliedVolume_ = volume;
  if (voice_) backend.SetVolume(voice_, volume);
  // Each one-shot keeps its own scale: with volume set to 0.5, one started at scale 0.8 goes to
  // 0.4.
  for (const OneShot& s : oneShots_) backend.SetVolume(s.voice, volume * s.volumeScale);
}
