/*
 * Starts the analytics SDK once per run, tells from the stored version what kind of launch this
 * is, and sends level events. Each level event passes CheckLevel first, which runs the one-time
 * start and then throws if that start failed or the level is below 1, so nothing is sent. The
 * outcome of the start is kept in one shared state object for the rest of the run.
 */
#include "game/flow/GameAnalyticsController.h"

#include <cctype>
#include <cstdio>

#include "platform/core/Application.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/storage/Preferences.h"

namespace {
struct ControllerState {
  bool initAttempted = false;
  bool isInitialized = false;
  GameAnalyticsController::AppStateType appState = GameAnalyticsController::AppStateType::Normal_Open;
};
ControllerState& State() {
  // Built on first use, so it is ready even for a call made while other static objects are still
  // being set up.
  static ControllerState s;
  return s;
}

}  // namespace

// Version strings are ASCII; a case-blind comparison of them is what the
// invariant culture gives.
bool GameAnalyticsController::IsSameVersion(const std::string& stored, const std::string& running) {
  // Besides ruling out a match early, this keeps the loop's index inside both strings.
  if (stored.size() != running.size()) return false;
  // The casts matter because tolower is undefined for negative values other than EOF, which a
  // plain char can hold.
  for (size_t i = 0; i < stored.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(stored[i])) != std::tolower(static_cast<unsigned char>(running[i])))
      return false;
  return true;
}

void GameAnalyticsController::EnsureInitialized() {
  ControllerState& s = State();
  // Runs once per run, like a static initialiser: if the SDK throws, the
  // controller stays uninitialised and every event reports it.
  if (s.initAttempted) return;
  // Set ahead of the SDK call so that a throw still counts as the one attempt; set after it, each
  // later use would try again.
  s.initAttempted = true;
  AnalyticsSdk::Get().Initialize();
  s.isInitialized = true;

  // The stored version must be read before it is overwritten below, or an update would never be
  // noticed. With 1.2 stored and 1.3 running, the kind is Version_Update, and the next launch of
  // 1.3 is Normal_Open.
  const std::string key = VersionKey();
  const std::string& running = Application::version();
  if (!Preferences::HasKey(key))
    s.appState = AppStateType::First_Open;
  else
    s.appState =
        IsSameVersion(Preferences::GetString(key), running) ? AppStateType::Normal_Open : AppStateType::Version_Update;
  // Saved with the next explicit save or when the app ends.
  Preferences::SetString(key, running);
}

bool GameAnalyticsController::IsInitialized() {
  EnsureInitialized();
  return State().isInitialized;
}

GameAnalyticsController::AppStateType GameAnalyticsController::AppState() {
  EnsureInitialized();
  return State().appState;
}

std::string GameAnalyticsController::VersionKey() { return Application::identifier() + "_version_0987654321"; }

// Clears memory only. The stored version stays, so the next use compares against it as a real
// relaunch would.
void GameAnalyticsController::ResetForNewRun() { State() = {}; }

void GameAnalyticsController::CheckGAInit() {
  if (!State().isInitialized)
    throw GameAnalyticsError("GameAnalytics is not initialized yet. Call GAEventManager.Init() to init the GA");
}

void GameAnalyticsController::CheckLevel(int level) {
  EnsureInitialized();
  CheckGAInit();
  if (level <= 0) throw GameAnalyticsError("Level num should start from 1");
}

std::string GameAnalyticsController::ProgressionString(int level) {
  // Sixteen bytes are enough for a 32-bit int with its sign and terminator. The format pads but
  // never cuts: 1234 stays 1234.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", level);
  return std::string("level_") + digits;
}

std::string GameAnalyticsController::RestartEventId(int level) { return "restart:level_" + std::to_string(level); }

void GameAnalyticsController::LevelBasedProgressionRelated::LogLevelStartEvent(int level) {
  CheckLevel(level);
  AnalyticsSdk::Get().ProgressionEvent(ProgressionStatus::Start, ProgressionString(level));
}

void GameAnalyticsController::LevelBasedProgressionRelated::LogLevelEndEvent(int level) {
  CheckLevel(level);
  AnalyticsSdk::Get().ProgressionEvent(ProgressionStatus::Complete, ProgressionString(level));
}

void GameAnalyticsController::LevelBasedProgressionRelated::LogLevelFailEvent(int level) {
  CheckLevel(level);
  AnalyticsSdk::Get().ProgressionEvent(ProgressionStatus::Fail, ProgressionString(level));
}

void GameAnalyticsController::LevelBasedProgressionRelated::LogLevelRestartEvent(int level) {
  CheckLevel(level);
  AnalyticsSdk::Get().DesignEvent(RestartEventId(level));
}

// Goes straight to the SDK and leaves the controller's state alone, so the controller's first use
// still runs its own start and settles the launch kind.
void GameAnalyticsIntegration::OnFirstFrame() { AnalyticsSdk::Get().Initialize(); }
