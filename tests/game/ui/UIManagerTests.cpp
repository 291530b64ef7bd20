// The UI manager: start-up, the level outcome, the next-level, restart and
// retry chains through the fade, the tutorial panel and the spotlight, the
// debug keys, and the hand-out and linking of the touch controls.
#include <fstream>
#include <sstream>

#include "UIManagerTestSupport.h"
#include "game/ui/LevelNumberText.h"
#include "game/vehicle/CameraController.h"
#include "platform/render/AmbientOcclusion.h"
#include "platform/render/Camera.h"

namespace {

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Restart(int level) { return DesignEventLine(GameAnalyticsController::RestartEventId(level)); }

Image* Fade() { return UIManager::Instance->blackFadeImage.Get(); }

// ---- Start-up ------------------------------------------------------------------

TEST_F(UIManagerTest, StartUpClosesEverythingButTheInGamePanelAndStoresItsFlags) {
  Screen::Set(1080, 1920, 160, 90);
  StartGame();
  UIManager& ui = Ui();

  EXPECT_TRUE(Shown(ui.ingamePanel.Get()));
  EXPECT_TRUE(Gone(ui.levelWinPanel.Get()));
  EXPECT_TRUE(Gone(ui.levelLosePanel.Get()));
  EXPECT_TRUE(Gone(ui.tutorialPanel.Get()));
  // The first level is shown without a fade.
  EXPECT_FALSE(Fade()->sceneObject->activeSelf());
  EXPECT_EQ(Fade()->color.a, 0);
  for (const Ref<Image>& image : ui.tutorialSpotLightImages) {
    EXPECT_FALSE(image->sceneObject->activeSelf());
    EXPECT_EQ(image->color, Color(0, 0, 0, 0));
  }

  EXPECT_EQ(UIManager::screen, Vector2(1080, 1920));
  // A display refreshing at 90 Hz.
  EXPECT_EQ(Application::targetFrameRate(), 90);
  EXPECT_EQ(ui.targetFrameRateText->text, "90");
  // (Level 1's walkthrough has hidden the crane controls.)
  EXPECT_EQ(ui.grabButtonText.Get(), ui.grabButton->sceneObject->GetComponentInChildren<Text>(true));
  EXPECT_EQ(ui.dropButtonText.Get(), ui.dropButton->sceneObject->GetComponentInChildren<Text>(true));

  // The first start writes "Vibration" = 1 and saves the coins.
  EXPECT_EQ(Preferences::GetInt("Vibration", -1), 1);
  const std::string onDisk = FileText(dir / "prefs.json");
  EXPECT_NE(onDisk.find("currentCoins"), std::string::npos) << onDisk;
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(UIManagerTest, AStoredVibrationOffStaysOff) {
  RegisterGame();
  Preferences::SetInt("Vibration", 0);
  SceneLoader::LoadScene(1);
  ASSERT_TRUE(RunUntilLevelStarted());
  EXPECT_EQ(Preferences::GetInt("Vibration", -1), 0);
}

TEST_F(UIManagerTest, CoinsWriteThroughToTheLevelManagerAndAreSaved) {
  StartGame();
  Ui().SetCoins(250);
  EXPECT_EQ(Levels().Coins(), 250);
  EXPECT_EQ(Ui().Coins(), 250);
  EXPECT_NE(FileText(dir / "prefs.json").find("250"), std::string::npos);
}

TEST_F(UIManagerTest, ASecondCopyOfTheManagersSceneRemovesItsUIManager) {
  StartGame();
  const uint64_t first = Ui().GetInstanceID();
  auto operation = SceneLoader::LoadInBackground(1);
  ASSERT_TRUE(operation);
  FramesUntil([&] { return operation->isDone; });
  Frames(2);
  int live = 0;
  for (auto& go : Engine::Get().objects())
    if (go && !go->IsDestroyed()) live += static_cast<int>(go->GetComponents<UIManager>().size());
  EXPECT_EQ(live, 1);
  EXPECT_EQ(Ui().GetInstanceID(), first);
}

TEST_F(UIManagerTest, MissingRequiredButtonsAreNamedOnceAndSkipped) {
  UISetup setup;
  setup.tweak = [](UIManager& ui) {
    ui.grabButton = nullptr;
    ui.retryButton = nullptr;  // a chain button: skipped without a word
  };
  StartGame(setup);
  for (int i = 0; i < 5; ++i) Ui().SetGrabButtonStatus(i % 2 == 0);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"UIManager on 'UICanvas': grabButton is not set"});
}

// ---- Level outcome ---------------------------------------------------------------

class TheOutcomeSlidesTheInGamePanelOutAndTheWinOrLosePanelInTogether : public UIManagerTest,
                                                                        public ::testing::WithParamInterface<bool> {};

TEST_P(TheOutcomeSlidesTheInGamePanelOutAndTheWinOrLosePanelInTogether, Outcome) {
  const bool win = GetParam();
  SCOPED_TRACE(win ? "win" : "loss");
  StartGame();
  UIManager& ui = Ui();
  ui.ShowSpotlightTutorial(ui.grabButton->sceneObject->GetComponent<UIRect>());
  Seconds(0.25f);

  Game().GameOver(win);
  UIPanel* outcome = win ? ui.levelWinPanel.Get() : ui.levelLosePanel.Get();
  UIPanel* other = win ? ui.levelLosePanel.Get() : ui.levelWinPanel.Get();
  // Both start moving in the same frame.
  EXPECT_FALSE(ui.ingamePanel->isOpen);
  EXPECT_TRUE(outcome->isOpen);
  EXPECT_TRUE(Tweens::IsTweening(ui.ingamePanel->sceneObject));
  EXPECT_TRUE(Tweens::IsTweening(outcome->sceneObject));
  // The spotlight goes at once.
  for (const Ref<Image>& image : ui.tutorialSpotLightImages) EXPECT_FALSE(image->sceneObject->activeSelf());

  Seconds(0.5f);
  EXPECT_TRUE(Gone(ui.ingamePanel.Get()));
  EXPECT_TRUE(Shown(outcome));
  EXPECT_TRUE(Gone(other));
}
INSTANTIATE_TEST_SUITE_P(WinAndLoss, TheOutcomeSlidesTheInGamePanelOutAndTheWinOrLosePanelInTogether,
                         ::testing::Values(true, false));

TEST_F(UIManagerTest, ALevelWithoutAGameManagerShowsNoOutcome) {
  // The managers' scene's own start: no game manager yet at the first load
  // is not an error, and a later one still subscribes.
  StartGame();
  EXPECT_EQ(Game().OnLevelComplete.Count(), 1);
}

// ---- The chains ------------------------------------------------------------------

struct ChainCase {
  const char* name;
  // Which button, and the outcome that shows it (none: the in-game restart).
  Ref<Button> UIManager::*button;
  int outcome;  // 1 win, 0 loss, -1 none
  int levelBefore;
  int levelAfter;
  int sceneLoaded;
  bool logsRestart;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class ChainTest : public UIManagerTest, public ::testing::WithParamInterface<ChainCase> {};

// Panel out, fade to black, unlink, load, fade back in, in-game panel in.
TEST_P(ChainTest, LeavesThroughTheFadeAndComesBackOnTheLoadedLevel) {
  const ChainCase& c = GetParam();
  UISetup setup;
  setup.levelExtras = [](int) { SceneObject::Create("Truck")->AddComponent<FakeTruck>(); };
  RegisterGame(setup);
  Preferences::SetInt(LevelManager::LevelKey, c.levelBefore);
  SceneLoader::LoadScene(1);
  ASSERT_TRUE(RunUntilLevelStarted());
  UIManager& ui = Ui();
  ui.ShowTutorial("Lift the gem");
  Seconds(0.5f);  // past the game manager's first pulse interval
  if (c.outcome >= 0) {
    Game().GameOver(c.outcome == 1);
    Seconds(0.5f);
  }
  UIPanel* leaving = c.outcome == 1   ? ui.levelWinPanel.Get()
                     : c.outcome == 0 ? ui.levelLosePanel.Get()
                                      : ui.ingamePanel.Get();
  ASSERT_TRUE(Shown(leaving));
  Button* button = (ui.*c.button).Get();
  // By id: the allocator may give the new game manager the old one's address.
  const uint64_t oldGame = Game().GetInstanceID();
  const int pulses = vibrator->pulses;
  const int taps = OneShotsOf("tap");
  const size_t events = analytics->lines.size();

  button->Press();
  // At the click: tap, pulse, level saved, button switched off.
  EXPECT_EQ(OneShotsOf("tap"), taps + 1);
  EXPECT_EQ(vibrator->pulses, pulses + 1);
  EXPECT_EQ(Levels().CurrentLevel(), c.levelAfter);
  EXPECT_NE(FileText(dir / "prefs.json").find("\"currentLevel\": " + std::to_string(c.levelAfter)), std::string::npos)
      << FileText(dir / "prefs.json");
  EXPECT_FALSE(button->enabled());
  EXPECT_EQ(analytics->lines.size() - events, c.logsRestart ? 1u : 0u);
  if (c.logsRestart) {
    EXPECT_EQ(analytics->lines.back(), Restart(c.levelBefore));
  }
  if (c.outcome < 0) {
    EXPECT_FALSE(ui.tutorialPanel->isOpen);  // the restart hides the tutorial
  }

  // Frame by frame: the fade starts only once the panel is out, the load
  // only once the screen is black, the fade back in only after the load.
  int panelOut = -1, fadeStart = -1, black = -1, loaded = -1, clear = -1;
  for (int frame = 1; frame <= 300 && clear < 0; ++frame) {
    Frames(1);
    const bool fading = Fade()->sceneObject->activeSelf();
    if (panelOut < 0 && Gone(leaving)) panelOut = frame;
    if (fadeStart < 0 && fading) fadeStart = frame;
    if (black < 0 && fading && Fade()->color.a == 1) black = frame;
    if (loaded < 0 && ActiveScene() == c.sceneLoaded && Live(GameManager::Instance) &&
        GameManager::Instance->GetInstanceID() != oldGame)
      loaded = frame;
    if (loaded > 0 && !fading && Shown(ui.ingamePanel.Get())) clear = frame;
  }
  ASSERT_GT(clear, 0);
  EXPECT_LE(panelOut, fadeStart);
  EXPECT_LT(fadeStart, black);
  EXPECT_EQ(black - fadeStart, 18) << "0.3 s from 0 to 1";
  EXPECT_LT(black, loaded);
  EXPECT_GE(clear - loaded, 18) << "0.3 s back to clear";
  EXPECT_TRUE(button->enabled());
  EXPECT_EQ(Fade()->color.a, 0);

  // The new level's game manager is heard: its outcome shows a panel again.
  Game().GameOver(true);
  Seconds(0.5f);
  EXPECT_TRUE(Shown(ui.levelWinPanel.Get()));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ChainTest,
                         ::testing::Values(
                             // On level 4 of 4 the next level is 5, which loops back to level 3 (scene 4).
                             ChainCase{"NextLevel", &UIManager::nextLevelButton, 1, 4, 5, 4, false},
                             ChainCase{"Retry", &UIManager::retryButton, 1, 2, 2, 3, true},
                             ChainCase{"LoseRetry", &UIManager::loseRetryButton, 0, 2, 2, 3, false},
                             ChainCase{"IngameRestart", &UIManager::ingameRestartButton, -1, 1, 1, 2, true}),
                         [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

// Once a chain has started, outcomes and other chain taps wait until the
// level it loads is in.
struct ChainSequence {
  const char* name;
  int outcome;  // shown before the first tap: 1 win, 0 loss, -1 none
  Ref<Button> UIManager::*first;
  // What comes 0.1 s later, while the panel slides out: a second tap (when
  // set), else the outcome lateOutcome of the level being left.
  Ref<Button> UIManager::*second;
  int lateOutcome;
  int levelAfter;
  // Whether the analytics between the first tap and the new level's start
  // hold a restart event.
  bool logsRestart;
  // After the late outcome, a tap on "Next level" as if its card had come.
  bool nextAfterLateOutcome = false;
};

void PrintTo(const ChainSequence& c, std::ostream* os) { *os << c.name; }

class ChainSequenceTest : public UIManagerTest, public ::testing::WithParamInterface<ChainSequence> {};

TEST_P(ChainSequenceTest, OneChainLoadsOneLevelAndLeavesNoCardOverIt) {
  const ChainSequence& c = GetParam();
  UISetup setup;
  setup.startLevel = 3;
  StartGame(setup);
  UIManager& ui = Ui();
  Seconds(0.5f);
  if (c.outcome >= 0) {
    Game().GameOver(c.outcome == 1);
    Seconds(0.6f);
  }
  const size_t before = analytics->lines.size();
  (ui.*c.first)->Press();
  Seconds(0.1f);
  if (c.second)
    (ui.*c.second)->Press();
  else
    Game().GameOver(c.lateOutcome == 1);
  if (c.nextAfterLateOutcome) {
    Seconds(0.2f);
    ui.nextLevelButton->Press();
  }
  ASSERT_TRUE(RunUntilLevelStarted());
  Seconds(1.0f);
  // Nothing else loads.
  const uint64_t arrived = Game().GetInstanceID();
  Seconds(1.5f);
  EXPECT_EQ(Game().GetInstanceID(), arrived);

  EXPECT_EQ(Levels().CurrentLevel(), c.levelAfter);
  std::vector<std::string> expected;
  if (c.logsRestart) expected.push_back(Restart(3));
  expected.push_back(
      ProgressionEventLine(ProgressionStatus::Start, GameAnalyticsController::ProgressionString(c.levelAfter)));
  EXPECT_EQ(std::vector<std::string>(analytics->lines.begin() + static_cast<long>(before), analytics->lines.end()),
            expected);
  EXPECT_TRUE(Shown(ui.ingamePanel.Get()));
  EXPECT_TRUE(Gone(ui.levelWinPanel.Get()));
  EXPECT_TRUE(Gone(ui.levelLosePanel.Get()));
  EXPECT_FALSE(Fade()->sceneObject->activeSelf());
  for (Ref<Button>* b : {&ui.nextLevelButton, &ui.retryButton, &ui.loseRetryButton, &ui.ingameRestartButton})
    EXPECT_TRUE((*b)->enabled()) << (*b)->sceneObject->name;

  // The loaded level is played as usual: its own outcome shows its card.
  Game().GameOver(false);
  Seconds(0.6f);
  EXPECT_TRUE(Shown(ui.levelLosePanel.Get()));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ChainSequenceTest,
    ::testing::Values(
        ChainSequence{"WinDuringRestart", -1, &UIManager::ingameRestartButton, nullptr, 1, 3, true},
        ChainSequence{"LossDuringRestart", -1, &UIManager::ingameRestartButton, nullptr, 0, 3, true},
        ChainSequence{"RetryAfterNextLevel", 1, &UIManager::nextLevelButton, &UIManager::retryButton, 0, 4, false},
        ChainSequence{"NextLevelAfterRetry", 1, &UIManager::retryButton, &UIManager::nextLevelButton, 0, 3, true},
        ChainSequence{"NextOnALateWinDuringRestart", -1, &UIManager::ingameRestartButton, nullptr, 1, 3, true, true},
        ChainSequence{"RestartAfterLoseRetry", 0, &UIManager::loseRetryButton, &UIManager::ingameRestartButton, 0, 3,
                      false}),
    [](const ::testing::TestParamInfo<ChainSequence>& info) { return std::string(info.param.name); });

// The in-game restart tapped just after the level ended, while its card is
// still coming in: from the tap on no outcome card shows, through the fade
// and the load.
class RestartJustAfterTheOutcome : public UIManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RestartJustAfterTheOutcome, ShowsNoCardOnceTheChainStarted) {
  const bool win = GetParam();
  StartGame();
  UIManager& ui = Ui();
  Seconds(0.5f);
  Game().GameOver(win);
  Seconds(0.1f);
  const uint64_t left = Game().GetInstanceID();
  ui.ingameRestartButton->Press();
  for (int i = 0; i < 120; ++i) {
    for (UIPanel* card : {ui.levelWinPanel.Get(), ui.levelLosePanel.Get()})
      ASSERT_TRUE(Gone(card)) << card->sceneObject->name << " shows " << i << " frames after the tap";
    Frames(1);
  }
  EXPECT_NE(Game().GetInstanceID(), left) << "the level is reloaded";
  EXPECT_TRUE(Shown(ui.ingamePanel.Get()));
  EXPECT_TRUE(Gone(ui.levelWinPanel.Get()));
  EXPECT_TRUE(Gone(ui.levelLosePanel.Get()));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RestartJustAfterTheOutcome, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Win" : "Loss");
                         });

TEST_F(UIManagerTest, TwoFastTapsOnNextLevelAdvanceOnce) {
  StartGame();
  Game().GameOver(true);
  Seconds(0.5f);
  Button* next = Ui().nextLevelButton.Get();
  next->Press();
  next->Press();
  Frames(1);
  next->Press();
  EXPECT_EQ(Levels().CurrentLevel(), 2);
  ASSERT_TRUE(RunUntilLevelStarted());
  EXPECT_EQ(ActiveScene(), 3);
  EXPECT_EQ(Levels().CurrentLevel(), 2);
}

TEST_F(UIManagerTest, TheLevelNumberStopsAtItsLargestValueInsteadOfWrappingAround) {
  UISetup setup;
  setup.startLevel = LevelManager::kMaxLevel;
  StartGame(setup);
  Game().GameOver(true);
  Seconds(0.5f);
  Ui().nextLevelButton->Press();
  EXPECT_EQ(Levels().CurrentLevel(), LevelManager::kMaxLevel);
  EXPECT_NE(FileText(dir / "prefs.json").find("\"currentLevel\": " + std::to_string(LevelManager::kMaxLevel)),
            std::string::npos)
      << FileText(dir / "prefs.json");
  ASSERT_TRUE(RunUntilLevelStarted());
  EXPECT_EQ(ActiveScene(), LevelManager::SceneForLevel(LevelManager::kMaxLevel, 4, 3));
}

// ---- Debug keys --------------------------------------------------------------------

TEST_F(UIManagerTest, SpaceWinsTheLevel) {
  StartGame();
  PressKey(KeyCode::Space);
  EXPECT_TRUE(Game().gameOverInvoked);
  Seconds(0.5f);
  EXPECT_TRUE(Shown(Ui().levelWinPanel.Get()));
}

TEST_F(UIManagerTest, RRestartsThroughTheBootWithFreshManagers) {
  RegisterGame();
  Preferences::SetInt(LevelManager::LevelKey, 3);
  SceneLoader::LoadScene(1);
  ASSERT_TRUE(RunUntilLevelStarted());
  const uint64_t oldUi = Ui().GetInstanceID();
  const uint64_t oldLevels = Levels().GetInstanceID();

  PressKey(KeyCode::R);
  EXPECT_FALSE(Live(UIManager::Instance));
  EXPECT_FALSE(Live(LevelManager::Instance));
  ASSERT_GT(FramesUntil([] { return ActiveScene() == 0; }), 0);

  // The boot brings the managers' scene back, which loads the saved level.
  ASSERT_TRUE(RunUntilLevelStarted());
  EXPECT_EQ(ActiveScene(), 4);
  ASSERT_TRUE(Live(UIManager::Instance));
  EXPECT_NE(Ui().GetInstanceID(), oldUi);
  EXPECT_NE(Levels().GetInstanceID(), oldLevels);
  EXPECT_TRUE(Shown(Ui().ingamePanel.Get()));
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// ---- Tutorial panel and spotlight ------------------------------------------------------

TEST_F(UIManagerTest, TutorialPanelShowsTheMessageAndHides) {
  StartGame();
  UIManager& ui = Ui();
  ui.ShowTutorial("Drive into the bay");
  EXPECT_EQ(ui.tutorialText->text, "Drive into the bay");
  Seconds(0.5f);
  EXPECT_TRUE(Shown(ui.tutorialPanel.Get()));
  ui.HideTutorial();
  Seconds(0.5f);
  EXPECT_TRUE(Gone(ui.tutorialPanel.Get()));
}

class SpotlightTest : public UIManagerTest {
 protected:
  void SetUp() override {
    UIManagerTest::SetUp();
    UISetup setup;
    setup.startLevel = 3;  // no walkthrough moves the spotlight meanwhile
    StartGame(setup);
  }
  static std::vector<Image*> Images() {
    std::vector<Image*> out;
    for (const Ref<Image>& i : Ui().tutorialSpotLightImages) out.push_back(i.Get());
    return out;
  }
  static void ExpectImages(bool active, float alpha) {
    for (Image* i : Images()) {
      EXPECT_EQ(i->sceneObject->activeSelf(), active) << i->sceneObject->name;
      EXPECT_NEAR(i->color.a, alpha, 1e-4f) << i->sceneObject->name;
      EXPECT_EQ(i->color.r + i->color.g + i->color.b, 0) << "black";
    }
  }
};

TEST_F(SpotlightTest, ShowMovesOntoTheRectangleAndFadesInOverHalfASecond) {
  UIRect* focus = Ui().grabButton->sceneObject->GetComponent<UIRect>();
  Ui().ShowSpotlightTutorial(focus);
  EXPECT_EQ(Ui().tutorialSpotLightRt->position(), focus->position());
  ExpectImages(true, 0);
  Seconds(0.25f);
  ExpectImages(true, 0.95f * 0.5f);
  Seconds(0.25f);
  ExpectImages(true, 0.95f);
  EXPECT_FALSE(Tweens::IsTweening(Ui().spotLightTween));
}

TEST_F(SpotlightTest, AShowDuringAHideFinishesTheHideFirstThenFadesInFromZero) {
  Ui().ShowSpotlightTutorial(Ui().dropButton->sceneObject->GetComponent<UIRect>());
  Seconds(0.5f);
  Ui().HideSpotLightTutorial(false, false);
  Seconds(0.25f);
  ExpectImages(true, 0.95f * 0.5f);
  const int hideTween = Ui().spotLightTween;
  Ui().ShowSpotlightTutorial(Vector3(300, 400, 5));
  // The hide's completion has run (alpha 0), and the show has turned the
  // images on again; its fade starts from 0 at the next update.
  EXPECT_FALSE(Tweens::IsTweening(hideTween));
  ExpectImages(true, 0);
  EXPECT_NE(Ui().spotLightTween, hideTween);
  // No follow camera: the world x and y are the screen point.
  EXPECT_EQ(Ui().tutorialSpotLightRt->position(), Vector3(300, 400, 0));
  Seconds(0.5f);
  ExpectImages(true, 0.95f);
}

TEST_F(SpotlightTest, HideKeepsTheImagesWhenAskedAndAnInstantHideEndsInsideTheCall) {
  Ui().ShowSpotlightTutorial(Ui().grabButton->sceneObject->GetComponent<UIRect>());
  Seconds(0.5f);
  Ui().HideSpotLightTutorial(false, true);
  Seconds(0.25f);
  ExpectImages(true, 0.95f * 0.5f);
  Seconds(0.25f);
  ExpectImages(true, 0);

  Ui().ShowSpotlightTutorial(Ui().grabButton->sceneObject->GetComponent<UIRect>());
  Seconds(0.25f);
  Ui().HideSpotLightTutorial(true, false);
  ExpectImages(false, 0);
  Seconds(0.5f);
  ExpectImages(false, 0);
}

TEST_F(SpotlightTest, AWorldPointIsSeenThroughTheFollowCamera) {
  SceneObject* rig = SceneObject::Create("CameraRig");
  rig->transform()->SetPosition({0, 5, -10});
  rig->AddComponent<Camera>();
  auto* follow = rig->AddComponent<CameraController>();
  Frames(1);
  const Vector3 world(1, 0, 2);
  const Vector3 screen = follow->mainCam->WorldToScreenPoint(world);
  Ui().ShowSpotlightTutorial(world);
  const Vector3 at = Ui().tutorialSpotLightRt->position();
  EXPECT_NEAR(at.x, screen.x, 1e-3f);
  EXPECT_NEAR(at.y, screen.y, 1e-3f);
  EXPECT_EQ(at.z, 0);
}

TEST_F(UIManagerTest, FadesOfZeroTimeEndInsideTheCallAndTimedOnesAlwaysStartFromTheirEnd) {
  StartGame();
  UIManager& ui = Ui();
  int called = 0;
  ui.ShowFadePanel(0, [&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(Fade()->sceneObject->activeSelf());
  EXPECT_EQ(Fade()->color.a, 1);
  EXPECT_EQ(Fade()->color.r, 0) << "the colour is kept";
  ui.HideFadePanel(0, [&] { ++called; });
  EXPECT_EQ(called, 2);
  EXPECT_FALSE(Fade()->sceneObject->activeSelf());
  EXPECT_EQ(Fade()->color.a, 0);

  // A timed hide from a clear screen still runs from 1 down to 0.
  ui.HideFadePanel(0.5f, [&] { ++called; });
  Frames(1);
  EXPECT_TRUE(Fade()->sceneObject->activeSelf());
  EXPECT_GT(Fade()->color.a, 0.9f);
  Seconds(0.5f);
  EXPECT_EQ(called, 3);
  EXPECT_FALSE(Fade()->sceneObject->activeSelf());
}

TEST_F(UIManagerTest, MoveToTweensTheAnchoredPosition) {
  StartGame();
  UIRect* rt = Ui().tutorialSpotLightRt.Get();
  Tween t = Ui().moveTo(rt, {120, -40}, 0.5f);
  EXPECT_TRUE(t.IsRunning());
  Seconds(0.55f);
  EXPECT_EQ(rt->anchoredPosition(), Vector2(120, -40));
}

TEST_F(UIManagerTest, TheLevelLabelFollowsTheCurrentLevel) {
  UISetup setup;
  setup.tweak = [](UIManager& ui) {
    Text* label = Label("LevelLabel", ui.ingamePanel->transform);
    label->sceneObject->AddComponent<LevelNumberText>([&](LevelNumberText& l) { l.levelText = label; });
  };
  RegisterGame(setup);
  Preferences::SetInt(LevelManager::LevelKey, 7);
  SceneLoader::LoadScene(1);
  ASSERT_TRUE(RunUntilLevelStarted());
  Text* label = SceneObject::Find("LevelLabel")->GetComponent<Text>();
  EXPECT_EQ(label->text, "Level 7");
  Levels().SetCurrentLevel(8);
  Frames(1);
  EXPECT_EQ(label->text, "Level 8");
}

// ---- The fps button ---------------------------------------------------------------------

TEST_F(UIManagerTest, FpsButtonFlipsTheFollowCamerasAmbientOcclusion) {
  UISetup setup;
  setup.levelExtras = [](int) {
    SceneObject* rig = SceneObject::Create("CameraRig");
    rig->AddComponent<Camera>();
    rig->AddComponent<CameraController>();
    rig->AddComponent<AmbientOcclusion>();
  };
  StartGame(setup);
  AmbientOcclusion* ao = CameraController::Instance->sceneObject->GetComponent<AmbientOcclusion>();
  Ui().fpsButton->Press();
  EXPECT_FALSE(ao->enabled());
  Ui().fpsButton->Press();
  EXPECT_TRUE(ao->enabled());

  // Without the effect, or without a follow camera, nothing happens.
  Object::Destroy(ao);
  Frames(1);
  Ui().fpsButton->Press();
  Object::Destroy(CameraController::Instance->sceneObject);
  Frames(1);
  Ui().fpsButton->Press();
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// ---- Control hand-out and linking ---------------------------------------------------------

TEST_F(UIManagerTest, LinkingTheSameHandlerTwiceCallsItTwice) {
  UISetup setup;
  setup.startLevel = 3;  // no walkthrough: every control is live
  StartGame(setup);
  int wheel = 0, stick = 0;
  auto onWheel = [&](float) { ++wheel; };
  auto onStick = [&](Vector2) { ++stick; };
  Ui().LinkRotatingWheel(onWheel);
  Ui().LinkRotatingWheel(onWheel);
  Ui().GetAndLinkJoystick(onStick);
  Ui().GetAndLinkJoystick(onStick);
  Engine::Get().Frame(0.02f);  // one physics step
  EXPECT_EQ(wheel, 2);
  EXPECT_EQ(stick, 2);
}

TEST_F(UIManagerTest, AfterALevelLoadOnlyTheNewTrucksHandlersRun) {
  UISetup setup;
  setup.levelExtras = [](int) { SceneObject::Create("Truck")->AddComponent<FakeTruck>(); };
  setup.startLevel = 3;  // no walkthrough: every control is live
  StartGame(setup);
  Frames(2);
  ASSERT_GT(Tallies()[1].wheel, 0);
  ASSERT_GT(Tallies()[1].slider1, 0);
  ASSERT_GT(Tallies()[1].slider2, 0);
  ASSERT_GT(Tallies()[1].stick, 0);

  Ui().ingameRestartButton->Press();
  ASSERT_TRUE(RunUntilLevelStarted());
  Frames(2);
  const Tally old = Tallies()[1];
  Frames(10);
  EXPECT_EQ(Tallies()[1].wheel, old.wheel);
  EXPECT_EQ(Tallies()[1].slider1, old.slider1);
  EXPECT_EQ(Tallies()[1].slider2, old.slider2);
  EXPECT_EQ(Tallies()[1].stick, old.stick);
  EXPECT_GT(Tallies()[2].wheel, 0);
  EXPECT_GT(Tallies()[2].slider1, 0);
  EXPECT_GT(Tallies()[2].stick, 0);

  // A grab click: the tap sound once, and the new truck's grab only.
  const int taps = OneShotsOf("mechanical");
  Ui().grabButton->Press();
  EXPECT_EQ(OneShotsOf("mechanical"), taps + 1);
  EXPECT_EQ(Tallies()[1].grabs, 0);
  EXPECT_EQ(Tallies()[2].grabs, 1);
}

TEST_F(UIManagerTest, GrabAndDropStatusSetsClicksTextColourAndPulse) {
  UISetup setup;
  setup.startLevel = 3;  // no walkthrough: every control is live
  StartGame(setup);
  UIManager& ui = Ui();
  struct Case {
    void (UIManager::*set)(bool);
    Ref<Button> UIManager::*button;
    Ref<Text> UIManager::*text;
  };
  for (const Case& c : {Case{&UIManager::SetGrabButtonStatus, &UIManager::grabButton, &UIManager::grabButtonText},
                        Case{&UIManager::SetDropButtonStatus, &UIManager::dropButton, &UIManager::dropButtonText}}) {
    Button* button = (ui.*c.button).Get();
    SCOPED_TRACE(button->sceneObject->name);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    ButtonAnimator* pulse = button->GetComponent<ButtonAnimator>();

    for (int frame = 0; frame < 3; ++frame) (ui.*c.set)(false);  // every frame, the same value
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ((ui.*c.text)->color, ui.disabledButtonColor);
    EXPECT_FALSE(pulse->enabled());
    EXPECT_FALSE(Tweens::IsTweening(button->sceneObject));
    EXPECT_EQ(button->transform->localScale(), Vector3::one());
    button->Press();
    EXPECT_EQ(clicks, 0);

    (ui.*c.set)(true);
    EXPECT_TRUE(button->interactable());
    EXPECT_EQ((ui.*c.text)->color, ui.enabledButtonColor);
    EXPECT_TRUE(pulse->enabled());
    EXPECT_TRUE(Tweens::IsTweening(button->sceneObject));
    button->Press();
    EXPECT_EQ(clicks, 1);
  }
}

TEST_F(UIManagerTest, UnlinkLeavesEveryControlCentredEnabledAndWithoutListeners) {
  StartGame();
  UIManager& ui = Ui();
  // Never linked, but moved off centre and switched off.
  ui.rotatingWheel->currentValue = 0.7f;
  ui.rotatingWheel->SetEnabled(false);
  ui.sliderjoystick1->currentValue = -0.4f;
  ui.sliderjoystick1->SetEnabled(false);
  ui.leftJoystick->currentValue = 0.9f;
  ui.leftJoystick->SetEnabled(false);
  int presses = 0;
  ui.sliderjoystick2->OnMouseDownTouched.Add([&] { ++presses; });
  ui.joystick->OnInputChanged.Add(std::function<void(Vector2)>([](Vector2) {}));
  ui.baseJointSlider->OnValueChanged.Add(std::function<void(float)>([](float) {}));

  ui.UnlinkAllControls();
  for (CustomSlider* s : {ui.sliderjoystick1.Get(), ui.sliderjoystick2.Get(), ui.baseJointSlider.Get()}) {
    EXPECT_EQ(s->currentValue, 0) << s->sceneObject->name;
    EXPECT_TRUE(s->enabled());
    EXPECT_EQ(s->OnValueChanged.Count(), 0);
  }
  EXPECT_EQ(ui.rotatingWheel->currentValue, 0);
  EXPECT_TRUE(ui.rotatingWheel->enabled());
  EXPECT_EQ(ui.rotatingWheel->OnValueChanged.Count(), 0);
  EXPECT_EQ(ui.leftJoystick->currentValue, 0);
  EXPECT_TRUE(ui.leftJoystick->enabled());
  EXPECT_EQ(ui.joystick->OnInputChanged.Count(), 0);
  // Press callbacks stay: the walkthroughs own them.
  EXPECT_EQ(ui.sliderjoystick2->OnMouseDownTouched.Count(), 1);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(UIManagerTest, HandedOutSlidersAndToggleButtonsLiveUnderTheContainer) {
  UISetup setup;
  setup.startLevel = 3;  // no walkthrough: every control is live
  StartGame(setup);
  UIManager& ui = Ui();
  float last = 99;
  ui.GetAndLinkSlider([&](float v) { last = v; });
  Button* toggle = ui.GetToggleButton();
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->transform->parent(), ui.slidersContainer->transform);
  std::vector<CustomSlider*> sliders = ui.slidersContainer->sceneObject->GetComponentsInChildren<CustomSlider>();
  ASSERT_EQ(sliders.size(), 1u);
  // The slider's first frame clears what was linked before it; the link
  // made at hand-out still arrives.
  Frames(2);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(sliders[0]->OnValueChanged.Count(), 1);

  // A template without a slider on its root: one error line, nothing left.
  ui.slidersPrefab = "NotASlider";
  EXPECT_EQ(ui.GetSlider(), nullptr);
  Frames(1);
  EXPECT_EQ(ui.slidersContainer->transform->childCount(), 2);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{
                              "UIManager on 'UICanvas': slidersPrefab 'NotASlider' has no CustomSlider on its root"});
}

}  // namespace
