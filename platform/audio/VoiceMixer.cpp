/*
 * Keeps a fixed table of voices and sums them into one mono buffer. Start fills a slot and returns
 * its id, the calls that take an id search the table for it, and Mix moves each position on and
 * frees slots that ran out or faded. An id whose slot was reused matches nothing.
 */
#include "platform/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

uint64_t VoiceMixer::Start(const AudioClip* clip, float volume, bool loop, float pitch) {
  if (!clip || clip->frameCount() == 0) return 0;
  Voice* slot = nullptr;
  for (Voice& v : voices_)
    if (v.id == 0) {
      slot = &v;
      break;
    }
  // Ids only grow, so the smallest belongs to the voice started earliest. It is overwritten at
  // once, without a fade.
  if (!slot) slot = &*std::min_element(voices_.begin(), voices_.end(), [](auto& a, auto& b) { return a.id < b.id; });
  *slot = Voice{nextId_++, clip, 0, volume, std::clamp(pitch, MinPitch, MaxPitch), loop, -1};
  return slot->id;
}

VoiceMixer::Voice* VoiceMixer::Find(uint64_t id) {
  if (id == 0) return nullptr;
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const VoiceMixer::Voice* VoiceMixer::Find(uint64_t id) const { return const_cast<VoiceMixer*>(this)->Find(id); }

void VoiceMixer::Stop(uint64_t id) {
  // A fade already under way is left alone, so a second Stop does not start it over.
  if (Voice* v = Find(id); v && v->fadeLeft < 0) v->fadeLeft = StopFadeFrames;
}

void VoiceMixer::StopAll() {
  for (Voice& v : voices_)
    if (v.id != 0 && v.fadeLeft < 0) v.fadeLeft = StopFadeFrames;
}

bool VoiceMixer::IsPlaying(uint64_t id) const {
  const Voice* v = Find(id);
  return v && v->fadeLeft < 0;
}

void VoiceMixer::SetVolume(uint64_t id, float volume) {
  if (Voice* v = Find(id)) v->volume = volume;
}

void VoiceMixer::SetPitch(uint64_t id, float pitch) {
  if (Voice* v = Find(id)) v->pitch = std::isfinite(pitch) ? std::clamp(pitch, MinPitch, MaxPitch) : 1.0f;
}

int VoiceMixer::ActiveCount() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != 0 && v.fadeLeft < 0; }));
}

void VoiceMixer::Mix(float* out, size_t frames) {
  for (Voice& v : voices_) {
    if (v.id == 0) continue;
    const std::vector<float>& s = v.clip->samples();
    const double size = static_cast<double>(s.size());
    for (size_t i = 0; i < frames; ++i) {
      if (v.position >= size) {
        if (!v.loop) break;
        // Keeps the overshoot: in a clip of 100 samples, 101.5 goes on at 1.5.
        v.position = std::fmod(v.position, size);
      }
      float gain = v.volume;
      if (v.fadeLeft >= 0) {
        if (v.fadeLeft == 0) break;
        // Falls from 220/220 to 1/220, carrying on across Mix calls because the count lives in the
        // voice.
        gain *= static_cast<float>(v.fadeLeft) / StopFadeFrames;
        --v.fadeLeft;
      }
      // Linear interpolation between neighbouring samples (a loop wraps to
      // its start); at pitch 1 this is the sample itself.
      const size_t at = static_cast<size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(at));
      // Past the last sample a one-shot has no neighbour, so it holds that sample.
      const size_t next = at + 1 < s.size() ? at + 1 : (v.loop ? 0 : at);
      out[i] += (s[at] + (s[next] - s[at]) * frac) * gain;
      v.position += v.pitch;
    }
    const bool done = (!v.loop && v.position >= size) || v.fadeLeft == 0;
    if (done) v = Voice{};
  }
}
