#pragma once
// Plain log and error log: one line per message, no prefix. Tests capture them.
#include <string>
#include <string_view>
#include <vector>

namespace Log {
void Line(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
}  // namespace Log

struct LogLine {
  bool error = false;
  std::string text;
};

// Collects every line written while it lives (nested captures all see them).
// With echo off the lines are kept from stdout/stderr, so tests stay quiet.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  std::vector<std::string> Errors() const;
  std::vector<std::string> Messages() const;
  // True when any line (plain or error) contains the fragment.
  bool Contains(std::string_view fragment) const;
  int CountErrors() const;
  void Clear() { lines_.clear(); }

 private:
  friend struct LogSinks;
  bool echo_;
  std::vector<LogLine> lines_;
};
