/*
 * Plays levels through the game manager and observes what a start, a win, a loss and a pulse leave
 * behind in the recorded analytics, audio and vibrator. Most tests start from the managers' scene,
 * which supplies the level manager and the sound player before the first level loads. Start-up
 * itself sends an event and starts the pulse timer, so tests clear the records or let time pass
 * before the step they measure. Many results are checked without another frame, as GameOver does
 * that work before it returns.
 */
#include "game/flow/LevelTutorial.h"
#include "tests/game/flow/FlowFixture.h"

namespace {
int CountClip(const std::vector<AudioRecord>& records, const std::string& clip) {
  int n = 0;
  for (const auto& r : records) n += r.clip == clip ? 1 : 0;
  return n;
}
}  // namespace

TEST_F(FlowTest, LevelStartLogsTheLevelManagersCurrentLevel) {
  StorePrefs({{"currentLevel", 5}});
  RegisterGame();
  // Level 5 of 4 with a loop from 3 replays level 3, which is scene 4. The event keeps the number
  // 5.
  EXPECT_EQ(StartFromManagers(), 4);
  EXPECT_EQ(analytics->lines, std::vector<std::string>{Start("level_005")});
}

TEST_F(FlowTest, LevelSceneOpenedOnItsOwnGoesBackThroughTheBoot) {
  RegisterGame();
  // Scene 3 is level 2, opened without the managers' scene, so no level manager exists for it.
  SceneLoader::LoadScene(3);
  Frames(1);
  EXPECT_EQ(ActiveScene(), 0);
  EXPECT_TRUE(analytics->lines.empty());
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(FlowTest, TwoWinsInOneFrameEndTheLevelOnce) {
  RegisterGame();
  StartFromManagers();
  GameManager* gm = GameManager::Instance.Get();
  std::vector<bool> outcomes;
  gm->OnLevelComplete.Add([&](bool win) { outcomes.push_back(win); });
  // Long enough after the start for a pulse to be accepted; at 0.1 s the win would give none.
  Seconds(0.25f);
  Audio().Clear();
  analytics->lines.clear();

  gm->GameOver(true);
  gm->GameOver(true);
  Frames(1);
  // Comparing the whole list catches a second call, which would make it true, true.
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(analytics->lines, std::vector<std::string>{Complete("level_001")});
  // One win sound: the clip on the source and a one-shot of it, together.
  auto starts = AudioStarts();
  // Fatal on a wrong count, because the lines below index into the list.
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(CountClip(starts, "win"), 2);
  EXPECT_EQ(starts[0].source, starts[1].source);
  ASSERT_EQ(vibrator->pulses.size(), 1u);
  EXPECT_EQ(vibrator->pulses[0].type, UIFeedbackType::ImpactLight);
}

TEST_F(FlowTest, LossSendsTheFailEventWithNoSoundNoPulse) {
  RegisterGame();
  StartFromManagers();
  // Well past the pulse interval, so a missing pulse comes from the loss and not from being too
  // early.
  Seconds(1);
  Audio().Clear();
  analytics->lines.clear();
  std::vector<bool> outcomes;
  GameManager::Instance->OnLevelComplete.Add([&](bool win) { outcomes.push_back(win); });
  GameManager::Instance->GameOver(false);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_EQ(analytics->lines, std::vector<std::string>{Fail("level_001")});
  EXPECT_TRUE(AudioStarts().empty());
  EXPECT_TRUE(vibrator->pulses.empty());
}

TEST_F(FlowTest, PulsesAreAtLeastTheIntervalApart) {
  RegisterGame();
  StartFromManagers();
  GameManager* gm = GameManager::Instance.Get();
  // (seconds to wait before the call, pulse expected)
  const std::pair<float, bool> timeline[] = {
      {0.1f, false},  // a win 0.1 s after the start: too early
      {0.15f, true},  // 0.25 s after the start
      {0.1f, false},  // two taps 0.1 s apart: the second is dropped
      {0.25f, true},  // a tap 0.25 s after the last pulse
      {0.05f, false}, {0.5f, true},
  };
  size_t expected = 0;
  int step = 0;
  for (auto [wait, pulse] : timeline) {
    SCOPED_TRACE(step++);
    Seconds(wait);
    gm->Vibrate();
    expected += pulse ? 1 : 0;
    EXPECT_EQ(vibrator->pulses.size(), expected);
  }
}

TEST_F(FlowTest, EarlyWinPlaysItsSoundButGivesNoPulse) {
  RegisterGame();
  StartFromManagers();
  Seconds(0.1f);
  GameManager::Instance->GameOver(true);
  EXPECT_TRUE(vibrator->pulses.empty());
  EXPECT_EQ(CountClip(AudioStarts(), "win"), 2);
}

TEST_F(FlowTest, WithoutAVibratorPulsesAreDroppedButTheTimerStillResets) {
  RegisterGame();
  StartFromManagers();
  // The local now owns the vibrator and keeps it alive, so the fixture's raw pointer stays valid
  // until it is handed back.
  auto installed = std::move(HapticFeedback::vibrator);
  Seconds(0.3f);
  GameManager::Instance->Vibrate();  // accepted, felt by nobody
  HapticFeedback::vibrator = std::move(installed);
  // Only 0.1 s after the accepted call, so it is dropped. Had the timer not been reset, 0.4 s
  // would have passed since the start and this would pulse.
  Seconds(0.1f);
  GameManager::Instance->Vibrate();
  EXPECT_TRUE(vibrator->pulses.empty());
  // Brings the time since the accepted call to 0.1 + 0.15 = 0.25 s, which is enough.
  Seconds(0.15f);
  GameManager::Instance->Vibrate();
  EXPECT_EQ(vibrator->pulses.size(), 1u);
}

TEST_F(FlowTest, SoundsUseThePoolInTurnAndMutingPlaysNothing) {
  RegisterGame();
  StartFromManagers();
  AudioManager* audio = AudioManager::i.Get();
  Audio().Clear();
  for (int i = 0; i < 4; ++i) audio->Play(TestClip("tap"));
  auto starts = AudioStarts();
  ASSERT_EQ(starts.size(), 8u);
  std::vector<std::string> sources;
  // One Play makes two records on the same source, so the loop steps by two to get one name per
  // sound.
  for (size_t i = 0; i < starts.size(); i += 2) {
    EXPECT_EQ(starts[i].source, starts[i + 1].source);
    sources.emplace_back(starts[i].source);
  }
  EXPECT_EQ(sources, (std::vector<std::string>{"Sfx0", "Sfx1", "Sfx2", "Sfx0"}));
  // Four plays over three sources wrap round to index 1. A muted play further down must not move
  // it.
  EXPECT_EQ(audio->sfxPoolIdx, 1);

  audio->muted = true;
  Audio().Clear();
  audio->buttonTapAudio.Play();
  EXPECT_TRUE(AudioStarts().empty());
  EXPECT_EQ(audio->sfxPoolIdx, 1);
}

TEST_F(FlowTest, MissingSoundPlayerOrEmptyPoolIsOneErrorLine) {
  GameSetup setup;
  setup.sfxSources = 0;
  RegisterGame(setup);
  StartFromManagers();
  AudioManager::i->Play(TestClip("tap"));
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{"AudioManager on 'AudioManager': sfxSources is empty; the sound is not played"});

  log.Clear();
  Object::Destroy(AudioManager::i->sceneObject);
  GameManager::Instance->GameOver(true);  // the rest of the win still runs
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{"GameManager.GameOver: AudioManager.i is missing; the sound is not played"});
  // The level's start event is still in the list, so only the last line is compared.
  EXPECT_EQ(analytics->lines.back(), Complete("level_001"));
}

TEST_F(FlowTest, SoundPlayerIsOnePerRunAndOutlivesSceneLoads) {
  RegisterGame();
  StartFromManagers();
  AudioManager* audio = Live(AudioManager::i);
  ASSERT_NE(audio, nullptr);
  // Scene 4 is level 3, which builds no sound player, so the one found afterwards must have
  // survived the load. Its three sources are its children and survive with it.
  LevelManager::Instance->LoadLevel(4);
  Frames(10);
  EXPECT_EQ(Live(AudioManager::i), audio);
  EXPECT_EQ(CountLive<AudioSource>(), 3);
}

namespace {
class TestTutorial : public LevelTutorial {
 public:
  // Static, so the count can be read after the level and its tutorial are gone; the test sets it
  // back to 0 first.
  static inline int hidden = 0;
  void OnCreate() override { SetCurrent(this); }
  void HideTutorial() override { ++hidden; }
  void NextTutorial() override {}
  void ShowTutorial(TutorialData) override {}
};
}  // namespace

TEST_F(FlowTest, LevelEndHidesTheLevelsTutorialWhenItHasOne) {
  TestTutorial::hidden = 0;
  GameSetup setup;
  setup.levelExtras = [](int level) {
    if (level == 1) SceneObject::Create("Arrow")->AddComponent<TestTutorial>();
  };
  RegisterGame(setup);
  StartFromManagers();
  GameManager::Instance->GameOver(true);
  EXPECT_EQ(TestTutorial::hidden, 1);

  // Level 2 has none: it ends normally, and level 1's is not touched.
  LevelManager::Instance->SetCurrentLevel(2);
  LevelManager::Instance->LoadCurrentLevel();
  // Waits for a game manager with a new instance id, so that the GameOver below reaches level 2
  // and not the finished level 1.
  ASSERT_EQ(RunUntilLevelStarted(), 3);
  std::vector<bool> outcomes;
  GameManager::Instance->OnLevelComplete.Add([&](bool win) { outcomes.push_back(win); });
  GameManager::Instance->GameOver(true);
  EXPECT_EQ(TestTutorial::hidden, 1);
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(FlowTest, GameOverFromASceneEventWithALevelBelowOneStopsAtTheAnalyticsError) {
  RegisterGame();
  StartFromManagers();
  // Set after the level has started and logged level 1, so that only the end event meets the bad
  // number.
  LevelManager::Instance->currentLevel = 0;
  bool completed = false;
  GameManager::Instance->OnLevelComplete.Add([&](bool) { completed = true; });
  // The analytics event is sent before OnLevelComplete is raised, so its error leaves the
  // listeners uncalled.
  EXPECT_THROW(GameManager::Instance->GameOver(false), GameAnalyticsError);
  EXPECT_FALSE(completed);
}
