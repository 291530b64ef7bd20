/*
 * Simulates playback by the clock and logs it instead of making sound. Start adds a voice and a
 * record, and Stop marks the voice and adds another record. Whether a voice sounds is worked out
 * from the time on each query, so ended voices linger in the list until the next Start sweeps them
 * out. Records and voices hold views of names, which must outlive them.
 */
#include "platform/audio/RecordingAudioBackend.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/core/Time.h"

RecordingAudioBackend::RecordingAudioBackend() {
  records_.reserve(kMaxRecords);
  voices_.reserve(64);
}

std::string_view RecordingAudioBackend::Name(std::string_view name) {
  // Set nodes do not move, so views handed out earlier stay valid as names are added.
  auto it = names_.find(name);
  if (it == names_.end()) it = names_.emplace(name).first;
  return *it;
}

uint64_t RecordingAudioBackend::Start(const VoiceStart& start) {
  if (!start.clip) return 0;
  // Drop voices that are over, so a long run does not pile them up.
  std::erase_if(voices_, [&](const Voice& v) { return !Sounding(v); });
  const uint64_t id = nextId_++;
  // A clip's name is its own (clips live for the whole run); a source's is kept.
  const std::string_view clip = start.clip->name(), source = Name(start.sourceName);
  // A 2 s clip at pitch 2 lasts 1 s; a pitch of zero or less falls back to the clip's full length.
  voices_.push_back(Voice{id, clip, source, start.sourceId, Time::unscaledTime(),
                          start.clip->length() / (start.pitch > 0 ? start.pitch : 1.0f), start.volume, start.loop,
                          false, start.pitch});
  Keep(AudioRecord{start.oneShot ? AudioRecord::Kind::OneShot : AudioRecord::Kind::Play, clip, source, start.sourceId,
                   id, Time::frameCount(), Time::time(), start.volume, start.loop});
  return id;
}

void RecordingAudioBackend::Stop(uint64_t voice) {
  for (Voice& v : voices_) {
    // Stopping a voice that has ended or was already stopped leaves no record.
    if (v.id != voice || !Sounding(v)) continue;
    v.stopped = true;
    Keep(AudioRecord{AudioRecord::Kind::Stop, v.clip, v.source, v.sourceId, v.id, Time::frameCount(), Time::time(),
                     v.volume, v.loop});
  }
}

void RecordingAudioBackend::Keep(const AudioRecord& record) {
  // Dropping 2048 at once keeps the costly shift of the remaining records rare.
  if (records_.size() >= kMaxRecords) {
    const size_t drop = kMaxRecords / 2;
    records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(drop));
    droppedRecords_ += drop;
  }
  records_.push_back(record);
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::Find(uint64_t id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

bool RecordingAudioBackend::Sounding(const Voice& v) const {
  if (v.stopped) return false;
  // A 0.5 s voice started at 10.0 sounds at 10.4 but no longer at 10.5.
  return v.loop || Time::unscaledTime() - v.startedAt < v.length;
}

bool RecordingAudioBackend::IsPlaying(uint64_t voice) const {
  const Voice* v = Find(voice);
  return v && Sounding(*v);
}

// Adds no record, though a later Stop record carries the new volume.
void RecordingAudioBackend::SetVolume(uint64_t voice, float volume) {
  for (Voice& v : voices_)
    if (v.id == voice) v.volume = volume;
}

void RecordingAudioBackend::SetPitch(uint64_t voice, float pitch) {
  for (Voice& v : voices_)
    if (v.id == voice) v.pitch = pitch;
}

float RecordingAudioBackend::PitchOf(uint64_t voice) const {
  const Voice* v = Find(voice);
  return v ? v->pitch : 0.0f;
}

// An ended voice still reports its last volume until it is swept out.
float RecordingAudioBackend::VolumeOf(uint64_t voice) const {
  const Voice* v = Find(voice);
  return v ? v->volume : 0.0f;
}

int RecordingAudioBackend::ActiveVoiceCount() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return Sounding(v); }));
}

std::vector<AudioRecord> RecordingAudioBackend::Starts() const {
  std::vector<AudioRecord> out;
  for (const AudioRecord& r : records_)
    if (r.kind != AudioRecord::Kind::Stop) out.push_back(r);
  return out;
}
