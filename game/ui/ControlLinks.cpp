/*
 * Does the UI manager's work on its control widgets: it links callbacks to them, builds sliders
 * and toggle buttons from templates, switches the grab and drop buttons and keeps the
 * thumb-stick's home. The widgets and settings are read from manager, which must be set before the
 * first call. SetButtonStatus recolours the labels that FindButtonTexts stored there, so that
 * search comes first. ViewCovers stands apart: it measures the screen areas taken up by the images
 * of the in-game panel and the tutorial banner.
 */
#include "game/ui/ControlLinks.h"

#include <string>
#include <utility>

#include "game/controls/CustomJoystick.h"
#include "game/controls/CustomSlider.h"
#include "game/controls/Joystick.h"
#include "game/controls/SteeringWheel.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPanel.h"
#include "platform/core/Application.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace {
// Builds a template under the container and returns its root's T, or null
// after one error line (the built object is not left behind then).
template <class T>
T* HandOut(const std::string& templateName, UIRect* container, const char* field, const char* typeName,
           const std::function<void(const std::string&)>& report) {
  if (templateName.empty()) {
    report(std::string(field) + " is not set");
    return nullptr;
  }
  // Both callers pass slidersContainer, so the message names it outright; a caller with another
  // container would need the name passed in.
  if (!container) {
    report("slidersContainer is not set");
    return nullptr;
  }
  SceneObject* go = Templates::Spawn(templateName, container->transform);
  if (!go) return nullptr;  // Resources has said which name is missing
  T* component = go->GetComponent<T>();
  if (!component) {
    report(std::string(field) + " '" + templateName + "' has no " + typeName + " on its root");
    Object::Destroy(go);
  }
  // Null when the component was not found, so callers need only this one check for every failure.
  return component;
}
}  // namespace

void ControlLinks::FindButtonTexts() {
  UIManager& ui = *manager;
  if (Button* grab = ui.grabButton.Get()) {
    ui.grabButtonText = grab->sceneObject->GetComponentInChildren<Text>(true);
    if (!ui.grabButtonText) ui.ErrorOnce("grabButton has no text label in its children");
  }
  if (Button* drop = ui.dropButton.Get()) {
    ui.dropButtonText = drop->sceneObject->GetComponentInChildren<Text>(true);
    if (!ui.dropButtonText) ui.ErrorOnce("dropButton has no text label in its children");
  }
}

CustomSlider* ControlLinks::GetSlider() {
  return HandOut<CustomSlider>(manager->slidersPrefab, manager->slidersContainer.Get(), "slidersPrefab", "CustomSlider",
                               [this](const std::string& m) { manager->ErrorOnce(m); });
}

Button* ControlLinks::GetToggleButton() {
  return HandOut<Button>(manager->toggleButtonPrefab, manager->slidersContainer.Get(), "toggleButtonPrefab", "Button",
                         [this](const std::string& m) { manager->ErrorOnce(m); });
}

void ControlLinks::GetAndLinkSlider(std::function<void(float)> linkMethod) {
  CustomSlider* slider = GetSlider();
  if (!slider) return;
  // A freshly built slider has not had its first frame yet, and its own reset is still to come.
  // Linking at once is right only for one that has started; otherwise a routine waits for that.
  if (slider->started())
    slider->OnValueChanged.Add(std::move(linkMethod));
  else
    StartRoutine(LinkWhenStarted(slider, std::move(linkMethod)));
}

Routine ControlLinks::LinkWhenStarted(Ref<CustomSlider> slider, std::function<void(float)> linkMethod) {
  // OnFirstFrame calls run before the routines of a frame, so the link lands
  // right after the slider's own reset.
  while (slider && !slider->started()) co_await NextFrame{};
  // The Ref is empty if the slider was destroyed during the wait; the link is then dropped.
  if (CustomSlider* s = slider.Get()) s->OnValueChanged.Add(std::move(linkMethod));
}

// Adds to the listeners rather than replacing them, so linking again without UnlinkAllControls in
// between leaves both callbacks in place.
void ControlLinks::GetAndLinkJoystick(std::function<void(Vector2)> linkMethod) {
  if (Joystick* widget = manager->Require(manager->joystick, "joystick"))
    widget->OnInputChanged.Add(std::move(linkMethod));
}

void ControlLinks::LinkRotatingWheel(std::function<void(float)> linkMethod) {
  if (SteeringWheel* wheel = manager->Require(manager->rotatingWheel, "rotatingWheel"))
    wheel->OnValueChanged.Add(std::move(linkMethod));
}

// Returns false, with no error line, when the scene has no such slider, so the caller decides what
// to do about it.
bool ControlLinks::LinkSliderOne(std::function<void(float)> linkMethod) {
  CustomSlider* s = manager->sliderjoystick1.Get();
  if (s) s->OnValueChanged.Add(std::move(linkMethod));
  return s != nullptr;
}

bool ControlLinks::LinkSliderTwo(std::function<void(float)> linkMethod) {
  CustomSlider* s = manager->sliderjoystick2.Get();
  if (s) s->OnValueChanged.Add(std::move(linkMethod));
  return s != nullptr;
}

void ControlLinks::SetButtonStatus(Button* button, Text* text, bool enabled, const char* buttonField) {
  if (!button) return;
  // Repeated every frame with the same value: each setter below does
  // nothing when nothing changes.
  button->SetInteractable(enabled);
  // The label is optional: without one the button still changes its state and its pulse.
  if (text) text->color = enabled ? manager->enabledButtonColor : manager->disabledButtonColor;
  // Disabling the pulse also runs ButtonAnimator::OnDisabled, which puts the button back to full
  // size, so a disabled button never stays half shrunk.
  if (ButtonAnimator* pulse = button->GetComponent<ButtonAnimator>())
    pulse->SetEnabled(enabled);
  else
    manager->ErrorOnce(std::string(buttonField) + " has no ButtonAnimator");
}

void ControlLinks::SetGrabButtonStatus(bool _enabled) {
  SetButtonStatus(manager->Require(manager->grabButton, "grabButton"), manager->grabButtonText.Get(), _enabled,
                  "grabButton");
}

void ControlLinks::SetDropButtonStatus(bool _enabled) {
  SetButtonStatus(manager->Require(manager->dropButton, "dropButton"), manager->dropButtonText.Get(), _enabled,
                  "dropButton");
}

// Clears the joystick's listeners directly and leaves the other widgets to their own reset calls.
// Each widget is checked separately, so a missing one does not keep the rest from being handled.
void ControlLinks::UnlinkAllControls() {
  UIManager& ui = *manager;
  // The widget itself is not reset: with no listener it reports nothing.
  if (Joystick* widget = ui.Require(ui.joystick, "joystick")) widget->OnInputChanged.Clear();
  if (SteeringWheel* wheel = ui.Require(ui.rotatingWheel, "rotatingWheel")) wheel->ResetSteeringWheel();
  // Nothing links these; a scene may leave them out.
  if (CustomJoystick* j = ui.leftJoystick.Get()) j->ResetJoystick();
  if (CustomJoystick* j = ui.rightJoystick.Get()) j->ResetJoystick();
  for (const Ref<CustomSlider>* slider :
       {&ui.baseJointSlider, &ui.bendJointSlider, &ui.reachJointSlider, &ui.descentJointSlider, &ui.grappleJointSlider})
    if (CustomSlider* s = slider->Get()) s->ResetSlider();
  if (CustomSlider* s = ui.Require(ui.sliderjoystick1, "sliderjoystick1")) s->ResetSlider();
  if (CustomSlider* s = ui.Require(ui.sliderjoystick2, "sliderjoystick2")) s->ResetSlider();
}

// --- The thumb-stick's home ----------------------------------------------------

void ControlLinks::SetStickHome(const Vector2& home) {
  // The disc follows the new home only if it stands exactly on the old one, or if no home was
  // known. With the home at (200, 200) and the disc moved to (540, 200), a new home of (880, 200)
  // leaves the disc at 540 until PutStickHome takes it to 880.
  const Joystick* j = manager->joystick.Get();
  UIRect* disc = j ? j->background.Get() : nullptr;
  if (disc && (!joystickHomeKnown_ || disc->anchoredPosition() == joystickHomePosition_))
    disc->SetAnchoredPosition(home);
  // Stored after the comparison above, which needs the old home, and stored even without a disc so
  // that a later PutStickHome can use it.
  joystickHomePosition_ = home;
  joystickHomeKnown_ = true;
}

Vector2 ControlLinks::StickHome() const {
  // Until a home is known the disc's present place stands in for it, without being remembered;
  // with no disc either, the answer is zero.
  if (joystickHomeKnown_) return joystickHomePosition_;
  const Joystick* j = manager->joystick.Get();
  const UIRect* disc = j ? j->background.Get() : nullptr;
  return disc ? disc->anchoredPosition() : Vector2::zero();
}

void ControlLinks::PutStickHome() {
  const Joystick* j = manager->joystick.Get();
  UIRect* disc = j ? j->background.Get() : nullptr;
  if (!disc) return;
  // With no home set yet, the place where the disc stands now becomes the home. A first call made
  // after something has moved the disc would therefore keep the moved place.
  if (!joystickHomeKnown_) joystickHomePosition_ = disc->anchoredPosition();
  joystickHomeKnown_ = true;
  disc->SetAnchoredPosition(joystickHomePosition_);
}

// --- What covers the level's view ---------------------------------------------

bool ControlLinks::ViewCovers(std::vector<ViewCover>& out) const {
  // On a false return, out is left as it was; on true its old contents are replaced, possibly by
  // an empty list.
  UIPanel* ingame = manager->ingamePanel.Get();
  // Only the playing layout, at rest: not while a panel slides, not over an
  // outcome.
  if (!ingame || !ingame->isOpen || Tweens::IsTweening(ingame->sceneObject)) return false;
  UIPanel* banner = manager->tutorialPanel.Get();
  // A missing banner is no obstacle, but a sliding one would be measured at a place it is about to
  // leave.
  if (banner && Tweens::IsTweening(banner->sceneObject)) return false;
  // Both sizes are divisors below.
  if (Screen::width() <= 0 || Screen::height() <= 0) return false;
  if (!coverImagesFound_) {
    // The search runs once, at the first call that gets this far. Images added under the panels
    // later are not counted; destroyed ones are skipped in the loop below.
    coverImagesFound_ = true;
    for (UIPanel* panel : {ingame, banner})
      if (panel)
        for (Image* image : panel->sceneObject->GetComponentsInChildren<Image>(true)) coverImages_.emplace_back(image);
  }
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  out.clear();
  for (const Ref<Image>& ref : coverImages_) {
    const Image* image = ref.Get();
    // Tested at every call, since images can be shown, hidden or faded after the list was made.
    if (!image || !image->sceneObject->activeInHierarchy() || image->color.a <= 0.0f) continue;
    Vector3 c[4];
    image->uiRect()->GetWorldCorners(c);
    // c[0] is taken as the lower-left corner and c[2] as the upper-right, each as a fraction of
    // the screen: on a screen 1080 wide, x = 270 gives 0.25.
    ViewCover cover{c[0].x / w, c[0].y / h, c[2].x / w, c[2].y / h};
    // A backdrop over the whole screen covers nothing in particular.
    if (cover.x1 - cover.x0 > 0.9f && cover.y1 - cover.y0 > 0.9f) continue;
    // An image is left out only when both its sides exceed 0.9, so a bar across the full width but
    // 0.2 high is still listed.
    out.push_back(cover);
  }
  return true;
}
