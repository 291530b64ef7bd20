#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "LeakSuppressions.h"

struct LogSinks {
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> c;
    return c;
  }
  static void Write(bool error, std::string_view message) {
    std::lock_guard lock(Mutex());
    bool echo = true;
    for (LogCapture* c : Captures()) {
      c->lines_.push_back({error, std::string(message)});
      echo = echo && c->echo_;
    }
    if (!echo) return;
    std::FILE* out = error ? stderr : stdout;
    // A line that cannot be written (a closed pipe, a full disk) is lost and
    // nothing else happens; the next line tries again.
    std::fwrite(message.data(), 1, message.size(), out);
    std::fputc('\n', out);
    if (std::fflush(out) != 0 || std::ferror(out)) std::clearerr(out);
  }
};

namespace Log {
void Line(std::string_view message) { LogSinks::Write(false, message); }
void Warning(std::string_view message) { LogSinks::Write(false, message); }
void Error(std::string_view message) { LogSinks::Write(true, message); }
}  // namespace Log

LogCapture::LogCapture(bool echo) : echo_(echo) {
  std::lock_guard lock(LogSinks::Mutex());
  LogSinks::Captures().push_back(this);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(LogSinks::Mutex());
  auto& c = LogSinks::Captures();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::vector<std::string> LogCapture::Errors() const {
  std::vector<std::string> out;
  for (auto& l : lines_)
    if (l.error) out.push_back(l.text);
  return out;
}

std::vector<std::string> LogCapture::Messages() const {
  std::vector<std::string> out;
  for (auto& l : lines_)
    if (!l.error) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

int LogCapture::CountErrors() const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [](const LogLine& l) { return l.error; }));
}

// Leak checkers (sanitizer builds) ask every program for its suppressions:
// buffers that system libraries keep for the whole run (D-Bus's after SDL's
// video, audio or game-controller start-up), which are not ours.
extern "C" const char* __lsan_default_suppressions() { return kLeakSuppressions; }

// The address checker's own defaults (sanitizer builds; ASAN_OPTIONS adds to
// them). intercept_tls_get_addr=0: the runtime of GCC 13 and older guesses
// that a dynamically loaded library's thread-local block (the GL driver's)
// starts with a header that glibc stopped writing in 2.25, and when a block
// happens to sit 16 bytes past a page boundary it records a made-up range;
// the leak check at exit then reads that range and dies ("Tracer caught
// signal 11") after every test has passed, about once in a few hundred
// windowed runs. Without the interception those blocks are not searched for
// pointers, which no allocation of ours depends on.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
