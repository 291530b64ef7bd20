#pragma once
// A small game for the flow tests: scene 0 a boot with GameInit, scene 1 the
// managers (level manager, sound-effect player), scenes 2 ... totalLevels + 1
// one game manager each. Every test runs in its own data folder with a
// recording analytics SDK and a recording vibrator, at 1/60 s frames.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/AudioManager.h"
#include "game/flow/GameAnalyticsController.h"
#include "game/flow/GameInit.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/HapticFeedback.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Core.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/MainThreadDispatcher.h"
#include "platform/services/SocialSdk.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Image.h"

class RecordingVibrator : public IVibrator {
 public:
  void Vibrate(UIFeedbackType type) override { pulses.push_back({type, Time::time()}); }
  struct Pulse {
    UIFeedbackType type;
    float time;
  };
  std::vector<Pulse> pulses;
};

struct GameSetup {
  int totalLevels = 4;
  int loopFromLevel = 3;
  bool canOverrideLevel = false;
  int overrideLevel = 0;
  int sfxSources = 3;
  bool muted = false;
  bool loadingBar = false;
  // Extra objects for a level scene, built after its game manager.
  std::function<void(int level)> levelExtras;
};

inline AudioClip* TestClip(const std::string& name) {
  static std::map<std::string, AudioClip*> clips;
  auto& clip = clips[name];
  if (!clip) clip = AudioClip::Create(name, std::vector<float>(4410, 0.1f));
  return clip;
}

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Preferences::Close();
    MainThreadDispatcher::Clear();
    std::string pattern = (std::filesystem::temp_directory_path() / "cranetruck-flow-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Application::SetPersistentDataPath(dir.string());
    analytics = &AnalyticsSdk::Install(std::make_unique<RecordingAnalyticsSdk>());
    GameAnalyticsController::ResetForNewRun();
    auto v = std::make_unique<RecordingVibrator>();
    vibrator = v.get();
    HapticFeedback::vibrator = std::move(v);
  }

  void TearDown() override {
    Engine::Reset();
    GameSettings::ForgetRunOnlyValues();
    Preferences::Close();
    MainThreadDispatcher::Clear();
    HapticFeedback::vibrator.reset();
    AnalyticsSdk::Shutdown();
    SocialSdk::Shutdown();
    GameAnalyticsController::ResetForNewRun();
    Application::SetPersistentDataPath("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // The app ends and starts again on the same data folder: nothing but the
  // saved files carries over.
  void NewRun() {
    Engine::Reset();
    Preferences::Close();
    GameAnalyticsController::ResetForNewRun();
    analytics->lines.clear();
  }

  void RegisterGame(const GameSetup& setup = {}) {
    SceneLoader::RegisterScene(0, "Boot", [this, setup] {
      SceneObject* go = SceneObject::Create("GameInit");
      Image* bar = nullptr;
      if (setup.loadingBar)
        bar = SceneObject::Create("LoadingBar")->AddComponent<Image>([](Image& i) { i.fillAmount = 0; });
      bootInit = go->AddComponent<GameInit>([bar](GameInit& g) { g.progressSlider = bar; });
    });
    SceneLoader::RegisterScene(1, "Managers", [setup] {
      SceneObject::Create("LevelManager")->AddComponent<LevelManager>([&](LevelManager& lm) {
        lm.totalLevels = setup.totalLevels;
        lm.loopFromLevel = setup.loopFromLevel;
        lm.canOverrideLevel = setup.canOverrideLevel;
        lm.overrideLevel = setup.overrideLevel;
      });
      SceneObject* audio = SceneObject::Create("AudioManager");
      std::vector<Ref<AudioSource>> pool;
      for (int i = 0; i < setup.sfxSources; ++i)
        pool.push_back(SceneObject::Create("Sfx" + std::to_string(i), audio->transform())->AddComponent<AudioSource>());
      audio->AddComponent<AudioManager>([&](AudioManager& am) {
        am.sfxSources = pool;
        am.muted = setup.muted;
        am.buttonTapAudio.clip = TestClip("tap");
        am.winAudio.clip = TestClip("win");
      });
    });
    for (int level = 1; level <= setup.totalLevels; ++level)
      SceneLoader::RegisterScene(level + 1, "Level " + std::to_string(level), [setup, level] {
        SceneObject::Create("GameManager")->AddComponent<GameManager>();
        if (setup.levelExtras) setup.levelExtras(level);
      });
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(1.f / 60.f);
  }
  // Frames covering `seconds` of game time.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.f + 0.5f)); }

  // Loads the managers' scene and runs until the level's game manager has
  // started. Returns the level scene's build index (-1 when none came).
  int StartFromManagers() {
    SceneLoader::LoadScene(1);
    return RunUntilLevelStarted();
  }
  // Runs until a game manager other than the current one has started.
  int RunUntilLevelStarted(int maxFrames = 300) {
    // By instance id: a new manager may reuse the old one's memory.
    const GameManager* current = Live(GameManager::Instance);
    const uint64_t before = current ? current->GetInstanceID() : 0;
    for (int i = 0; i < maxFrames; ++i) {
      Frames(1);
      GameManager* gm = Live(GameManager::Instance);
      if (gm && gm->GetInstanceID() != before && gm->started()) return SceneLoader::ActiveScene().buildIndex;
    }
    return -1;
  }

  // Loads a scene from inside the frame loop, as the game does: a
  // background load, run until it is in. (A scene built outside a frame
  // frees a component that destroys itself on creation at once, before
  // the engine is done waking it.)
  void LoadInFrame(int buildIndex) {
    auto operation = SceneLoader::LoadInBackground(buildIndex);
    ASSERT_TRUE(operation);
    for (int i = 0; i < 100 && !operation->isDone; ++i) Frames(1);
    ASSERT_TRUE(operation->isDone);
  }

  int ActiveScene() const { return SceneLoader::ActiveScene().buildIndex; }

  template <class T>
  int CountLive() const {
    int n = 0;
    for (auto& go : Engine::Get().objects())
      if (go && !go->IsDestroyed()) n += static_cast<int>(go->GetComponents<T>().size());
    return n;
  }

  RecordingAudioBackend& Audio() {
    RecordingAudioBackend* r = Engine::Get().Module<AudioModule>().Recording();
    EXPECT_NE(r, nullptr);
    return *r;
  }
  std::vector<AudioRecord> AudioStarts() { return Audio().Starts(); }

  std::filesystem::path PrefsFile() const { return dir / "prefs.json"; }
  // The preferences file as on disk (an empty object when there is none).
  nlohmann::json PrefsOnDisk() const {
    std::ifstream in(PrefsFile());
    if (!in) return nlohmann::json::object();
    return nlohmann::json::parse(in);
  }
  // Writes the preferences file before a run, as an earlier run would have.
  void StorePrefs(const nlohmann::json& prefs) {
    Preferences::Close();
    std::ofstream(PrefsFile()) << prefs.dump();
  }

  static std::string Start(const std::string& progression) {
    return ProgressionEventLine(ProgressionStatus::Start, progression);
  }
  static std::string Complete(const std::string& progression) {
    return ProgressionEventLine(ProgressionStatus::Complete, progression);
  }
  static std::string Fail(const std::string& progression) {
    return ProgressionEventLine(ProgressionStatus::Fail, progression);
  }

  std::filesystem::path dir;
  LogCapture log;
  RecordingAnalyticsSdk* analytics = nullptr;
  RecordingVibrator* vibrator = nullptr;
  GameInit* bootInit = nullptr;
};
