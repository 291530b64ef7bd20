#pragma once
// The analytics SDK of this build: events become JSON lines appended to
// analytics.jsonl in the data folder. The game's calls only queue a line in
// memory; a writer thread appends each event to the file, flushed to disk,
// as soon as it comes (the game sends a few a minute), so a run that is
// killed loses at most the event being written. Flush() (pause, quit,
// destruction) waits until everything queued is on disk.
//
// `writeDelaySeconds` is how long the writer may hold an event back to
// write several at once (0: none). After a failed write it waits
// kRetrySeconds before trying again.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Report.h"
#include "platform/services/AnalyticsSdk.h"

class LocalAnalyticsSdk : public IAnalyticsSdk {
 public:
  static constexpr const char* FileName = "analytics.jsonl";

  static constexpr double kRetrySeconds = 3.0;

  explicit LocalAnalyticsSdk(std::filesystem::path directory, double writeDelaySeconds = 0.0);
  ~LocalAnalyticsSdk() override;
  LocalAnalyticsSdk(const LocalAnalyticsSdk&) = delete;
  LocalAnalyticsSdk& operator=(const LocalAnalyticsSdk&) = delete;

  // Starts the writer thread (in a browser, a timer on the main thread).
  // Events sent before are kept and written after.
  void Initialize() override;
  void ProgressionEvent(ProgressionStatus status, const std::string& progression) override;
  void DesignEvent(const std::string& eventId) override;
  // Blocks until every event queued before the call has been written, or
  // its write has failed (reported once; the events stay queued).
  void Flush() override;

  bool IsInitialized() const;
  int InitializeCount() const;
  // Events not on disk yet (queued or being written).
  size_t PendingCount() const;
  const std::filesystem::path& FilePath() const { return filePath_; }

 private:
  void Enqueue(std::string line);
  void WriterLoop();
  // Writes the queued lines; called with `lock` held, releases it while on disk.
  void WriteQueued(std::unique_lock<std::mutex>& lock);
  // `written` counts the bytes of `text` that reached the file.
  bool AppendToFile(const std::string& text, size_t& written, std::string& error);

  const std::filesystem::path directory_;
  const std::filesystem::path filePath_;
  const double writeDelaySeconds_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable flushed_;
  std::vector<std::string> queue_;
  size_t inFlight_ = 0;
  uint64_t flushRequested_ = 0;  // generations: Flush waits until done >= its request
  uint64_t flushDone_ = 0;
  bool stopping_ = false;
  int initializeCount_ = 0;
  ReportOnce writeFailure_;       // said once until a write succeeds again
  bool lastWriteFailed_ = false;  // the writer waits kRetrySeconds before the next try

  std::mutex fileMutex_;  // one writer of the file at a time
  std::thread writer_;
#ifdef __EMSCRIPTEN__
  bool mainThreadWriter_ = false;  // in a page: written as events come
#endif
};
