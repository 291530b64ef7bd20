/*
 * Runs a loop that starts silent and then follows the volume and pitch its derived component asks
 * for. StartLoop comes first, then LiveSource checks the source before Sound sets it.
 */
#include "game/flow/LoopSound.h"

#include "game/flow/AudioManager.h"
#include "game/flow/Live.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"

bool LoopSound::StartLoop(bool listenedToIsLive, std::optional<float> pitch) {
  AudioSource* s = Live(source);
  if (!s || !listenedToIsLive) {
    // Shared with LiveSource, so a start that failed is not reported a second time by the frames
    // after it.
    reported_ = true;
    Report::Error({type_, sceneObject}, s ? listensTo_ : "source",
                  "is missing; " + std::string(sound_) + " makes no sound");
    return false;
  }
  s->loop = true;
  s->volume = 0.0f;
  if (pitch) s->pitch = *pitch;
  if (s->clip) s->Play();
  return true;
}

AudioSource* LoopSound::LiveSource(bool listenedToIsLive) {
  AudioSource* s = Live(source);
  if (s && listenedToIsLive) return s;
  if (!reported_) {
    reported_ = true;
    Report::Error({type_, sceneObject}, std::string(listensTo_) + " or source",
                  "is gone; " + std::string(sound_) + " is silent");
  }
  return nullptr;
}

void LoopSound::Sound(AudioSource& s, float volume, float pitch) {
  // Looked up on each call, so a changed setting takes effect at the next one.
  AudioManager* audio = Live(AudioManager::i);
  const bool muted = !audio || audio->muted;
  s.volume = muted ? 0.0f : volume;
  s.pitch = pitch;
}
