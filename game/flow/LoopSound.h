#pragma once
// What the truck's looping sounds share (the engine, the crane's motor): a
// looping source that starts silent with the component and is then given a
// loudness and a pitch every frame from what it listens to, silent while the
// sound setting is off. A required collaborator missing at the start, or
// gone later, is one error line and silence.
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class AudioSource;

class LoopSound : public Component {
 public:
  // Required: the looping source (its clip set in the scene).
  Ref<AudioSource> source;

 protected:
  // `type`: the component's name in error lines; `listensTo`: the field of
  // what it listens to; `sound`: what falls silent ("the engine").
  LoopSound(const char* type, const char* listensTo, const char* sound)
      : type_(type), listensTo_(listensTo), sound_(sound) {}

  // Starts the loop at volume 0 (and at `pitch` when given). False, with one
  // error line, without the source or what it listens to.
  bool StartLoop(bool listenedToIsLive, std::optional<float> pitch = std::nullopt);
  // The live source, or null (one error line the first time) when it or
  // what it listens to is gone.
  AudioSource* LiveSource(bool listenedToIsLive);
  // Plays on at `volume` (0 while the sound is off) and `pitch`.
  static void Sound(AudioSource& s, float volume, float pitch);

 private:
  const char* type_;
  const char* listensTo_;
  const char* sound_;
  bool reported_ = false;
};
