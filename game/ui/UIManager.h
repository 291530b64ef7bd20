#pragma once
// The one user-interface component of a run, on the managers' scene beside
// the level manager and kept alive across scene loads, so its canvas,
// panels and controls persist while level scenes come and go.
//
// It holds the canvas's panels, buttons and controls (set by the scene) and
// is what the rest of the game calls: it wires the buttons once at start-up,
// owns the stored vibration flag and forwards the coin count to the level
// manager. Each of its other jobs is a part of its own, a component it adds
// to its object on creation, and its operations hand over to them:
// - LevelChains: the win and lose cards when a level ends, and the
//   next-level, restart and retry chains (panel out, fade to black, unlink
//   the controls, load in the background, fade back in, in-game panel in);
// - ScreenFade: the fade to black;
// - TutorialOverlay: the tutorial message banner and the spotlight;
// - ControlLinks: the hand-out of the touch controls to what they drive in
//   the level scenes (links drivers to the controls' value callbacks, shows
//   whether the grab and drop buttons can be used, unlinks and resets every
//   control before each level load);
// - DebugKeys: R (full restart) and Space (win the level) in development
//   builds.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/controls/ControlHandOut.h"
#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/InlineFunction.h"
#include "platform/core/Object.h"
#include "platform/core/Report.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"

class Button;
class Canvas;
class ControlLinks;
class CustomJoystick;
class CustomSlider;
class DebugKeys;
class Image;
class Joystick;
class LevelChains;
class LevelManager;
class ScreenFade;
class SteeringWheel;
class Text;
class TutorialOverlay;
class UIPanel;
class UIRect;

class UIManager : public ControlHandOut {
 public:
  // The live UI manager; use Live(UIManager::Instance) to test it.
  static Ref<UIManager> Instance;

  // The canvas; the size of its rectangle becomes `screen` at start-up.
  Ref<Canvas> uiCanvas;
  // Toggles the follow camera's ambient-occlusion effect. Required.
  Ref<Button> fpsButton;
  // Shows the target frame rate chosen at start-up.
  Ref<Text> targetFrameRateText;
  Ref<UIPanel> levelWinPanel;
  Ref<Button> nextLevelButton;
  // Replays the won level.
  Ref<Button> retryButton;
  Ref<UIPanel> tutorialPanel;
  Ref<Text> tutorialText;
  // The spotlight overlay's rectangle (moved onto what the player must look
  // at) and its images, faded together.
  Ref<UIRect> tutorialSpotLightRt;
  std::vector<Ref<Image>> tutorialSpotLightImages;
  // Alpha of a fully shown spotlight.
  float tutorialSpotLightmaxAlpha = 0.95f;
  // The opening's size as a multiple of the rectangle it shows (0 keeps the
  // size the scene gave it).
  float tutorialSpotLightFocusScale = 0.0f;
  Ref<UIPanel> levelLosePanel;
  Ref<Button> loseRetryButton;
  // The lose card's way back to where a play outside the pack came from
  // (the editor, after its test-play): shown only then. Optional.
  Ref<Button> loseBackButton;
  // Shown while a level is played; open at start.
  Ref<UIPanel> ingamePanel;

  // Parent of every slider and toggle button handed out at run time.
  Ref<UIRect> slidersContainer;
  // Named sliders, reset at every unlink; nothing links them (each may be
  // left unset).
  Ref<CustomSlider> baseJointSlider;
  Ref<CustomSlider> bendJointSlider;
  Ref<CustomSlider> reachJointSlider;
  Ref<CustomSlider> descentJointSlider;
  Ref<CustomSlider> grappleJointSlider;
  // The truck drives its reach joint with the first and its bending joint
  // with the second. Required.
  Ref<CustomSlider> sliderjoystick1;
  Ref<CustomSlider> sliderjoystick2;
  // Template names (Resources) of the handed-out sliders and toggle
  // buttons: a CustomSlider, or a Button, on the template's root.
  std::string slidersPrefab;
  std::string toggleButtonPrefab;
  // One-axis joysticks, reset at every unlink; nothing links them (each may
  // be left unset).
  Ref<CustomJoystick> leftJoystick;
  Ref<CustomJoystick> rightJoystick;
  // The crane's grab and drop buttons, each with a ButtonAnimator and a text
  // label in its children. Required.
  Ref<Button> grabButton;
  Ref<Button> dropButton;
  // The next-level button's label: "Next level", or "Done" outside the
  // pack (found in its children at start-up).
  Ref<Text> nextLevelButtonText;
  // Found in the buttons' children at start-up.
  Ref<Text> grabButtonText;
  Ref<Text> dropButtonText;
  // Text colours of a usable and of an unusable grab or drop button.
  Color enabledButtonColor = Color::white();
  Color disabledButtonColor{0.6f, 0.6f, 0.6f, 1.0f};

  // Restarts the level being played.
  Ref<Button> ingameRestartButton;
  // The steering wheel, and the on-screen joystick widget that drives the
  // car. Required.
  Ref<SteeringWheel> rotatingWheel;
  Ref<Joystick> joystick;
  // The group of the crane controls.
  Ref<SceneObject> controlsContainer;
  // Full-screen black image for the fades. Required.
  Ref<Image> blackFadeImage;

  // Width and height of the canvas rectangle in canvas units, measured at
  // start-up.
  static Vector2 screen;
  // Id of the last spotlight fade tween; 0 before the first.
  int spotLightTween = 0;

  // Raised when a chain leaves the level, before the controls are unlinked
  // and the next level loads: what a level started (a walkthrough) ends.
  Callback<> OnLeavingLevel;

  // The level manager's coins; writing stores and saves them there.
  int Coins() const;
  void SetCoins(int value);

  // The level select: makes `level` current (it must be open) and plays it
  // the way a restart does (panel out, fade, load). False, and nothing
  // happens, while a chain runs or when the level is not open.
  bool PlaySelectedLevel(int level);
  // Plays a scene outside the pack (LevelManager::PlayOutsidePack: the
  // level editor, a player's level) the same way; its win card's next
  // button then goes on to `returnScene` (0: back to the pack's level) and
  // reads "Done". False, and nothing happens, while a chain runs.
  bool PlayOutsidePack(int scene, int returnScene = 0, std::string title = {}, std::string returnMenu = {});

  // Level outcome, subscribed to each level's game manager after its load.
  void OnLevelCompleteHandler(bool win);

  // Fades the black image in (0 -> 1) or out (1 -> 0), linear; a time of 0
  // applies the end at once. callback may be empty.
  void ShowFadePanel(float transitionTime, InlineFunction<void()> callback = {});
  void HideFadePanel(float transitionTime, InlineFunction<void()> callback = {});

  // The tutorial message banner.
  void ShowTutorial(const std::string& msg);
  void HideTutorial();

  // Puts the spotlight's opening over a UI rectangle, or over a world point
  // seen through the follow camera, and fades it in over 0.5 s.
  void ShowSpotlightTutorial(UIRect* focusRt);
  void ShowSpotlightTutorial(const Vector3& worldPos);
  // Moves and sizes the opening onto a UI rectangle as it is now, without a
  // fade (a control that moved while the spotlight is on it).
  void AimSpotlight(UIRect* focusRt);
  // Fades the spotlight out over 0.5 s (at once when instant); its images
  // are hidden at the end unless keepActiveAtEnd.
  void HideSpotLightTutorial(bool instant, bool keepActiveAtEnd);

  // Tweens rt's anchored position to (targetPos, 0).
  Tween moveTo(UIRect* rt, const Vector2& targetPos, float transitionTime);

  // Control hand-out and linking.
  // A new slider (slidersPrefab) under slidersContainer; null after an error
  // line when the template is missing or has no CustomSlider on its root.
  CustomSlider* GetSlider();
  // A new toggle button (toggleButtonPrefab) under slidersContainer.
  Button* GetToggleButton();
  // A new slider with linkMethod on its OnValueChanged. A slider clears its
  // listeners before its first frame, so the link is made once the new
  // slider has had it.
  void GetAndLinkSlider(std::function<void(float)> linkMethod);
  void GetAndLinkJoystick(std::function<void(Vector2)> linkMethod) override;
  template <class T, class M>
  void GetAndLinkJoystick(T* target, void (M::*method)(Vector2)) {
    if (Joystick* j = Require(joystick, "joystick")) JoystickInput(*j).Add(static_cast<M*>(target), method);
  }
  void LinkRotatingWheel(std::function<void(float)> linkMethod) override;
  template <class T, class M>
  void LinkRotatingWheel(T* target, void (M::*method)(float)) {
    if (SteeringWheel* w = Require(rotatingWheel, "rotatingWheel")) WheelValue(*w).Add(static_cast<M*>(target), method);
  }
  // The crane sliders the truck drives its reach and its bend with.
  bool LinkSliderOne(std::function<void(float)> linkMethod) override;
  bool LinkSliderTwo(std::function<void(float)> linkMethod) override;
  Button* GrabButton() const override { return grabButton.Get(); }
  Button* DropButton() const override { return dropButton.Get(); }
  // Interactable flag, text colour and pulse of the button follow _enabled.
  void SetGrabButtonStatus(bool _enabled) override;
  void SetDropButtonStatus(bool _enabled) override;
  // Clears every value listener of the controls and resets them to rest.
  void UnlinkAllControls();
  // The shown pictures of the in-game panel (the controls, the top bar) and
  // of the tutorial banner, while both panels stand still.
  bool ViewCovers(std::vector<ViewCover>& out) const override;

  // Measures `screen` from the canvas as it is now (the window may have
  // changed shape since start-up).
  void MeasureScreen();
  // Where the thumb-stick rests in the control band, as a canvas point from
  // the lower-left corner: the control layout sets it as the player's
  // layout settings and the canvas's shape change. A disc resting at the old
  // place moves with it; one a walkthrough has moved stays until it is put
  // back.
  void SetStickHome(const Vector2& home);
  // Where the thumb-stick's disc rests: where the control layout set it, or
  // where the scene put it.
  Vector2 StickHome() const;
  // Puts the disc back at its home (after a walkthrough moved it); the first
  // call without a home set takes the disc's place as its home.
  void PutStickHome();

  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  friend class ControlLinks;
  friend class DebugKeys;
  friend class LevelChains;
  friend class ScreenFade;
  friend class TutorialOverlay;

  // Read "Vibration" (1 when absent) / store it as 1 or 0 (no save).
  bool Vibration() const;
  void SetVibration(bool value);

  void Initialise();

  // The parts, on this object; null only on a second copy, which removes
  // itself on creation.
  Ref<LevelChains> chains_;
  Ref<ScreenFade> fade_;
  Ref<TutorialOverlay> overlay_;
  Ref<ControlLinks> links_;
  Ref<DebugKeys> debugKeys_;

  // Required collaborators: the object, or null after one error line per
  // field for this manager and its parts.
  template <class T>
  T* Require(const Ref<T>& ref, const char* field) const {
    if (T* p = ref.Get()) return p;
    ReportMissing(field);
    return nullptr;
  }
  // One line per message, "UIManager on '<object>': <message>": some callers
  // run every frame.
  void ReportMissing(const std::string& field) const { reported_.Missing({"UIManager", sceneObject}, field); }
  void ErrorOnce(const std::string& message) const { reported_.Error({"UIManager", sceneObject}, "", message); }
  LevelManager* RequireLevelManager() const;
  // The value callbacks, reached here so the templates above need only the
  // forward declarations.
  static Callback<float>& WheelValue(SteeringWheel& wheel);
  static Callback<Vector2>& JoystickInput(Joystick& joystick);

  mutable ReportOnce reported_;
};
