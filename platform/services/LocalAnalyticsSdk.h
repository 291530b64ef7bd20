#pragma once
// The analytics SDK of this build: events become JSON lines appended to
// analytics.jsonl in the data folder. The game's calls only queue a line in
// memory; a writer thread appends each event to the file, flushed to disk,
// as soon as it comes (the game sends a few a minute), so a run that is
// killed loses at most the event being written. Flush() (pause, quit,
// destruction) waits until everything queued is on disk, for at most
// kFlushLimitSeconds: a disk that hangs never holds the game at its quit.
//
// Nothing goes without a word:
// - analytics.jsonl (or what its link points to) must be a regular file: a
//   FIFO, a folder or a device is refused with one line and never opened
//   for writing, so nothing blocks on it and nothing vanishes into it;
// - a failed write keeps the events for the next try (one line until a
//   write succeeds again); at most kMaxQueued wait, the oldest beyond are
//   dropped and counted;
// - a failed fdatasync or close after a write is said (the events are in
//   the file but the disk has not confirmed them);
// - at the end (destruction), one line says how many events were lost and
//   how many were not confirmed on disk, if any.
//
// `writeDelaySeconds` is how long the writer may hold an event back to
// write several at once (0: none). After a failed write it waits
// kRetrySeconds before trying again.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/services/AnalyticsSdk.h"

class LocalAnalyticsSdk : public IAnalyticsSdk {
 public:
  static constexpr const char* FileName = "analytics.jsonl";

  static constexpr double kRetrySeconds = 3.0;
  // The longest a flush (pause, quit, the end) waits for the disk.
  static constexpr double kFlushLimitSeconds = 2.0;
  // Events kept while the file cannot be written; the oldest beyond go.
  static constexpr size_t kMaxQueued = 10000;

  explicit LocalAnalyticsSdk(std::filesystem::path directory, double writeDelaySeconds = 0.0,
                             double flushLimitSeconds = kFlushLimitSeconds);
  ~LocalAnalyticsSdk() override;
  LocalAnalyticsSdk(const LocalAnalyticsSdk&) = delete;
  LocalAnalyticsSdk& operator=(const LocalAnalyticsSdk&) = delete;

  // Starts the writer thread (in a browser, a timer on the main thread).
  // Events sent before are kept and written after.
  void Initialize() override;
  void ProgressionEvent(ProgressionStatus status, const std::string& progression) override;
  void DesignEvent(const std::string& eventId) override;
  // Waits until every event queued before the call has been written, or its
  // write has failed (reported once; the events stay queued), or the flush
  // limit has passed (a write that hangs; once it has, later flushes do not
  // wait for that write again).
  void Flush() override;

  bool IsInitialized() const;
  int InitializeCount() const;
  // Events not on disk yet (queued or being written).
  size_t PendingCount() const;
  // Events dropped while the file could not be written (beyond kMaxQueued).
  size_t DroppedCount() const;
  // Events written whose fdatasync or close failed.
  size_t UnconfirmedCount() const;
  const std::filesystem::path& FilePath() const { return filePath_; }

  // "1 event", "2 events".
  static std::string Events(size_t count);

 private:
  struct State;
  void Enqueue(std::string line);
  void StartWriter(std::unique_lock<std::mutex>& lock);

  const std::filesystem::path filePath_;
  // Shared with the writer thread, which a hung disk may keep past the end
  // of this object (it is then left to finish on its own).
  std::shared_ptr<State> state_;
  std::thread writer_;
};
