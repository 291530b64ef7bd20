// What a win writes down makes no heap allocation on the game's thread once
// it has been done before: the preferences saved to disk, the analytics
// lines queued for their writer, the sounds played (recorded, headless).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Core.h"
#include "platform/services/LocalAnalyticsSdk.h"
#include "platform/storage/PreferencesStore.h"

namespace {
class RecordAllocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "cranetruck-records-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Engine::Reset();
  }
  void TearDown() override {
    Engine::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
};

TEST_F(RecordAllocationTest, ASaveOfTheSameKeysAllocatesNothing) {
  PreferencesStore store(dir / PreferencesStore::FileName);
  store.Load();
  store.SetInt("currentLevel", 3);
  store.SetInt("currentCoins", 120);
  store.SetString("com.cranetruck.game_version_0987654321", "1.0.0");
  ASSERT_TRUE(store.Save());
  // The keys are made before counting: a string this long is on the heap
  // where the standard library keeps only ten characters in place (wasm32).
  const std::string levelKey = "currentLevel", coinsKey = "currentCoins";
  int level = 4;
  const long long made = AllocationsDuring([&] {
    for (int i = 0; i < 5; ++i) {
      store.SetInt(levelKey, level++);
      store.SetInt(coinsKey, 130 + i);
      EXPECT_TRUE(store.Save());
    }
  });
  EXPECT_EQ(made, 0);
  PreferencesStore reread(dir / PreferencesStore::FileName);
  reread.Load();
  EXPECT_EQ(reread.GetInt("currentLevel"), 8);
  EXPECT_EQ(reread.GetInt("currentCoins"), 134);
}

TEST_F(RecordAllocationTest, AnalyticsEventsAllocateNothingOnTheGamesThread) {
  auto sdk = std::make_unique<LocalAnalyticsSdk>(dir);
  sdk->Initialize();
  sdk->ProgressionEvent(ProgressionStatus::Start, "level_001");
  sdk->Flush();
  // The event names are made before counting, as the game keeps its own.
  std::vector<std::string> levels;
  for (int level = 1; level <= 6; ++level) levels.push_back("level_00" + std::to_string(level));
  const std::string restart = "restart:level_3";
  const long long made = AllocationsDuring([&] {
    for (const std::string& level : levels) {
      sdk->ProgressionEvent(ProgressionStatus::Complete, level);
      sdk->DesignEvent(restart);
    }
  });
  EXPECT_EQ(made, 0);
  sdk->Flush();
  EXPECT_EQ(sdk->PendingCount(), 0u);
}

TEST_F(RecordAllocationTest, ASoundPlayedAgainAllocatesNothing) {
  AudioModule::defaultOutput = AudioOutput::Recording;
  Engine::Get().Module<AudioModule>();
  AudioClip* clip = AudioClip::Create("a rather long clip name for a sound", std::vector<float>(100, 0.0f));
  auto* source = SceneObject::Create("Sound effects source with a long name")->AddComponent<AudioSource>();
  source->clip = clip;
  source->Play();
  source->PlayOneShot(clip);
  Engine::Get().Frame(0.2f);
  const long long made = AllocationsDuring([&] {
    for (int i = 0; i < 3; ++i) {
      source->Play();
      source->PlayOneShot(clip, 0.5f);
      Engine::Get().Frame(0.2f);
    }
  });
  EXPECT_EQ(made, 0);
  RecordingAudioBackend* recording = Engine::Get().Module<AudioModule>().Recording();
  ASSERT_NE(recording, nullptr);
  EXPECT_EQ(recording->Starts().back().clip, "a rather long clip name for a sound");
  EXPECT_EQ(recording->Starts().back().source, "Sound effects source with a long name");
}
}  // namespace
