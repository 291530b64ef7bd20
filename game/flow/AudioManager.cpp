/*
 * Plays sound effects through a pool of audio sources owned by one player that outlives scene
 * loads. A named sound gets the live player from Require and passes its clip to Play, which takes
 * a source from NextSource. The pool index is shared by all sounds, and each turn taken moves it
 * on, so sounds close together land on different sources.
 */
#include "game/flow/AudioManager.h"

#include <algorithm>
#include <string>

#include "game/flow/GameSettings.h"
#include "game/flow/Live.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"

Ref<AudioManager> AudioManager::i;

void GameAudio::Play() const {
  if (AudioManager* player = AudioManager::Require("GameAudio.Play")) player->Play(clip);
}

AudioManager* AudioManager::Require(std::string_view caller) {
  AudioManager* player = Live(i);
  if (!player) Report::Error({caller}, "AudioManager.i", "is missing; the sound is not played");
  return player;
}

void AudioManager::OnCreate() {
  if (Live(i) && i.Get() != this) {
    Object::Destroy(sceneObject);
    return;
  }
  i = this;
  Object::KeepAcrossLoads(sceneObject);
  // The player's sound setting; a scene that mutes the player keeps it muted.
  if (!GameSettings::Sound()) muted = true;
}

AudioSource* AudioManager::NextSource() {
  if (sfxSources.empty()) {
    Report::Error({"AudioManager", sceneObject}, "sfxSources", "is empty; the sound is not played");
    return nullptr;
  }
  // The index is a public field, so a value outside the pool starts again at 0.
  if (sfxPoolIdx < 0 || sfxPoolIdx >= static_cast<int>(sfxSources.size())) sfxPoolIdx = 0;
  AudioSource* source = sfxSources[sfxPoolIdx].Get();
  const int used = sfxPoolIdx;
  // Moves on before the source is checked, so a missing entry costs one sound and the next call
  // tries the following one. With three sources the index runs 0, 1, 2, 0.
  sfxPoolIdx = (sfxPoolIdx + 1) % static_cast<int>(sfxSources.size());
  if (!source || source->IsDestroyed()) {
    Report::Error({"AudioManager", sceneObject}, "sfxSources[" + std::to_string(used) + "]",
                  "is missing; the sound is not played");
    return nullptr;
  }
  return source;
}

void AudioManager::PlayScaled(AudioClip* clip, float volumeScale) {
  // Returns before NextSource, so a muted or absent clip uses up no turn.
  if (muted || !clip) return;
  if (AudioSource* source = NextSource()) source->PlayOneShot(clip, std::clamp(volumeScale, 0.0f, 1.0f));
}

void AudioManager::Play(AudioClip* clip) {
  if (muted) return;
  AudioSource* source = NextSource();
  if (!source) return;
  // Set first, because the plain Play below starts the clip the source holds.
  source->clip = clip;
  source->PlayOneShot(clip);
  source->Play();
}
