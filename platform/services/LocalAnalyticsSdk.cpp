#include "platform/services/LocalAnalyticsSdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#endif

#include "platform/core/Report.h"
#include "platform/storage/DataDirectory.h"

LocalAnalyticsSdk::LocalAnalyticsSdk(std::filesystem::path directory, double writeDelaySeconds)
    : directory_(std::move(directory)),
      filePath_(directory_ / FileName),
      writeDelaySeconds_(writeDelaySeconds > 0 ? writeDelaySeconds : 0.0) {}

LocalAnalyticsSdk::~LocalAnalyticsSdk() {
  Flush();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (writer_.joinable()) writer_.join();
}

void LocalAnalyticsSdk::Initialize() {
  std::unique_lock lock(mutex_);
  ++initializeCount_;
  if (writer_.joinable() || stopping_) return;
#ifdef __EMSCRIPTEN__
  // A page has no threads to spare: lines are written on the main thread,
  // event by event, starting with those queued before.
  mainThreadWriter_ = true;
  WriteQueued(lock);
#else
  writer_ = std::thread([this] { WriterLoop(); });
#endif
}

bool LocalAnalyticsSdk::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initializeCount_ > 0;
}

int LocalAnalyticsSdk::InitializeCount() const {
  std::lock_guard lock(mutex_);
  return initializeCount_;
}

size_t LocalAnalyticsSdk::PendingCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size() + inFlight_;
}

void LocalAnalyticsSdk::ProgressionEvent(ProgressionStatus status, const std::string& progression) {
  Enqueue(ProgressionEventLine(status, progression));
}

void LocalAnalyticsSdk::DesignEvent(const std::string& eventId) { Enqueue(DesignEventLine(eventId)); }

void LocalAnalyticsSdk::Enqueue(std::string line) {
  {
    std::unique_lock lock(mutex_);
    queue_.push_back(std::move(line));
#ifdef __EMSCRIPTEN__
    // Event by event on the main thread in a page, once initialised.
    if (mainThreadWriter_ && !stopping_) WriteQueued(lock);
#endif
  }
  wake_.notify_all();
}

void LocalAnalyticsSdk::Flush() {
  std::unique_lock lock(mutex_);
  if (!writer_.joinable()) {
    // Not started (or already stopped): write on the caller's thread.
    WriteQueued(lock);
    return;
  }
  const uint64_t request = ++flushRequested_;
  wake_.notify_all();
  flushed_.wait(lock, [&] { return flushDone_ >= request; });
}

void LocalAnalyticsSdk::WriterLoop() {
  std::unique_lock lock(mutex_);
  using Clock = std::chrono::steady_clock;
  const auto delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(writeDelaySeconds_));
  const auto retry = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kRetrySeconds));
  auto flushAsked = [&] { return stopping_ || flushRequested_ > flushDone_; };
  while (!stopping_) {
    if (lastWriteFailed_) {
      // The disk said no: try again later (or when asked), not in a spin.
      wake_.wait_for(lock, retry, flushAsked);
    } else {
      wake_.wait(lock, [&] { return flushAsked() || !queue_.empty(); });
      // Held back a little, if so set, to write several at once.
      if (delay > Clock::duration::zero() && !flushAsked()) wake_.wait_for(lock, delay, flushAsked);
    }
    const uint64_t request = flushRequested_;
    WriteQueued(lock);
    flushDone_ = request;
    flushed_.notify_all();
  }
}

void LocalAnalyticsSdk::WriteQueued(std::unique_lock<std::mutex>& lock) {
  if (queue_.empty()) return;
  std::vector<std::string> batch;
  batch.swap(queue_);
  inFlight_ = batch.size();
  lock.unlock();

  std::string text;
  for (auto& line : batch) {
    text += line;
    text += '\n';
  }
  std::string error;
  size_t written = 0;
  bool ok;
  {
    std::lock_guard fileLock(fileMutex_);
    ok = AppendToFile(text, written, error);
  }

  lock.lock();
  inFlight_ = 0;
  lastWriteFailed_ = !ok;
  if (ok) {
    writeFailure_.Forget();
    return;
  }
  // Lines that reached the file whole are not written twice; the rest are
  // kept, in order, ahead of any that arrived meanwhile.
  size_t whole = 0, bytes = 0;
  while (whole < batch.size() && bytes + batch[whole].size() + 1 <= written) bytes += batch[whole++].size() + 1;
  batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(whole));
  batch.insert(batch.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
  queue_.swap(batch);
  if (writeFailure_.First("write")) {
    const size_t kept = queue_.size();
    lock.unlock();
    Report::Error("Could not write analytics events to " + filePath_.string() + " (" + error + "); " +
                  std::to_string(kept) + " events kept for the next try");
    lock.lock();
  }
}

bool LocalAnalyticsSdk::AppendToFile(const std::string& text, size_t& written, std::string& error) {
  written = 0;
  if (!DataDirectory::Ensure(directory_, &error)) return false;
  int fd = ::open(filePath_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  std::string out;
  size_t prefix = 0;
  // A process killed mid-write can leave a partial last line; start on a
  // fresh line so that damage stays confined to it.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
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
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
    const size_t done = out.size() - left;
    written = done > prefix ? done - prefix : 0;
  }
  ::fdatasync(fd);  // on the writer thread (or at pause/quit): the frame never waits
  if (::close(fd) != 0) {
    error = std::strerror(errno);
    return false;
  }
  DataDirectory::Persist();
  return true;
}
