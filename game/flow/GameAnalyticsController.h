#pragma once
// The thin layer between the game and the game-analytics SDK: initialises
// the SDK once per run (on first use), records what kind of launch this is,
// and turns level numbers into the strings the service receives.
//
// Errors are raised as GameAnalyticsError; the caller's remaining steps do
// not run (the engine logs an uncaught one from a component call as one
// error line).
#include <stdexcept>
#include <string>

#include "platform/core/Component.h"

class GameAnalyticsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameAnalyticsController {
 public:
  enum class AppStateType { Normal_Open = 0, First_Open = 1, Version_Update = 2 };

  GameAnalyticsController() = delete;

  // Whether the controller has initialised the SDK (reading it is a use, so
  // it runs the one-time initialisation first).
  static bool IsInitialized();
  // The kind of this launch, fixed at the one-time initialisation.
  static AppStateType AppState();

  // The preferences key holding the version of the last launch that used
  // analytics: the package identifier followed by "_version_0987654321".
  static std::string VersionKey();
  // The launch-kind comparison: equal ignoring letter case.
  static bool IsSameVersion(const std::string& stored, const std::string& running);

  class LevelBasedProgressionRelated {
   public:
    LevelBasedProgressionRelated() = delete;
    static void LogLevelStartEvent(int level);
    static void LogLevelEndEvent(int level);
    static void LogLevelFailEvent(int level);
    static void LogLevelRestartEvent(int level);
  };

  // "level_" and the number with at least three digits (7 -> level_007).
  static std::string ProgressionString(int level);
  // "restart:level_" and the plain number (7 -> restart:level_7).
  static std::string RestartEventId(int level);

  // Forgets the one-time initialisation, as a new run of the app would
  // (tests that play several launches in one process).
  static void ResetForNewRun();

 private:
  static void EnsureInitialized();
  static void CheckGAInit();
  static void CheckLevel(int level);
};

// Starts the analytics SDK early, before its first frame.
class GameAnalyticsIntegration : public Component {
 public:
  void OnFirstFrame() override;
};
