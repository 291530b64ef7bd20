/*
 * Builds a small game in code and drives it frame by frame for tests. RegisterGame stores scene
 * builders and templates, StartGame writes the starting level and loads the managers' scene, and
 * RunUntilLevelStarted steps the engine until a new game manager is running. BuildCanvas makes the
 * whole UI inside the UI manager's setup callback, so its fields are filled before it wakes.
 * Trucks added to a level count handler calls in a static table, which SetUp clears together with
 * the other process-wide state. Scenes have to be registered and preferences written before the
 * managers' scene loads.
 */
#pragma once
// A small game around the UI manager: scene 0 a boot, scene 1 the managers
// (level manager, sound-effect player, and a canvas with the UI manager,
// its panels, overlays and controls), scenes 2 ... totalLevels + 1 a game
// manager each plus whatever a test adds. Every test runs in its own data
// folder with a recording analytics SDK and a recording vibrator, at 1/60 s
// frames on a 1080 x 1920 screen (one canvas unit per pixel).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/controls/CustomJoystick.h"
#include "game/controls/CustomSlider.h"
#include "game/controls/Joystick.h"
#include "game/controls/SteeringWheel.h"
#include "game/flow/AudioManager.h"
#include "game/flow/GameAnalyticsController.h"
#include "game/flow/GameInit.h"
#include "game/flow/GameManager.h"
#include "game/flow/HapticFeedback.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/tutorial/ScriptedTutorials.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPanel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Core.h"
#include "platform/input/InputModule.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/MainThreadDispatcher.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

// Seconds() converts with a factor of 60, so the two must change together.
inline constexpr float kStep = 1.f / 60.f;

// HapticFeedback owns the instance; the fixture only keeps a pointer to read the count.
class PulseCounter : public IVibrator {
 public:
  void Vibrate(UIFeedbackType) override { ++pulses; }
  int pulses = 0;
};

// Calls made to the handlers of each truck, by the truck's serial number;
// kept outside the trucks, which die with their level.
struct Tally {
  // The first four count value callbacks, which arrive without any press; grabs counts clicks.
  int wheel = 0, slider1 = 0, slider2 = 0, stick = 0, grabs = 0;
};
// Looking up a serial that has no entry yet creates one with all counts at zero, so a test may
// read a truck that was never called.
inline std::map<int, Tally>& Tallies() {
  static std::map<int, Tally> t;
  return t;
}

// Links itself to the controls the way each level's truck and car do, and
// takes its grab action off the button when its level goes.
class FakeTruck : public Component {
 public:
  // SetUp sets this back to 0, so the first truck of a test has serial 1 and the one built by the
  // next level load has serial 2.
  static int count;
  int serial = 0;

  void OnCreate() override { serial = ++count; }
  // Both sliders and the grab button are used without a check, so a setup that adds trucks has to
  // leave them set. Without a live UI manager the truck stays unlinked and its tallies stay at
  // zero.
  void OnFirstFrame() override {
    UIManager* ui = Live(UIManager::Instance);
    if (!ui) return;
    ui->LinkRotatingWheel(this, &FakeTruck::OnWheel);
    ui->sliderjoystick1->OnValueChanged.Add(this, &FakeTruck::OnSlider1);
    ui->sliderjoystick2->OnValueChanged.Add(this, &FakeTruck::OnSlider2);
    ui->GetAndLinkJoystick(this, &FakeTruck::OnStick);
    ui->grabButton->onClick.AddListener(this, &FakeTruck::PickUp);
  }
  // Only the grab listener is removed here. The wheel, slider and stick links are left for the UI
  // manager to drop when it unlinks the controls before a level load; the tests rely on that to
  // see the old truck's counts stand still.
  void OnDestroyed() override {
    if (UIManager* ui = Live(UIManager::Instance))
      if (Button* grab = ui->grabButton.Get()) grab->onClick.RemoveListener(this, &FakeTruck::PickUp);
  }
  void OnWheel(float) { ++Tallies()[serial].wheel; }
  void OnSlider1(float) { ++Tallies()[serial].slider1; }
  void OnSlider2(float) { ++Tallies()[serial].slider2; }
  void OnStick(Vector2) { ++Tallies()[serial].stick; }
  void PickUp() { ++Tallies()[serial].grabs; }
};
inline int FakeTruck::count = 0;

// The scene builders keep their own copy, so changing a setup after RegisterGame has no effect.
// Whatever its callbacks capture by reference must live as long as scenes can still be loaded.
struct UISetup {
  int totalLevels = 4;
  int loopFromLevel = 3;
  // The stored level the run starts on (0 leaves it unset: level 1, whose
  // walkthrough hides the crane controls).
  int startLevel = 0;
  // Changes to the UI manager's settings before it wakes (unset fields).
  std::function<void(UIManager&)> tweak;
  // The same for the walkthroughs beside it.
  std::function<void(ScriptedTutorials&)> tweakTutorials;
  // Extra objects for a level scene, built after its game manager.
  std::function<void(int level)> levelExtras;
};

// The map entry starts as null and is filled on first use, so each name gets one clip per process,
// shared by later tests even after Engine::Reset.
inline AudioClip* UiTestClip(const std::string& name) {
  static std::map<std::string, AudioClip*> clips;
  auto& clip = clips[name];
  if (!clip) clip = AudioClip::Create(name, std::vector<float>(441, 0.1f));
  return clip;
}

class UIManagerTest : public ::testing::Test {
 protected:
  // Preferences are closed before the data path moves, so what a test stores ends up in prefs.json
  // of its own folder and not in the previous one.
  void SetUp() override {
    Engine::Reset();
    Preferences::Close();
    MainThreadDispatcher::Clear();
    // The last value is the refresh rate. One test raises it to 90 before the game starts, so it
    // is set again for each test.
    Screen::Set(1080, 1920, 160, 60);
    std::string pattern = (std::filesystem::temp_directory_path() / "cranetruck-ui-XXXXXX").string();
    // mkdtemp replaces the six X characters in place and therefore needs the string's writable
    // buffer. On failure the assertion leaves SetUp early, with analytics and vibrator still null.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Application::SetPersistentDataPath(dir.string());
    // The SDK takes ownership; the pointer is good until Shutdown in TearDown.
    analytics = &AnalyticsSdk::Install(std::make_unique<RecordingAnalyticsSdk>());
    GameAnalyticsController::ResetForNewRun();
    auto v = std::make_unique<PulseCounter>();
    // The pointer has to be taken before the move, which leaves v empty.
    vibrator = v.get();
    HapticFeedback::vibrator = std::move(v);
    Tallies().clear();
    FakeTruck::count = 0;
  }

  // The engine is reset first, while the vibrator and the analytics SDK still exist, and
  // preferences are closed before their folder is deleted.
  void TearDown() override {
    Engine::Reset();
    Preferences::Close();
    MainThreadDispatcher::Clear();
    HapticFeedback::vibrator.reset();
    AnalyticsSdk::Shutdown();
    GameAnalyticsController::ResetForNewRun();
    Application::SetPersistentDataPath("");
    Screen::Set(1080, 1920, 160, 60);
    std::error_code ec;
    // With an error code remove_all does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::filesystem::remove_all(dir, ec);
  }

  // ---- The game -------------------------------------------------------------

  void RegisterGame(const UISetup& setup = {}) {
    SceneLoader::RegisterScene(0, "Boot", [] { SceneObject::Create("GameInit")->AddComponent<GameInit>(); });
    // The setup is captured by copy because this builder runs later, and again on each load of the
    // scene. The callbacks inside can capture locals by reference because AddComponent runs them
    // before it returns.
    SceneLoader::RegisterScene(1, "Managers", [setup] {
      SceneObject::Create("LevelManager")->AddComponent<LevelManager>([&](LevelManager& lm) {
        lm.totalLevels = setup.totalLevels;
        lm.loopFromLevel = setup.loopFromLevel;
      });
      SceneObject* audio = SceneObject::Create("AudioManager");
      AudioSource* source = SceneObject::Create("Sfx", audio->transform())->AddComponent<AudioSource>();
      audio->AddComponent<AudioManager>([&](AudioManager& am) {
        am.sfxSources = {source};
        // Distinct clip names let OneShotsOf tell the sounds apart, for example a chain button's
        // "tap" from the grab button's "mechanical".
        am.buttonTapAudio.clip = UiTestClip("tap");
        am.mechanicalTapAudio.clip = UiTestClip("mechanical");
        am.joystickTapAudio.clip = UiTestClip("lever");
        am.rotationWheelTapAudio.clip = UiTestClip("wheel");
        am.winAudio.clip = UiTestClip("win");
      });
      BuildCanvas(setup);
    });
    // Indices 0 and 1 are taken, so level 3 is scene 4. The level is captured by value, since the
    // loop variable is gone when the builder runs.
    for (int level = 1; level <= setup.totalLevels; ++level)
      SceneLoader::RegisterScene(level + 1, "Level " + std::to_string(level), [setup, level] {
        // The walkthroughs of the game's first two levels.
        SceneObject::Create("GameManager")->AddComponent<GameManager>([level](GameManager& gm) {
          gm.walkthrough = level == 1   ? GameManager::Walkthrough::Drive
                           : level == 2 ? GameManager::Walkthrough::Crane
                                        : GameManager::Walkthrough::None;
        });
        // Runs on each load, a restart of the same level included, and receives the level number,
        // not the scene index.
        if (setup.levelExtras) setup.levelExtras(level);
      });
    Templates::Register("TestSlider", [](Transform* parent) { return Slider("HandedOutSlider", parent)->sceneObject; });
    Templates::Register("TestToggle", [](Transform* parent) {
      SceneObject* go = Element("HandedOutToggle", parent)->sceneObject;
      go->AddComponent<Image>();
      go->AddComponent<Button>();
      return go;
    });
    // Has no CustomSlider on its root, which drives GetSlider into its error path: a null result
    // and one logged line.
    Templates::Register("NotASlider", [](Transform* parent) { return Element("Plain", parent)->sceneObject; });
  }

  // Loads the managers' scene and runs until the first level's game manager
  // has started.
  void StartGame(const UISetup& setup = {}) {
    RegisterGame(setup);
    // Must come before the load, because the first level is chosen from the stored value. Tests
    // that store something else call RegisterGame, write it and load scene 1 themselves.
    if (setup.startLevel > 0) Preferences::SetInt(LevelManager::LevelKey, setup.startLevel);
    SceneLoader::LoadScene(1);
    // A failed assertion returns from StartGame only; the calling test still runs on.
    ASSERT_TRUE(RunUntilLevelStarted());
  }

  // Runs until a game manager other than the current one has started.
  bool RunUntilLevelStarted(int maxFrames = 300) {
    const GameManager* current = Live(GameManager::Instance);
    // Managers are told apart by id, and the old pointer is not touched once frames run, as its
    // object may be gone by then. With no current manager the id is 0, so the first live one
    // counts as new.
    const uint64_t before = current ? current->GetInstanceID() : 0;
    for (int i = 0; i < maxFrames; ++i) {
      Frames(1);
      GameManager* gm = Live(GameManager::Instance);
      // Waiting for started() as well means the manager has begun its work, not merely been
      // created. With the default limit the wait ends after 300 frames, or 5 s.
      if (gm && gm->GetInstanceID() != before && gm->started()) return true;
    }
    return false;
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(kStep);
  }
  // Adding a half rounds to the nearest frame: 0.25 s gives 15.5, cut to 15. Plain truncation
  // could lose a frame when the product falls just under a whole number.
  static void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
  // Returns how many frames ran, or -1 when the limit is reached. The condition is tested after
  // each frame, so one that already holds still costs a frame and gives 1.
  template <class Pred>
  static int FramesUntil(Pred done, int limit = 600) {
    for (int i = 1; i <= limit; ++i) {
      Frames(1);
      if (done()) return i;
    }
    return -1;
  }

  static void PressKey(KeyCode key) {
    InputModule::Get().QueueKey(key, true);
    Frames(1);
    // The release is only queued; it is handled in the next frame the test runs.
    InputModule::Get().QueueKey(key, false);
  }

  // These accessors need a live instance and look it up at each call. The UI manager survives a
  // level load, so a reference to it can be kept, while Game() returns a different object
  // afterwards.
  static UIManager& Ui() { return *UIManager::Instance.Get(); }
  static ScriptedTutorials& Walkthroughs() { return *ScriptedTutorials::Instance.Get(); }
  static LevelManager& Levels() { return *LevelManager::Instance.Get(); }
  static GameManager& Game() { return *GameManager::Instance.Get(); }
  static int ActiveScene() { return SceneLoader::ActiveScene().buildIndex; }

  // Whether the panel has arrived: open, active and filling the screen.
  static bool Shown(const UIPanel* p) {
    const UIRect* rt = p->rt.Get();
    // The anchors are compared exactly, so a slide has to end on precisely 0 and 1. A panel still
    // sliding in is already open but tweening, and does not count.
    return p->isOpen && p->sceneObject->activeSelf() && rt->anchorMin().x == 0 && rt->anchorMin().y == 0 &&
           rt->anchorMax().x == 1 && rt->anchorMax().y == 1 && !Tweens::IsTweening(p->sceneObject);
  }
  // A panel that is sliding out is closed but still active, so for that time it is neither Shown
  // nor Gone.
  static bool Gone(const UIPanel* p) { return !p->isOpen && !p->sceneObject->activeSelf(); }

  int OneShotsOf(const std::string& clip) {
    RecordingAudioBackend* r = Engine::Get().Module<AudioModule>().Recording();
    if (!r) return 0;
    int n = 0;
    // Each comparison adds 0 or 1. The count runs over all recorded starts, so tests compare it
    // before and after a press.
    for (const AudioRecord& rec : r->Starts()) n += rec.kind == AudioRecord::Kind::OneShot && rec.clip == clip;
    return n;
  }
  int AnalyticsCount(const std::string& line) const {
    int n = 0;
    for (const std::string& l : analytics->lines) n += l == line;
    return n;
  }

  // ---- The canvas -----------------------------------------------------------

  static UIRect* Element(const std::string& name, Transform* parent) {
    auto* rt = SceneObject::Create(name, parent)->AddComponent<UIRect>();
    // Anchors on opposite corners with no size delta make the element fill its parent, which is
    // also the state Shown looks for in a panel.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return rt;
  }
  // A rectangle centred at (cx, cy) from the parent's lower-left corner.
  static UIRect* Box(const std::string& name, Transform* parent, float cx, float cy, float w, float h) {
    auto* rt = SceneObject::Create(name, parent)->AddComponent<UIRect>();
    // With both anchors on one corner the size delta is the size itself. A 200 x 180 button at
    // (150, 1800) covers x 50 to 250 and y 1710 to 1890.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition({cx, cy});
    rt->SetSizeDelta({w, h});
    return rt;
  }
  static UIPanel* Panel(const std::string& name, Transform* parent) {
    return Element(name, parent)->sceneObject->AddComponent<UIPanel>([](UIPanel& p) {
      p.showMovementDirection = {UIPanel::Direction::Up, UIPanel::Direction::Down};
      p.hideDirection = UIPanel::Direction::Up;
      // 15 frames. Tests that wait 0.5 s see the slide finished, while a tap 0.1 s after the first
      // lands at frame 6, in the middle of it.
      p.transitionTime = 0.25f;
    });
  }
  static Button* MakeButton(const std::string& name, Transform* parent, float cx, float cy) {
    UIRect* rt = Box(name, parent, cx, cy, 200, 180);
    rt->sceneObject->AddComponent<Image>();
    return rt->sceneObject->AddComponent<Button>();
  }
  static Text* Label(const std::string& name, Transform* parent) {
    // A label fills its button, so as a raycast target it could take the press meant for the
    // button.
    return Element(name, parent)->sceneObject->AddComponent<Text>([](Text& t) { t.raycastTarget = false; });
  }
  static CustomSlider* Slider(const std::string& name, Transform* parent, float cx = 0, float cy = 0) {
    UIRect* track = Box(name, parent, cx, cy, 160, 500);
    Image* trackImage = track->sceneObject->AddComponent<Image>();
    UIRect* handle = Box(name + "Handle", track->transform, 0, 0, 0, 100);
    Image* handleImage = handle->sceneObject->AddComponent<Image>();
    return track->sceneObject->AddComponent<CustomSlider>([&](CustomSlider& s) {
      s.handle = handle;
      s.visualHandle = handle->transform;
      s.sliderImage = trackImage;
      s.buttonImage = handleImage;
      s.slider = track;
      s.minValue = -1;
      s.maxValue = 1;
      // The middle of the range, and the value UnlinkAllControls brings a slider back to.
      s.currentValue = 0;
    });
  }

  static void BuildCanvas(const UISetup& setup) {
    SceneObject* root = SceneObject::Create("UICanvas");
    Canvas* canvas = root->AddComponent<Canvas>();
    SceneObject::Create("PointerRouter", root->transform())->AddComponent<PointerRouter>();
    // Set in the UI manager's callback and read in the walkthroughs' callback, so the two
    // components must be added in this order.
    UIRect* hand = nullptr;
    root->AddComponent<UIManager>([&](UIManager& ui) {
      Transform* t = root->transform();
      ui.uiCanvas = canvas;

      UIPanel* ingame = Panel("IngamePanel", t);
      ui.ingamePanel = ingame;
      ui.fpsButton = MakeButton("FpsButton", ingame->transform, 150, 1800);
      ui.targetFrameRateText = Label("TargetFrameRate", ui.fpsButton->transform);
      ui.ingameRestartButton = MakeButton("RestartButton", ingame->transform, 930, 1800);
      // The joystick below hangs on the in-game panel itself, so switching this container off
      // leaves it in place.
      ui.controlsContainer = Element("Controls", ingame->transform)->sceneObject;
      Transform* c = ui.controlsContainer->transform();
      ui.slidersContainer = Element("HandedOut", c);
      // Template names, not objects: they resolve only because RegisterGame registers them.
      ui.slidersPrefab = "TestSlider";
      ui.toggleButtonPrefab = "TestToggle";

      UIRect* area = Box("Wheel", c, 250, 300, 400, 400);
      area->sceneObject->AddComponent<Image>();
      UIRect* rim = Box("WheelImage", area->transform, 0, 0, 300, 300);
      ui.rotatingWheel = area->sceneObject->AddComponent<SteeringWheel>([&](SteeringWheel& w) {
        w.touchArea = area;
        w.visualImageRT = rim;
        w.minValue = -1;
        w.maxValue = 1;
        w.currentValue = 0;
        w.leftRotationAngle = 90;
        w.rightRotationAngle = -90;
      });
      // At 160 wide, this slider spans x 710 to 870 and the next one 900 to 1060, so a pointer
      // meets only one of them.
      ui.sliderjoystick2 = Slider("BoomSlider", c, 790, 320);
      ui.sliderjoystick1 = Slider("ReachSlider", c, 980, 320);
      ui.baseJointSlider = Slider("BaseSlider", c, 790, 1000);
      UIRect* lever = Box("Lever", c, 540, 1000, 240, 240);
      lever->sceneObject->AddComponent<Image>();
      ui.leftJoystick = lever->sceneObject->AddComponent<CustomJoystick>([&](CustomJoystick& j) {
        // The lever has no separate handle; one rectangle is both track and handle.
        j.visualHandle = lever->transform;
        j.slider = lever;
        j.minValue = -1;
        j.maxValue = 1;
      });
      // The loop fills the fields through their addresses, and the address also picks the name and
      // height. At 180 tall, the buttons span y 510 to 690 and 290 to 470.
      for (Ref<Button>* b : {&ui.grabButton, &ui.dropButton}) {
        *b = MakeButton(b == &ui.grabButton ? "GrabButton" : "DropButton", c, 580, b == &ui.grabButton ? 600 : 380);
        (*b)->sceneObject->AddComponent<ButtonAnimator>();
        // The UI manager's text field is not set here; it finds this caption itself as the text
        // below the button.
        Label("Caption", (*b)->transform);
      }
      ui.enabledButtonColor = Color::white();
      ui.disabledButtonColor = Color(0.3f, 0.3f, 0.3f, 1);

      UIRect* stick = Box("Joystick", ingame->transform, 270, 830, 300, 300);
      // (150, 150) is the middle of the 300 x 300 parent, so the disc covers the stick exactly and
      // the thumb rests at its centre.
      UIRect* disc = Box("JoystickBackground", stick->transform, 150, 150, 300, 300);
      disc->sceneObject->AddComponent<Image>();
      UIRect* thumb = Box("JoystickHandle", disc->transform, 150, 150, 120, 120);
      // The walkthroughs' pointing hand, hidden until they show it.
      hand = Box("JoystickTutorialHand", disc->transform, 200, 100, 150, 200);
      hand->sceneObject->SetActive(false);
      ui.joystick = stick->sceneObject->AddComponent<FixedJoystick>([&](FixedJoystick& j) {
        j.background = disc;
        j.handle = thumb;
      });

      UIPanel* win = Panel("WinPanel", t);
      ui.levelWinPanel = win;
      ui.nextLevelButton = MakeButton("NextLevelButton", win->transform, 540, 900);
      ui.retryButton = MakeButton("RetryButton", win->transform, 540, 650);
      UIPanel* lose = Panel("LosePanel", t);
      ui.levelLosePanel = lose;
      // A separate button from the win panel's retry, because only a retry after a win logs a
      // restart event.
      ui.loseRetryButton = MakeButton("LoseRetryButton", lose->transform, 540, 650);
      UIPanel* tutorial = Panel("TutorialPanel", t);
      ui.tutorialPanel = tutorial;
      ui.tutorialText = Label("TutorialText", tutorial->transform);

      // Starts at the centre of the screen; showing the spotlight moves this rectangle onto its
      // target, and both images follow as children.
      UIRect* spot = Box("Spotlight", t, 540, 960, 400, 400);
      ui.tutorialSpotLightRt = spot;
      for (const char* name : {"SpotHole", "SpotCover"}) {
        // White in the scene: the fades make them black.
        ui.tutorialSpotLightImages.push_back(
            Element(name, spot->transform)->sceneObject->AddComponent<Image>([](Image& i) {
              // The images lie over the control being pointed at and must let presses through.
              i.raycastTarget = false;
            }));
      }
      // Starts opaque, so the first level is visible only if the UI manager clears it at start-up.
      ui.blackFadeImage =
          Element("BlackFade", t)->sceneObject->AddComponent<Image>([](Image& i) { i.color = Color(0, 0, 0, 1); });
      // Runs last so that a test can replace or null any field set above, and still before the
      // manager wakes and reports missing buttons.
      if (setup.tweak) setup.tweak(ui);
    });
    root->AddComponent<ScriptedTutorials>([&](ScriptedTutorials& w) {
      w.joystickTutorialHand = hand;
      if (setup.tweakTutorials) setup.tweakTutorials(w);
    });
  }

  std::filesystem::path dir;
  // Exists from the fixture's construction, before SetUp, so errors logged while the game starts
  // are captured too.
  LogCapture log;
  RecordingAnalyticsSdk* analytics = nullptr;
  PulseCounter* vibrator = nullptr;
};
