#pragma once
// The game-analytics SDK as the game sees it: initialise, progression event
// (start, complete or fail with one string), design event (one string).
// Every call returns at once; the game relies on no result.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/InstalledService.h"

enum class ProgressionStatus { Start, Complete, Fail };

// "start", "complete", "fail".
const char* ProgressionStatusName(ProgressionStatus status);

// The JSON object written for each event, one line without the newline:
// {"event":"progression","status":"start","progression":"level_001"}
// {"event":"design","id":"restart:level_3"}
std::string ProgressionEventLine(ProgressionStatus status, const std::string& progression);
std::string DesignEventLine(const std::string& eventId);
// The same lines appended to out (no allocation where out has the room and
// the names are plain printable ASCII, as the game's are).
void AppendProgressionEventLine(std::string& out, ProgressionStatus status, const std::string& progression);
void AppendDesignEventLine(std::string& out, const std::string& eventId);

class IAnalyticsSdk {
 public:
  virtual ~IAnalyticsSdk() = default;
  // Starts the SDK. A second call is harmless.
  virtual void Initialize() = 0;
  virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
  virtual void DesignEvent(const std::string& eventId) = 0;
  // Hands every queued event on before returning (pause and quit).
  virtual void Flush() {}
};

// Keeps the events in memory, for tests and tools.
class RecordingAnalyticsSdk : public IAnalyticsSdk {
 public:
  void Initialize() override { ++initializeCount; }
  void ProgressionEvent(ProgressionStatus status, const std::string& progression) override {
    lines.push_back(ProgressionEventLine(status, progression));
  }
  void DesignEvent(const std::string& eventId) override { lines.push_back(DesignEventLine(eventId)); }
  void Flush() override { ++flushCount; }

  int initializeCount = 0;
  int flushCount = 0;
  std::vector<std::string> lines;
};

// The SDK the game talks to. Unless one is installed, the first Get()
// creates a LocalAnalyticsSdk writing into DataDirectory::Get(). Install
// replaces the SDK in use (the old one is flushed and destroyed).
class AnalyticsSdk : public InstalledService<AnalyticsSdk, IAnalyticsSdk> {
 public:
  static IAnalyticsSdk& Get();
  // Flushes and destroys the SDK in use; the next Get() makes a new one.
  static void Shutdown() { Uninstall(); }
  static bool IsCreated() { return Installed() != nullptr; }

 private:
  friend class InstalledService<AnalyticsSdk, IAnalyticsSdk>;
  static void Retire(IAnalyticsSdk& sdk) { sdk.Flush(); }
  static void Adopt(IAnalyticsSdk& sdk);
};
