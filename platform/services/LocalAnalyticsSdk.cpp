#include "platform/services/LocalAnalyticsSdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#endif

#include "platform/core/Report.h"
#include "platform/storage/DataDirectory.h"

namespace {
using Clock = std::chrono::steady_clock;

Clock::duration Seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// Why a file that is there is not one to append to.
std::string NotARegularFile(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "it is a folder, not a regular file";
  if (S_ISFIFO(st.st_mode)) return "it is a FIFO, not a regular file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device, not a regular file";
  if (S_ISSOCK(st.st_mode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
}
}  // namespace

struct LocalAnalyticsSdk::State {
  State(std::filesystem::path dir, std::filesystem::path file, double delay, double limit)
      : directory(std::move(dir)), filePath(std::move(file)), writeDelaySeconds(delay), flushLimitSeconds(limit) {
    queue.reserve(4 * kSpareLines);
    writing.reserve(4 * kSpareLines);
    spare.reserve(4 * kSpareLines);
    for (size_t i = 0; i < kSpareLines; ++i) spare.emplace_back().reserve(kLineRoom);
  }

  // Lines kept ready, each with room for an event, so that a steady game's
  // events make no allocation on the game's thread: an event is written into
  // a spare line, and a line on disk is cleared and kept for the next.
  static constexpr size_t kSpareLines = 16, kLineRoom = 160;
  std::string TakeLine() {  // mutex held
    if (spare.empty()) return {};
    std::string line = std::move(spare.back());
    spare.pop_back();
    return line;
  }

  const std::filesystem::path directory;
  const std::filesystem::path filePath;
  const double writeDelaySeconds;
  const double flushLimitSeconds;

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable flushed;  // also: the writer has finished a write, or ended
  std::vector<std::string> queue;
  std::vector<std::string> writing;  // the batch on its way to the file
  std::vector<std::string> spare;    // lines on disk, cleared, keeping their room
  std::string text;                  // a batch's text
  std::string fileText;              // what is appended: the batch, after a newline if one is missing
  size_t inFlight = 0;
  uint64_t flushRequested = 0;  // generations: Flush waits until done >= its request
  uint64_t flushDone = 0;
  uint64_t writesFinished = 0;
  // A flush gave up waiting while this many writes were finished: until one
  // more finishes, the disk hangs and no flush waits for it again.
  bool stuck = false;
  uint64_t stuckAt = 0;
  bool stopping = false;
  bool writerEnded = false;
  int initializeCount = 0;
  ReportOnce writeFailure;       // said once until a write succeeds again
  ReportOnce syncFailure;        // said once until a write is confirmed again
  bool lastWriteFailed = false;  // the writer waits kRetrySeconds before the next try
  std::string lastWriteError, lastSyncError;
  size_t dropped = 0;
  size_t unconfirmed = 0;
  std::mutex fileMutex;  // one writer of the file at a time
#ifdef __EMSCRIPTEN__
  bool mainThreadWriter = false;  // in a page: written as events come
#endif

  enum class Outcome { Written, Unconfirmed, Failed };

  void WriterLoop() {
    std::unique_lock lock(mutex);
    const auto delay = Seconds(writeDelaySeconds);
    const auto retry = Seconds(kRetrySeconds);
    auto flushAsked = [&] { return stopping || flushRequested > flushDone; };
    while (!stopping) {
      if (lastWriteFailed) {
        // The disk said no: try again later (or when asked), not in a spin.
        wake.wait_for(lock, retry, flushAsked);
      } else {
        wake.wait(lock, [&] { return flushAsked() || !queue.empty(); });
        // Held back a little, if so set, to write several at once.
        if (delay > Clock::duration::zero() && !flushAsked()) wake.wait_for(lock, delay, flushAsked);
      }
      const uint64_t request = flushRequested;
      WriteQueued(lock);
      flushDone = request;
      flushed.notify_all();
    }
    writerEnded = true;
    flushed.notify_all();
  }

  // Writes the queued lines; called with `lock` held, releases it while on disk.
  void WriteQueued(std::unique_lock<std::mutex>& lock) {
    if (queue.empty()) return;
    std::vector<std::string>& batch = writing;  // empty: its lines went back to spare
    batch.swap(queue);
    inFlight = batch.size();
    lock.unlock();

    text.clear();
    for (auto& line : batch) {
      text += line;
      text += '\n';
    }
    std::string error;
    size_t written = 0;
    Outcome outcome;
    {
      std::lock_guard fileLock(fileMutex);
      outcome = AppendToFile(text, written, error);
    }

    lock.lock();
    inFlight = 0;
    ++writesFinished;
    stuck = false;
    lastWriteFailed = outcome == Outcome::Failed;
    if (outcome != Outcome::Failed) {
      writeFailure.Forget();
      const size_t count = batch.size();
      for (std::string& line : batch) {
        line.clear();
        spare.push_back(std::move(line));
      }
      batch.clear();
      if (outcome == Outcome::Written) {
        syncFailure.Forget();
        return;
      }
      // In the file, but the disk has not said it holds them: said, not
      // written twice.
      unconfirmed += count;
      lastSyncError = error;
      if (syncFailure.First("sync")) {
        const std::string line = "Analytics events written to " + filePath.string() + " were not confirmed on disk (" +
                                 error + "); " + Events(count) + " may be lost";
        lock.unlock();
        Report::Error(line);
        lock.lock();
      }
      return;
    }
    // Lines that reached the file whole are not written twice; the rest are
    // kept, in order, ahead of any that arrived meanwhile, up to kMaxQueued.
    size_t whole = 0, bytes = 0;
    while (whole < batch.size() && bytes + batch[whole].size() + 1 <= written) bytes += batch[whole++].size() + 1;
    batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(whole));
    batch.insert(batch.end(), std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
    queue.swap(batch);
    batch.clear();
    if (queue.size() > kMaxQueued) {
      const size_t excess = queue.size() - kMaxQueued;
      queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(excess));
      dropped += excess;
    }
    lastWriteError = error;
    if (writeFailure.First("write")) {
      const std::string line = "Could not write analytics events to " + filePath.string() + " (" + error + "); " +
                               Events(queue.size()) + " kept for the next try";
      lock.unlock();
      Report::Error(line);
      lock.lock();
    }
  }

  // `written` counts the bytes of `text` that reached the file.
  Outcome AppendToFile(const std::string& text, size_t& written, std::string& error) {
    written = 0;
    if (!DataDirectory::Ensure(directory, &error)) return Outcome::Failed;
    // Only a regular file is appended to; anything else is never opened for
    // writing (a FIFO would block or swallow the events, a device too).
    struct stat st {};
    if (::stat(filePath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      error = NotARegularFile(st);
      return Outcome::Failed;
    }
    int fd = ::open(filePath.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
      error = std::strerror(errno);
      return Outcome::Failed;
    }
    // It may have been swapped between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      error = NotARegularFile(st);
      ::close(fd);
      return Outcome::Failed;
    }
    std::string& out = fileText;  // keeps its room (a page writes on the game's thread)
    out.clear();
    size_t prefix = 0;
    // A process killed mid-write can leave a partial last line; start on a
    // fresh line so that damage stays confined to it.
    if (st.st_size > 0) {
      char last = '\n';
      if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') {
        out.assign(1, '\n');
        prefix = 1;
      }
    }
    out += text;
    const char* p = out.data();
    size_t left = out.size();
    while (left > 0) {
      ssize_t n = ::write(fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = std::strerror(n < 0 ? errno : EIO);
        ::close(fd);
        return Outcome::Failed;
      }
      p += n;
      left -= static_cast<size_t>(n);
      const size_t done = out.size() - left;
      written = done > prefix ? done - prefix : 0;
    }
    // On the writer thread (or at pause/quit): the frame never waits.
    int syncError = ::fdatasync(fd) != 0 ? errno : 0;
    int closeError = ::close(fd) != 0 ? errno : 0;
    DataDirectory::Persist();
    if (syncError != 0) {
      error = std::string("fdatasync: ") + std::strerror(syncError);
      return Outcome::Unconfirmed;
    }
    if (closeError != 0) {
      error = std::string("close: ") + std::strerror(closeError);
      return Outcome::Unconfirmed;
    }
    return Outcome::Written;
  }
};

std::string LocalAnalyticsSdk::Events(size_t count) {
  return std::to_string(count) + (count == 1 ? " event" : " events");
}

LocalAnalyticsSdk::LocalAnalyticsSdk(std::filesystem::path directory, double writeDelaySeconds,
                                     double flushLimitSeconds)
    : filePath_(directory / FileName),
      state_(std::make_shared<State>(std::move(directory), filePath_, writeDelaySeconds > 0 ? writeDelaySeconds : 0.0,
                                     flushLimitSeconds > 0 ? flushLimitSeconds : 0.0)) {}

LocalAnalyticsSdk::~LocalAnalyticsSdk() {
  Flush();
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  s.stopping = true;
  s.wake.notify_all();
  if (writer_.joinable()) {
    // A writer held by a hung disk is left to end on its own (it keeps the
    // state alive); the game does not wait for it twice.
    const bool ended =
        !s.stuck && s.flushed.wait_for(lock, Seconds(s.flushLimitSeconds), [&] { return s.writerEnded; });
    lock.unlock();
    if (ended)
      writer_.join();
    else
      writer_.detach();
    lock.lock();
  }
  // The end of the run: what did not reach the disk is said.
  const size_t lost = s.queue.size() + s.inFlight + s.dropped;
  std::string line;
  if (lost > 0)
    line += Events(lost) + " lost, not written to " + filePath_.string() + " (" +
            (s.lastWriteError.empty() ? std::string("the disk did not answer in time") : s.lastWriteError) + ")";
  if (s.unconfirmed > 0)
    line += (line.empty() ? "" : "; ") + Events(s.unconfirmed) + " written to " + filePath_.string() +
            " but not confirmed on disk (" + s.lastSyncError + "), which may be lost";
  lock.unlock();
  if (!line.empty()) Report::Error("Analytics at the end of the run: " + line);
}

void LocalAnalyticsSdk::StartWriter(std::unique_lock<std::mutex>& lock) {
#ifdef __EMSCRIPTEN__
  // A page has no threads to spare: lines are written on the main thread,
  // event by event, starting with those queued before.
  state_->mainThreadWriter = true;
  state_->WriteQueued(lock);
#else
  (void)lock;
  std::shared_ptr<State> state = state_;
  writer_ = std::thread([state] { state->WriterLoop(); });
#endif
}

void LocalAnalyticsSdk::Initialize() {
  std::unique_lock lock(state_->mutex);
  ++state_->initializeCount;
  if (writer_.joinable() || state_->stopping) return;
#ifdef __EMSCRIPTEN__
  if (state_->mainThreadWriter) return;
#endif
  StartWriter(lock);
}

bool LocalAnalyticsSdk::IsInitialized() const {
  std::lock_guard lock(state_->mutex);
  return state_->initializeCount > 0;
}

int LocalAnalyticsSdk::InitializeCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->initializeCount;
}

size_t LocalAnalyticsSdk::PendingCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->queue.size() + state_->inFlight;
}

size_t LocalAnalyticsSdk::DroppedCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->dropped;
}

size_t LocalAnalyticsSdk::UnconfirmedCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->unconfirmed;
}

void LocalAnalyticsSdk::ProgressionEvent(ProgressionStatus status, const std::string& progression) {
  std::string line;
  {
    std::lock_guard lock(state_->mutex);
    line = state_->TakeLine();
  }
  AppendProgressionEventLine(line, status, progression);
  Enqueue(std::move(line));
}

void LocalAnalyticsSdk::DesignEvent(const std::string& eventId) {
  std::string line;
  {
    std::lock_guard lock(state_->mutex);
    line = state_->TakeLine();
  }
  AppendDesignEventLine(line, eventId);
  Enqueue(std::move(line));
}

void LocalAnalyticsSdk::Enqueue(std::string line) {
  State& s = *state_;
  {
    std::unique_lock lock(s.mutex);
    s.queue.push_back(std::move(line));
    if (s.queue.size() > kMaxQueued) {
      s.queue.erase(s.queue.begin());
      ++s.dropped;
    }
#ifdef __EMSCRIPTEN__
    // Event by event on the main thread in a page, once initialised.
    if (s.mainThreadWriter && !s.stopping) s.WriteQueued(lock);
#endif
  }
  s.wake.notify_all();
}

void LocalAnalyticsSdk::Flush() {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  if (!writer_.joinable()) {
    // Not started (or in a page): write on the caller's thread.
    s.WriteQueued(lock);
    return;
  }
  // A write already known to hang is not waited for again.
  if (s.stuck && s.writesFinished == s.stuckAt) return;
  const uint64_t request = ++s.flushRequested;
  s.wake.notify_all();
  if (!s.flushed.wait_for(lock, Seconds(s.flushLimitSeconds),
                          [&] { return s.flushDone >= request || s.writerEnded; })) {
    s.stuck = true;
    s.stuckAt = s.writesFinished;
  }
}
