/*
 * Stands between the program and the system's file calls, so that a test can make chosen ones
 * fail, stop short, hang or end the process. Each wrapped call looks up its path, asks Hit whether
 * an armed fault applies, lets Fails act on the answer, and otherwise goes on to the real
 * function. Open records the path behind each descriptor, and the calls that get only a descriptor
 * find it there. One mutex guards the fault list, the paths, the hit count and the release flag.
 */
#include "FaultInjection.h"

#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

extern "C" {
// The linker's wrap option binds these names to the system's own functions and sends the program's
// plain calls to the __wrap_ ones below.
int __real_open(const char* path, int flags, ...);
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __real_close(int fd);
int __real_rename(const char* from, const char* to);
int __real_renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags);
int __real_link(const char* from, const char* to);
int __real_unlink(const char* path);
}

namespace {
struct Armed {
  Fault fault;
  int seen = 0;
  int failed = 0;
};

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::condition_variable& Released() {
  static std::condition_variable c;
  return c;
}
std::vector<Armed>& List() {
  static std::vector<Armed> list;
  return list;
}
std::map<int, std::string>& Paths() {
  static std::map<int, std::string> paths;
  return paths;
}
bool released = false;
int hits = 0;

bool EndsWith(const std::string& s, const std::string& end) {
  // The size test keeps the subtraction from wrapping round. "prefs.json.tmp" does not end with
  // "prefs.json", so a fault on one leaves the other alone.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The fault a call on `path` hits now, if any (counted); `lock` is held.
const Fault* Hit(Call call, const std::string& path) {
  for (Armed& a : List()) {
    if (a.fault.call != call || !EndsWith(path, a.fault.fileEnd)) continue;
    // With `after` 2, `seen` is 0 and 1 for the first two matching calls, which pass; the third
    // can hit.
    if (a.seen++ < a.fault.after) continue;
    // A spent fault is skipped, not removed, so a later one on the same file still gets its turn.
    if (a.fault.times >= 0 && a.failed >= a.fault.times) continue;
    ++a.failed;
    ++hits;
    return &a.fault;
  }
  return nullptr;
}

// Applies a hit fault: hangs, or sets errno and says the call fails.
bool Fails(std::unique_lock<std::mutex>& lock, const Fault* f) {
  if (!f) return false;
  if (f->hang) {
    // Waiting gives up the mutex, so other threads' calls go on and ReleaseHangs can get in.
    Released().wait(lock, [] { return released; });
    return false;  // then the call goes on
  }
  errno = f->error;
  return true;
}

std::string PathOf(int fd) {
  auto it = Paths().find(fd);
  return it == Paths().end() ? std::string() : it->second;
}
}  // namespace

namespace Faults {
void Arm(const Fault& fault) {
  std::lock_guard lock(Mutex());
  // Hangs hold again after an earlier release. The hit count stays; only Clear resets it.
  released = false;
  List().push_back({fault});
}
void Clear() {
  {
    std::lock_guard lock(Mutex());
    List().clear();
    released = true;
    hits = 0;
  }
  Released().notify_all();
}
void ReleaseHangs() {
  {
    std::lock_guard lock(Mutex());
    released = true;
  }
  Released().notify_all();
}
int Hits() {
  std::lock_guard lock(Mutex());
  return hits;
}
}  // namespace Faults

extern "C" {
int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & O_CREAT) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  {
    // The lock ends with this block, so a slow system call does not hold up other threads.
    std::unique_lock lock(Mutex());
    if (Fails(lock, Hit(Call::Open, path))) return -1;
  }
  const int fd = __real_open(path, flags, mode);
  if (fd >= 0) {
    std::lock_guard lock(Mutex());
    Paths()[fd] = path;
  }
  return fd;
}

ssize_t __wrap_write(int fd, const void* data, size_t size) {
  std::unique_lock lock(Mutex());
  const Fault* f = Hit(Call::Write, PathOf(fd));
  if (f && !f->hang && (f->partial > 0 || f->killProcess)) {
    const size_t n = f->partial < size ? f->partial : size;
    const bool kill = f->killProcess;
    const int error = f->error;
    // Arm below takes this same mutex, and once it is free the list may change, so the fault's
    // fields were copied first.
    lock.unlock();
    // With `partial` 9 and 50 bytes to write, 9 reach the file and 9 is returned; the caller's
    // next write hits the newly armed fault.
    if (n > 0) __real_write(fd, data, n);
    if (kill) _exit(9);
    if (n > 0) {
      // The rest fails on the next call.
      Faults::Arm(Fault{Call::Write, PathOf(fd), error});
      return static_cast<ssize_t>(n);
    }
    errno = error;
    return -1;
  }
  if (Fails(lock, f)) return -1;
  lock.unlock();
  return __real_write(fd, data, size);
}

int __wrap_fsync(int fd) {
  {
    std::unique_lock lock(Mutex());
    if (Fails(lock, Hit(Call::Fsync, PathOf(fd)))) return -1;
  }
  return __real_fsync(fd);
}

int __wrap_fdatasync(int fd) {
  {
    std::unique_lock lock(Mutex());
    if (Fails(lock, Hit(Call::Fdatasync, PathOf(fd)))) return -1;
  }
  return __real_fdatasync(fd);
}

int __wrap_close(int fd) {
  std::unique_lock lock(Mutex());
  const std::string path = PathOf(fd);
  // Forgotten before the real close: once that frees the number, another thread's open may reuse
  // it and record its own path.
  Paths().erase(fd);
  const Fault* f = Hit(Call::Close, path);
  // Copied before Fails, since a hang lets go of the lock and Clear may then empty the list.
  const int error = f ? f->error : 0;
  const bool fails = Fails(lock, f);
  lock.unlock();
  // A failing close still closes, as the system's does.
  const int result = __real_close(fd);
  if (fails) {
    // Set again, as the real close may have changed it.
    errno = error;
    return -1;
  }
  return result;
}

int __wrap_rename(const char* from, const char* to) {
  {
    std::unique_lock lock(Mutex());
    if (Fails(lock, Hit(Call::Rename, from))) return -1;
  }
  return __real_rename(from, to);
}

int __wrap_renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  {
    std::unique_lock lock(Mutex());
    if (Fails(lock, Hit(Call::Rename, from))) return -1;
  }
  return __real_renameat2(fromDir, from, toDir, to, flags);
}

// Counts as a Rename, matched by its source name like the two above.
int __wrap_link(const char* from, const char* to) {
  {
    std::unique_lock lock(Mutex());
    if (Fails(lock, Hit(Call::Rename, from))) return -1;
  }
  return __real_link(from, to);
}

int __wrap_unlink(const char* path) {
  {
    std::unique_lock lock(Mutex());
    if (Fails(lock, Hit(Call::Unlink, path))) return -1;
  }
  return __real_unlink(path);
}
}
