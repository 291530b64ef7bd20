#pragma once
// What every whole-game test shares: a fresh engine, services and saved data
// in a temporary data directory of its own, removed afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/flow/GameAnalyticsController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Live.h"
#include "platform/core/Core.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/MainThreadDispatcher.h"
#include "platform/services/SocialSdk.h"
#include "platform/storage/Preferences.h"

// The non-empty lines of a file.
inline std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "cranetruck-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Clean();
    Application::SetPersistentDataPath(dir.string());
  }
  void TearDown() override {
    Clean();
    Application::SetPersistentDataPath("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  static void Clean() {
    Engine::Reset();
    Preferences::Close();
    AnalyticsSdk::Shutdown();
    SocialSdk::Shutdown();
    MainThreadDispatcher::Clear();
    GameAnalyticsController::ResetForNewRun();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(1.f / 60.f);
  }

  std::filesystem::path dir;
};

// The same on the game's portrait screen, with the analytics recorded in memory.
class GameUITest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Screen::Set(1080, 1920, 160, 60);
    AnalyticsSdk::Install(std::make_unique<RecordingAnalyticsSdk>());
  }

  // Runs frames of 1/60 s until a level's game manager other than the
  // current one (if any) has started; false after maxFrames without one.
  static bool RunUntilLevelStarted(int maxFrames = 600) {
    const GameManager* current = Live(GameManager::Instance);
    const uint64_t before = current ? current->GetInstanceID() : 0;
    for (int i = 0; i < maxFrames; ++i) {
      Engine::Get().Frame(1.f / 60.f);
      GameManager* gm = Live(GameManager::Instance);
      if (gm && gm->GetInstanceID() != before && gm->started()) return true;
    }
    return false;
  }
  // Runs s seconds of 1/60 s frames.
  static void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) Engine::Get().Frame(1.f / 60.f);
  }
};
