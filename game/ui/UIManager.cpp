/*
 * Starts the single UI manager, then answers the rest of the game's calls mostly by passing them
 * on to its parts. OnCreate claims Instance and adds the parts, and OnFirstFrame then runs
 * Initialise, which relies on them being there. A forwarding method looks its part up on every
 * call; with no part it does nothing, or returns false, null or a zero vector. Handled here
 * directly are the screen size, the stored vibration flag, the coin count read and written through
 * the level manager, and moveTo.
 */
#include "game/ui/UIManager.h"

#include <string>
#include <utility>

#include "game/controls/Joystick.h"
#include "game/controls/SteeringWheel.h"
#include "game/flow/AudioManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/ui/ControlLinks.h"
#include "game/ui/DebugKeys.h"
#include "game/ui/LevelChains.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/TutorialOverlay.h"
#include "game/ui/UIPanel.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTweens.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

Ref<UIManager> UIManager::Instance;
Vector2 UIManager::screen;

namespace {
constexpr const char* kVibrationKey = "Vibration";
}  // namespace

Callback<float>& UIManager::WheelValue(SteeringWheel& wheel) { return wheel.OnValueChanged; }
Callback<Vector2>& UIManager::JoystickInput(Joystick& widget) { return widget.OnInputChanged; }

void UIManager::OnCreate() {
  // Tested with Live, so an Instance whose object is already gone does not stop a new manager from
  // taking over.
  if (Live(Instance) && Instance.Get() != this) {
    // A second copy of the managers' scene: the first one stays.
    Object::Destroy(sceneObject);
    // Leaves before Instance, SetCurrent and the parts are touched: the first manager stays the
    // current one, and this copy's part refs stay null, which the forwarding methods check for.
    return;
  }
  Instance = this;
  // The level scenes' drivers link to our controls through this.
  SetCurrent(this);
  Object::KeepAcrossLoads(sceneObject);
  // The parts of the manager's work, each a component of its own here.
  auto part = [this](auto& c) { c.manager = this; };
  // The callable given to AddComponent sets the part's back pointer to this manager, so a new part
  // needs the same argument.
  links_ = sceneObject->AddComponent<ControlLinks>(part);
  chains_ = sceneObject->AddComponent<LevelChains>(part);
  fade_ = sceneObject->AddComponent<ScreenFade>(part);
  overlay_ = sceneObject->AddComponent<TutorialOverlay>(part);
  debugKeys_ = sceneObject->AddComponent<DebugKeys>(part);
}

void UIManager::OnFirstFrame() {
  // The level chains listen for every level load before the walkthroughs,
  // which start after this manager, add theirs.
  if (LevelChains* chains = chains_.Get()) chains->ListenForLevelLoads();
  // Must come after OnCreate: Initialise uses the links, chains, fade and overlay parts, and would
  // silently skip their share of the set-up if they were null.
  Initialise();
}

// Without a canvas, screen keeps its former value and the missing field is reported.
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
  // Also normalises the entry: absent reads as true and is stored as 1, while a stored 5 reads as
  // false, because only 1 counts as on, and is stored as 0.
  SetVibration(Vibration());

  Application::SetTargetFrameRate(Screen::refreshRate());
  // Reads the rate back from Application, so the label shows the value held there and not the one
  // asked for.
  if (Text* label = targetFrameRateText.Get()) label->SetText(std::to_string(Application::targetFrameRate()));

  // A missing button is reported once, and set-up goes on without it.
  Button* grab = Require(grabButton, "grabButton");
  Button* drop = Require(dropButton, "dropButton");
  if (ControlLinks* links = links_.Get()) links->FindButtonTexts();
  // Captures nothing and looks the audio manager up at each click, so the listener holds no
  // pointer that could outlive it.
  auto mechanicalTap = [] {
    if (AudioManager* audio = AudioManager::Require("UIManager grab/drop button")) audio->mechanicalTapAudio.Play();
  };
  // Added once per run of Initialise; a second run would add the listener again and play the sound
  // twice for each click.
  if (grab) grab->onClick.AddListener(mechanicalTap);
  if (drop) drop->onClick.AddListener(mechanicalTap);

  if (LevelChains* chains = chains_.Get()) chains->WireButtons();

  // From here on the start state is set with zero times, so nothing is seen fading or sliding
  // away. The in-game panel is left out because it starts open.
  HideFadePanel(0);
  if (UIPanel* p = levelWinPanel.Get()) p->TogglePanel(0, false);
  if (UIPanel* p = levelLosePanel.Get()) p->TogglePanel(0, false);
  if (UIPanel* p = tutorialPanel.Get()) p->TogglePanel(0, false);
  HideSpotLightTutorial(true, false);
}

// --- Stored values -----------------------------------------------------------

int UIManager::Coins() const {
  LevelManager* lm = RequireLevelManager();
  // 0 can mean either no coins or no level manager; the second case also leaves an error line.
  return lm ? lm->Coins() : 0;
}

// With no live level manager the value is dropped, not kept for later.
void UIManager::SetCoins(int value) {
  if (LevelManager* lm = RequireLevelManager()) lm->SetCoins(value);
}

bool UIManager::Vibration() const { return Preferences::GetInt(kVibrationKey, 1) == 1; }

void UIManager::SetVibration(bool value) { Preferences::SetInt(kVibrationKey, value ? 1 : 0); }

// --- Handed to the parts -------------------------------------------------------

bool UIManager::PlaySelectedLevel(int level) {
  // A missing part gives the same false as a refused level, so callers need only one failure path.
  LevelChains* chains = chains_.Get();
  return chains && chains->PlaySelectedLevel(level);
}

bool UIManager::PlayOutsidePack(int scene, int returnScene, std::string title, std::string returnMenu) {
  LevelChains* chains = chains_.Get();
  return chains && chains->PlayOutsidePack(scene, returnScene, std::move(title), std::move(returnMenu));
}

void UIManager::OnLevelCompleteHandler(bool win) {
  if (LevelChains* chains = chains_.Get()) chains->OnLevelCompleteHandler(win);
}

// The callback moves into the fade part. With no part it is destroyed without being called, so a
// step that waits for it would not go on.
void UIManager::ShowFadePanel(float transitionTime, InlineFunction<void()> callback) {
  if (ScreenFade* fade = fade_.Get()) fade->ShowFadePanel(transitionTime, std::move(callback));
}

void UIManager::HideFadePanel(float transitionTime, InlineFunction<void()> callback) {
  if (ScreenFade* fade = fade_.Get()) fade->HideFadePanel(transitionTime, std::move(callback));
}

void UIManager::ShowTutorial(const std::string& msg) {
  if (TutorialOverlay* overlay = overlay_.Get()) overlay->ShowTutorial(msg);
}

void UIManager::HideTutorial() {
  if (TutorialOverlay* overlay = overlay_.Get()) overlay->HideTutorial();
}

void UIManager::ShowSpotlightTutorial(UIRect* focusRt) {
  if (TutorialOverlay* overlay = overlay_.Get()) overlay->ShowSpotlightTutorial(focusRt);
}

void UIManager::ShowSpotlightTutorial(const Vector3& worldPos) {
  if (TutorialOverlay* overlay = overlay_.Get()) overlay->ShowSpotlightTutorial(worldPos);
}

void UIManager::AimSpotlight(UIRect* focusRt) {
  if (TutorialOverlay* overlay = overlay_.Get()) overlay->AimSpotlight(focusRt);
}

void UIManager::HideSpotLightTutorial(bool instant, bool keepActiveAtEnd) {
  if (TutorialOverlay* overlay = overlay_.Get()) overlay->HideSpotLightTutorial(instant, keepActiveAtEnd);
}

// A null rectangle gives one error line and a default Tween, so the result may stand for no
// running movement. The depth is set to 0 whatever it was before.
Tween UIManager::moveTo(UIRect* rt, const Vector2& targetPos, float transitionTime) {
  if (!rt) {
    ErrorOnce("moveTo was given no rectangle");
    return Tween();
  }
  return Tweens::Move(rt, Vector3(targetPos.x, targetPos.y, 0), transitionTime);
}

// Null covers both a missing part and a slider that could not be made, so test the result before
// use.
CustomSlider* UIManager::GetSlider() {
  ControlLinks* links = links_.Get();
  return links ? links->GetSlider() : nullptr;
}

Button* UIManager::GetToggleButton() {
  ControlLinks* links = links_.Get();
  return links ? links->GetToggleButton() : nullptr;
}

// Returns nothing, so a caller cannot tell from here whether the link was made.
void UIManager::GetAndLinkSlider(std::function<void(float)> linkMethod) {
  if (ControlLinks* links = links_.Get()) links->GetAndLinkSlider(std::move(linkMethod));
}

void UIManager::GetAndLinkJoystick(std::function<void(Vector2)> linkMethod) {
  if (ControlLinks* links = links_.Get()) links->GetAndLinkJoystick(std::move(linkMethod));
}

void UIManager::LinkRotatingWheel(std::function<void(float)> linkMethod) {
  if (ControlLinks* links = links_.Get()) links->LinkRotatingWheel(std::move(linkMethod));
}

// False when there is no part, in which case linkMethod is dropped unlinked.
bool UIManager::LinkSliderOne(std::function<void(float)> linkMethod) {
  ControlLinks* links = links_.Get();
  return links && links->LinkSliderOne(std::move(linkMethod));
}

bool UIManager::LinkSliderTwo(std::function<void(float)> linkMethod) {
  ControlLinks* links = links_.Get();
  return links && links->LinkSliderTwo(std::move(linkMethod));
}

void UIManager::SetGrabButtonStatus(bool _enabled) {
  if (ControlLinks* links = links_.Get()) links->SetGrabButtonStatus(_enabled);
}

void UIManager::SetDropButtonStatus(bool _enabled) {
  if (ControlLinks* links = links_.Get()) links->SetDropButtonStatus(_enabled);
}

void UIManager::UnlinkAllControls() {
  if (ControlLinks* links = links_.Get()) links->UnlinkAllControls();
}

void UIManager::SetStickHome(const Vector2& home) {
  if (ControlLinks* links = links_.Get()) links->SetStickHome(home);
}

Vector2 UIManager::StickHome() const {
  const ControlLinks* links = links_.Get();
  return links ? links->StickHome() : Vector2::zero();
}

void UIManager::PutStickHome() {
  if (ControlLinks* links = links_.Get()) links->PutStickHome();
}

// With no part, out is left exactly as the caller passed it.
bool UIManager::ViewCovers(std::vector<ViewCover>& out) const {
  const ControlLinks* links = links_.Get();
  return links && links->ViewCovers(out);
}

// --- Reporting ----------------------------------------------------------------

LevelManager* UIManager::RequireLevelManager() const {
  if (LevelManager* lm = Live(LevelManager::Instance)) return lm;
  // The same text for every caller, so Coins, SetCoins and the others share one error line between
  // them, however often they fail.
  ErrorOnce("no live LevelManager.Instance");
  return nullptr;
}
