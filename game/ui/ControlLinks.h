#pragma once
// The UI manager's hand-out of the touch controls. The controls live on the
// kept-alive canvas while what they drive lives in the level scenes, so each
// level's drivers link to them and every link is cut before the next load.
// It hands out sliders and toggle buttons, links handlers to the controls'
// value callbacks, shows whether grab and drop can be used, unlinks and
// resets every control, keeps where the thumb-stick rests, and says what of
// the canvas covers the level's view. A part of the
// UI manager, on its object: the controls are the manager's fields.
#include <functional>
#include <string>
#include <vector>

#include "game/controls/ControlHandOut.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector2.h"

class Button;
class CustomSlider;
class Image;
class Text;
class UIManager;

class ControlLinks : public Component {
 public:
  // The manager whose controls these are; set when the manager adds the part.
  Ref<UIManager> manager;

  // The grab and drop buttons' text labels, from their children.
  void FindButtonTexts();
  CustomSlider* GetSlider();
  Button* GetToggleButton();
  void GetAndLinkSlider(std::function<void(float)> linkMethod);
  void GetAndLinkJoystick(std::function<void(Vector2)> linkMethod);
  void LinkRotatingWheel(std::function<void(float)> linkMethod);
  bool LinkSliderOne(std::function<void(float)> linkMethod);
  bool LinkSliderTwo(std::function<void(float)> linkMethod);
  void SetGrabButtonStatus(bool _enabled);
  void SetDropButtonStatus(bool _enabled);
  void UnlinkAllControls();

  void SetStickHome(const Vector2& home);
  Vector2 StickHome() const;
  void PutStickHome();
  // The shown pictures of the in-game panel (the controls, the top bar) and
  // of the tutorial banner, while both panels stand still.
  bool ViewCovers(std::vector<ViewCover>& out) const;

 private:
  void SetButtonStatus(Button* button, Text* text, bool enabled, const char* buttonField);
  Routine LinkWhenStarted(Ref<CustomSlider> slider, std::function<void(float)> linkMethod);

  // Where the thumb-stick's disc rests: where the control layout set it, or
  // where the scene put it, measured at the first PutStickHome.
  Vector2 joystickHomePosition_;
  bool joystickHomeKnown_ = false;
  // The pictures that may cover the view, found once.
  mutable std::vector<Ref<Image>> coverImages_;
  mutable bool coverImagesFound_ = false;
};
