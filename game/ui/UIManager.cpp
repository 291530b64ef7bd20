#include "game/ui/UIManager.h"

#include <algorithm>
#include <string>

#include "game/flow/AudioManager.h"
#include "game/flow/GameAnalyticsController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/ui/UIPanel.h"
#include "game/vehicle/CameraController.h"
#include "platform/core/Application.h"
#include "platform/core/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/render/AmbientOcclusion.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTweens.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

Ref<UIManager> UIManager::Instance;
Vector2 UIManager::screen;

namespace {
constexpr const char* kVibrationKey = "Vibration";
constexpr float kFadeTime = 0.3f;
constexpr float kSpotlightFadeTime = 0.5f;
}  // namespace

void UIManager::OnCreate() {
  if (Live(Instance) && Instance.Get() != this) {
    // A second copy of the managers' scene: the first one stays.
    Object::Destroy(sceneObject);
    return;
  }
  Instance = this;
  // The level scenes' drivers link to our controls through this.
  SetCurrent(this);
  Object::KeepAcrossLoads(sceneObject);
}

void UIManager::OnFirstFrame() {
  // Stays for the whole run, so it runs after every level load, before the
  // one-shot OnLevelLoaded that LoadLevel adds (the walkthroughs add theirs
  // in between, as they start after this manager).
  if (LevelManager* lm = RequireLevelManager()) lm->OnLevelLoaded.Add(this, &UIManager::SubscribeToGameManagerEvents);
  Initialise();
}

void UIManager::OnDestroyed() {
  // Only the debug restart destroys a live manager; leave nothing pointing
  // at it from the objects that outlive this frame.
  if (Instance.Get() != this) return;
  if (LevelManager* lm = Live(LevelManager::Instance)) {
    lm->OnLevelLoaded.Remove(this, &UIManager::SubscribeToGameManagerEvents);
    lm->OnLevelLoaded.Remove(this, &UIManager::OnLevelLoaded);
  }
  if (GameManager* gm = Live(GameManager::Instance))
    gm->OnLevelComplete.Remove(this, &UIManager::OnLevelCompleteHandler);
}

void UIManager::MeasureScreen() {
  if (Canvas* canvas = Require(uiCanvas, "uiCanvas")) {
    const Rect r = canvas->uiRect()->rect();
    screen = Vector2(r.width, r.height);
  }
}

void UIManager::Initialise() {
  MeasureScreen();

  // Writes both back, so "Vibration" exists from the first run on.
  if (Live(LevelManager::Instance)) SetCoins(Coins());
  SetVibration(Vibration());

  Application::SetTargetFrameRate(Screen::refreshRate());
  if (Text* label = targetFrameRateText.Get()) label->SetText(std::to_string(Application::targetFrameRate()));

  Button* grab = Require(grabButton, "grabButton");
  Button* drop = Require(dropButton, "dropButton");
  if (grab) {
    grabButtonText = grab->sceneObject->GetComponentInChildren<Text>(true);
    if (!grabButtonText) ErrorOnce("grabButton has no text label in its children");
  }
  if (drop) {
    dropButtonText = drop->sceneObject->GetComponentInChildren<Text>(true);
    if (!dropButtonText) ErrorOnce("dropButton has no text label in its children");
  }
  auto mechanicalTap = [] {
    if (AudioManager* audio = AudioManager::Require("UIManager grab/drop button")) audio->mechanicalTapAudio.Play();
  };
  if (grab) grab->onClick.AddListener(mechanicalTap);
  if (drop) drop->onClick.AddListener(mechanicalTap);

  if (Button* b = nextLevelButton.Get()) b->onClick.AddListener(this, &UIManager::OnNextLevelClicked);
  if (Button* b = ingameRestartButton.Get()) b->onClick.AddListener(this, &UIManager::OnIngameRestartClicked);
  if (Button* b = retryButton.Get()) b->onClick.AddListener(this, &UIManager::OnRetryClicked);
  if (Button* fps = Require(fpsButton, "fpsButton")) fps->onClick.AddListener(this, &UIManager::OnFpsClicked);
  if (Button* b = loseRetryButton.Get()) b->onClick.AddListener(this, &UIManager::OnLoseRetryClicked);

  HideFadePanel(0);
  if (UIPanel* p = levelWinPanel.Get()) p->TogglePanel(0, false);
  if (UIPanel* p = levelLosePanel.Get()) p->TogglePanel(0, false);
  if (UIPanel* p = tutorialPanel.Get()) p->TogglePanel(0, false);
  HideSpotLightTutorial(true, false);
}

// --- Stored values -----------------------------------------------------------

int UIManager::Coins() const {
  LevelManager* lm = RequireLevelManager();
  return lm ? lm->Coins() : 0;
}

void UIManager::SetCoins(int value) {
  if (LevelManager* lm = RequireLevelManager()) lm->SetCoins(value);
}

bool UIManager::Vibration() const { return Preferences::GetInt(kVibrationKey, 1) == 1; }

void UIManager::SetVibration(bool value) { Preferences::SetInt(kVibrationKey, value ? 1 : 0); }

// --- Level flow -------------------------------------------------------------

void UIManager::SubscribeToGameManagerEvents() {
  // Whatever loaded the level, no win or lose card stays over it.
  for (const Ref<UIPanel>* card : {&levelWinPanel, &levelLosePanel})
    if (UIPanel* p = card->Get(); p && p->isOpen) p->TogglePanel(0, false);
  if (GameManager* gm = Live(GameManager::Instance)) gm->OnLevelComplete.Add(this, &UIManager::OnLevelCompleteHandler);
}

void UIManager::OnLevelCompleteHandler(bool win) {
  // A level being left has no outcome any more.
  if (chainRunning_) return;
  // The outcome panel moves together with the in-game panel, not after it.
  if (UIPanel* p = Require(ingamePanel, "ingamePanel")) p->TogglePanel(p->transitionTime, false);
  HideSpotLightTutorial(true, false);
  if (UIPanel* p = win ? Require(levelWinPanel, "levelWinPanel") : Require(levelLosePanel, "levelLosePanel"))
    p->TogglePanel(p->transitionTime, true);
}

void UIManager::PlayTapAndPulse() {
  if (AudioManager* audio = AudioManager::Require("UIManager button")) audio->buttonTapAudio.Play();
  if (GameManager* gm = Live(GameManager::Instance))
    gm->Vibrate();
  else
    ErrorOnce("no live GameManager.Instance; the button gives no pulse");
}

// Panel out, then the fade to black, then the load. The button stays
// switched off from the click until the chain reaches LoadLevel, so a chain
// cannot start twice.
void UIManager::LeaveThrough(UIPanel* panel, Button* button, const char* panelField) {
  Ref<Button> chainButton(button);
  auto fadeAndLoad = [this, chainButton] {
    ShowFadePanel(kFadeTime, [this, chainButton] {
      if (Button* b = chainButton.Get()) b->SetEnabled(true);
      LoadLevel();
    });
  };
  if (!panel) {
    ReportMissing(panelField);
    fadeAndLoad();
    return;
  }
  panel->TogglePanel(panel->transitionTime, false, fadeAndLoad);
}

bool UIManager::StartChain(UIPanel* leaving) {
  // One chain at a time: a second tap (on any chain button) before the next
  // level is in would load it twice.
  if (chainRunning_) return false;
  chainRunning_ = true;
  // An outcome card still coming in (the restart tapped just after a win or a
  // loss) goes at once: no card shows once a chain is under way, only the
  // one the chain leaves through slides out.
  for (const Ref<UIPanel>* card : {&levelWinPanel, &levelLosePanel})
    if (UIPanel* p = card->Get(); p && p != leaving && p->isOpen) p->TogglePanel(0, false);
  // The level being left can no longer be won or lost: a late outcome would
  // count it (analytics, sound) and put its card over the reloaded level.
  if (GameManager* gm = Live(GameManager::Instance)) gm->gameOverInvoked = true;
  return true;
}

void UIManager::OnNextLevelClicked() {
  if (!StartChain(levelWinPanel.Get())) return;
  PlayTapAndPulse();
  Button* button = nextLevelButton.Get();
  if (button) button->SetEnabled(false);
  // Saved before the panel slides out.
  if (LevelManager* lm = RequireLevelManager()) lm->SetCurrentLevel(LevelManager::LevelAfter(lm->CurrentLevel()));
  LeaveThrough(levelWinPanel.Get(), button, "levelWinPanel");
}

void UIManager::OnIngameRestartClicked() {
  if (!StartChain(ingamePanel.Get())) return;
  PlayTapAndPulse();
  if (LevelManager* lm = RequireLevelManager())
    GameAnalyticsController::LevelBasedProgressionRelated::LogLevelRestartEvent(lm->CurrentLevel());
  Button* button = ingameRestartButton.Get();
  if (button) button->SetEnabled(false);
  HideTutorial();
  LeaveThrough(ingamePanel.Get(), button, "ingamePanel");
}

bool UIManager::PlaySelectedLevel(int level) {
  if (chainRunning_) return false;
  LevelManager* lm = RequireLevelManager();
  if (!lm || !lm->SelectLevel(level)) return false;
  if (!StartChain(ingamePanel.Get())) return false;
  PlayTapAndPulse();
  HideTutorial();
  LeaveThrough(ingamePanel.Get(), nullptr, "ingamePanel");
  return true;
}

void UIManager::OnRetryClicked() {
  if (!StartChain(levelWinPanel.Get())) return;
  PlayTapAndPulse();
  if (LevelManager* lm = RequireLevelManager()) {
    GameAnalyticsController::LevelBasedProgressionRelated::LogLevelRestartEvent(lm->CurrentLevel());
    // The won level is played again: it is the one saved now (the win had
    // saved the next), as a level picked in the level select is.
    lm->SetCurrentLevel(lm->CurrentLevel());
  }
  Button* button = retryButton.Get();
  if (button) button->SetEnabled(false);
  LeaveThrough(levelWinPanel.Get(), button, "levelWinPanel");
}

void UIManager::OnLoseRetryClicked() {
  if (!StartChain(levelLosePanel.Get())) return;
  PlayTapAndPulse();
  Button* button = loseRetryButton.Get();
  if (button) button->SetEnabled(false);
  LeaveThrough(levelLosePanel.Get(), button, "levelLosePanel");
}

void UIManager::OnFpsClicked() {
  CameraController* cc = Live(CameraController::Instance);
  if (!cc) return;
  if (AmbientOcclusion* ao = cc->sceneObject->GetComponent<AmbientOcclusion>()) ao->SetEnabled(!ao->enabled());
}

void UIManager::LoadLevel() {
  // A walkthrough left unfinished must not go on over the level load.
  OnLeavingLevel.Invoke();
  UnlinkAllControls();
  LevelManager* lm = RequireLevelManager();
  if (!lm) return;
  // After the two permanent listeners, so it runs last.
  lm->OnLevelLoaded.Add(this, &UIManager::OnLevelLoaded);
  lm->LoadCurrentLevel();
}

void UIManager::OnLevelLoaded() {
  chainRunning_ = false;
  if (LevelManager* lm = Live(LevelManager::Instance)) lm->OnLevelLoaded.Remove(this, &UIManager::OnLevelLoaded);
  HideFadePanel(kFadeTime);
  if (UIPanel* p = Require(ingamePanel, "ingamePanel")) p->TogglePanel(p->transitionTime, true);
}

// --- Fade image ---------------------------------------------------------------

void UIManager::SetFadeImageOpacity(float val) {
  Image* image = Require(blackFadeImage, "blackFadeImage");
  if (!image) return;
  image->color.a = val;
  image->sceneObject->SetActive(val != 0);
}

void UIManager::ShowFadePanel(float transitionTime, std::function<void()> callback) {
  Image* image = Require(blackFadeImage, "blackFadeImage");
  if (image) image->sceneObject->SetActive(true);
  if (transitionTime == 0) {
    SetFadeImageOpacity(1);
    if (callback) callback();
    return;
  }
  // Always from 0, whatever the alpha is now.
  Tween t = Tweens::Value(sceneObject, 0, 1, transitionTime).setOnUpdate([this](float v) { SetFadeImageOpacity(v); });
  if (callback) t.setOnComplete(std::move(callback));
}

void UIManager::HideFadePanel(float transitionTime, std::function<void()> callback) {
  if (transitionTime == 0) {
    SetFadeImageOpacity(0);
    if (callback) callback();
    return;
  }
  Tweens::Value(sceneObject, 1, 0, transitionTime)
      .setOnUpdate([this](float v) { SetFadeImageOpacity(v); })
      .setOnComplete([this, callback = std::move(callback)] {
        SetFadeImageOpacity(0);
        if (callback) callback();
      });
}

// --- Tutorial panel and spotlight -------------------------------------------

void UIManager::ShowTutorial(const std::string& msg) {
  if (Text* text = Require(tutorialText, "tutorialText")) text->SetText(msg);
  if (UIPanel* p = Require(tutorialPanel, "tutorialPanel")) p->TogglePanel(p->transitionTime, true);
}

void UIManager::HideTutorial() {
  if (UIPanel* p = Require(tutorialPanel, "tutorialPanel")) p->TogglePanel(p->transitionTime, false);
}

void UIManager::SetSpotlightColour(float alpha) {
  for (const Ref<Image>& ref : tutorialSpotLightImages)
    if (Image* image = ref.Get()) image->color = Color(0, 0, 0, alpha);
}

void UIManager::SetSpotlightImagesShown(bool shown) {
  for (const Ref<Image>& ref : tutorialSpotLightImages)
    if (Image* image = ref.Get()) image->sceneObject->SetActive(shown);
}

void UIManager::ChangeTutorialImagesAlpha(float from, float to, float transitionTime, bool keepActiveAtEnd) {
  // A fade still running finishes first: its completion step runs now.
  Tweens::Cancel(spotLightTween, true);
  if (from == 0) SetSpotlightImagesShown(true);
  auto complete = [this, to, keepActiveAtEnd] {
    SetSpotlightColour(to);
    if (to == 0 && !keepActiveAtEnd) SetSpotlightImagesShown(false);
  };
  if (transitionTime == 0) {
    // Straight to the end, inside the call.
    spotLightTween = 0;
    complete();
    return;
  }
  Tween t = Tweens::Value(sceneObject, from, to, transitionTime)
                .setOnUpdate([this](float v) { SetSpotlightColour(v); })
                .setOnComplete(complete);
  spotLightTween = t.id();
}

void UIManager::ShowSpotlightTutorial(UIRect* focusRt) {
  if (!focusRt) ErrorOnce("ShowSpotlightTutorial was given no rectangle");
  AimSpotlight(focusRt);
  ChangeTutorialImagesAlpha(0, tutorialSpotLightmaxAlpha, kSpotlightFadeTime, false);
}

void UIManager::AimSpotlight(UIRect* focusRt) {
  UIRect* spot = Require(tutorialSpotLightRt, "tutorialSpotLightRt");
  if (!spot || !focusRt) return;
  spot->transform->SetPosition(focusRt->position());
  FitSpotlight(*spot, *focusRt);
}

void UIManager::FitSpotlight(UIRect& spot, UIRect& focus) {
  UIRect::UpdateAll();
  const float spotScale = spot.transform->lossyScale().y;
  if (spotScale <= 0 || tutorialSpotLightFocusScale <= 0) return;
  const Rect r = focus.rect();
  const Vector3 focusScale = focus.transform->lossyScale();
  spot.SetSizeDelta(Vector2(r.width * focusScale.x, r.height * focusScale.y) *
                    (tutorialSpotLightFocusScale / spotScale));
}

void UIManager::ShowSpotlightTutorial(const Vector3& worldPos) {
  Vector3 screenPoint(worldPos.x, worldPos.y, 0);
  if (CameraController* cc = Live(CameraController::Instance))
    if (Camera* cam = cc->mainCam.Get()) screenPoint = cam->WorldToScreenPoint(worldPos);
  if (UIRect* spot = Require(tutorialSpotLightRt, "tutorialSpotLightRt"))
    spot->transform->SetPosition(Vector3(screenPoint.x, screenPoint.y, 0));
  ChangeTutorialImagesAlpha(0, tutorialSpotLightmaxAlpha, kSpotlightFadeTime, false);
}

void UIManager::HideSpotLightTutorial(bool instant, bool keepActiveAtEnd) {
  ChangeTutorialImagesAlpha(tutorialSpotLightmaxAlpha, 0, instant ? 0 : kSpotlightFadeTime, keepActiveAtEnd);
}

Tween UIManager::moveTo(UIRect* rt, const Vector2& targetPos, float transitionTime) {
  if (!rt) {
    ErrorOnce("moveTo was given no rectangle");
    return Tween();
  }
  return Tweens::Move(rt, Vector3(targetPos.x, targetPos.y, 0), transitionTime);
}

// --- Debug keys ---------------------------------------------------------------

void UIManager::OnFrame() {
  if (!Application::isDevelopmentBuild()) return;
  if (Input::GetKeyDown(KeyCode::R)) {
    // Full restart: back through the boot, which loads the managers' scene
    // again with a new level manager and a new UI manager.
    Object::Destroy(sceneObject);
    if (LevelManager* lm = RequireLevelManager()) {
      lm->LoadLevel(0);
      Object::Destroy(lm->sceneObject);
    } else {
      SceneLoader::LoadScene(0);
    }
  }
  if (Input::GetKeyDown(KeyCode::Space))
    if (GameManager* gm = Live(GameManager::Instance)) gm->GameOver(true);
}

// --- Reporting ----------------------------------------------------------------

LevelManager* UIManager::RequireLevelManager() const {
  if (LevelManager* lm = Live(LevelManager::Instance)) return lm;
  ErrorOnce("no live LevelManager.Instance");
  return nullptr;
}
