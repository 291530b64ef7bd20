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
#include "platform/core/Core.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/MainThreadDispatcher.h"
#include "platform/services/SocialSdk.h"
#include "platform/storage/PlayerPrefs.h"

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
    PlayerPrefs::Close();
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
};
