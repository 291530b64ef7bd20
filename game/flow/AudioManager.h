#pragma once
// The sound-effect player: one per run, kept alive across scene loads, with
// a pool of audio sources used in turn and the game's named sounds.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class AudioClip;
class AudioSource;

// A named sound, set in the scene.
struct GameAudio {
  AudioClip* clip = nullptr;
  // AudioManager.i.Play(clip).
  void Play() const;
};

class AudioManager : public Component {
 public:
  // The pool, used in turn; must hold at least one source.
  std::vector<Ref<AudioSource>> sfxSources;
  int sfxPoolIdx = 0;
  bool muted = false;
  // The live sound-effect player; use Live(AudioManager::i) to test it.
  static Ref<AudioManager> i;
  GameAudio buttonTapAudio;
  GameAudio mechanicalTapAudio;
  GameAudio joystickTapAudio;
  GameAudio rotationWheelTapAudio;
  GameAudio winAudio;
  // Optional: played when a level is lost.
  GameAudio loseAudio;
  // Optional: a body hitting something (scaled by the hit's strength) and a
  // bridge block snapping into its slot.
  GameAudio impactAudio;
  GameAudio blockSnapAudio;

  // Plays on the next pool source: the clip becomes the source's own and a
  // one-shot of it starts too, so it sounds twice at once there.
  void Play(AudioClip* clip);
  // One one-shot at volumeScale (0 ... 1) on the next pool source, for the
  // sounds whose loudness varies; silent while muted.
  void PlayScaled(AudioClip* clip, float volumeScale);

  // The live player, or null after one error line naming the caller.
  static AudioManager* Require(std::string_view caller);

  void OnCreate() override;

 private:
  // The next source of the pool, or null after one error line.
  AudioSource* NextSource();
};
