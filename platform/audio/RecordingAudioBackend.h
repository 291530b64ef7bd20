#pragma once
// The headless backend: nothing is heard, every start and stop is kept with
// the source, the clip and the frame and time it happened. A voice counts as
// playing for its clip's length in unscaled game time (for ever if it loops),
// so runs with a fixed frame time are exactly reproducible. Names are kept
// once each, so recording a sound makes no allocation once its names are
// known (the list of records has its full size from the start).
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct AudioRecord {
  enum class Kind { Play, OneShot, Stop };
  Kind kind = Kind::Play;
  std::string_view clip;    // clip name (kept by the backend while it lives)
  std::string_view source;  // the source's object name (kept likewise)
  uint64_t sourceId = 0;
  uint64_t voice = 0;
  int64_t frame = 0;  // Time::frameCount()
  float time = 0;     // Time::time()
  float volume = 1;
  bool loop = false;
};

class RecordingAudioBackend : public IAudioBackend {
 public:
  // Records kept: a long run keeps the latest ones (the oldest half goes
  // when the limit is reached), so memory stays bounded.
  static constexpr size_t kMaxRecords = 4096;

  RecordingAudioBackend();
  uint64_t Start(const VoiceStart& start) override;
  void Stop(uint64_t voice) override;
  bool IsPlaying(uint64_t voice) const override;
  void SetVolume(uint64_t voice, float volume) override;
  void SetPitch(uint64_t voice, float pitch) override;
  void SetPaused(bool paused) override { paused_ = paused; }
  int ActiveVoiceCount() const override;

  const std::vector<AudioRecord>& Records() const { return records_; }
  // Keeps a source's name ahead of its first sound (the audio module does as
  // sources are registered), so the first sound in play allocates nothing.
  void Remember(std::string_view sourceName) { Name(sourceName); }
  // Only the starts (plays and one-shots), in order.
  std::vector<AudioRecord> Starts() const;
  void Clear() {
    records_.clear();
    droppedRecords_ = 0;
  }
  // Records let go of to keep within kMaxRecords.
  uint64_t DroppedRecords() const { return droppedRecords_; }
  bool paused() const { return paused_; }
  // The volume a voice sounds at now (0 when there is no such voice).
  float VolumeOf(uint64_t voice) const;
  // The pitch a voice plays at now (0 when there is no such voice).
  float PitchOf(uint64_t voice) const;

 private:
  struct Voice {
    uint64_t id;
    std::string_view clip, source;
    uint64_t sourceId;
    double startedAt;  // unscaled time
    double length;
    float volume;
    bool loop;
    bool stopped;
    float pitch = 1;
  };
  const Voice* Find(uint64_t id) const;
  bool Sounding(const Voice& v) const;
  void Keep(const AudioRecord& record);
  // The kept copy of a name.
  std::string_view Name(std::string_view name);

  std::set<std::string, std::less<>> names_;
  std::vector<AudioRecord> records_;
  std::vector<Voice> voices_;
  uint64_t nextId_ = 1;
  uint64_t droppedRecords_ = 0;
  bool paused_ = false;
};
