#pragma once
// The on-screen controls as the drivers of a level scene reach them. The
// controls live on the kept-alive canvas while the truck and the car live in
// the level scenes: the owner of the canvas (the UI manager) derives from
// this and calls SetCurrent(this) on creation; each level's drivers link
// their handlers through Current() before their first frame, and the owner
// unlinks every control before the next level load. Without a live owner
// (a level scene tried on its own) the drivers link nothing.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector2.h"

class Button;

// A rectangle of the screen that something drawn over the level covers (a
// control, the top bar, a banner), in viewport fractions: 0 ... 1 across
// from the left and up from the bottom.
struct ViewCover {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const ViewCover&) const = default;
};

class ControlHandOut : public Component {
 public:
  // Adds linkMethod to the steering wheel's value callback (the truck's
  // base joint).
  virtual void LinkRotatingWheel(std::function<void(float)> linkMethod) = 0;
  // Adds linkMethod to the two crane sliders' value callbacks: slider one
  // (the truck's reach) and slider two (its bend). False when that slider
  // is not set.
  virtual bool LinkSliderOne(std::function<void(float)> linkMethod) = 0;
  virtual bool LinkSliderTwo(std::function<void(float)> linkMethod) = 0;
  // Adds linkMethod to the thumb-stick widget's input callback (the car).
  virtual void GetAndLinkJoystick(std::function<void(Vector2)> linkMethod) = 0;
  // The grab and drop buttons, for the truck's own click listeners (which
  // it removes itself when it goes); null when not set.
  virtual Button* GrabButton() const = 0;
  virtual Button* DropButton() const = 0;
  // Interactable flag, text colour and pulse of the button follow _enabled.
  virtual void SetGrabButtonStatus(bool _enabled) = 0;
  virtual void SetDropButtonStatus(bool _enabled) = 0;

  // What covers the level's view now: every shown control, the top bar, a
  // banner. False (and `out` left as it is) while the layout is on the move
  // (a panel sliding in or out, the level's outcome showing): a camera that
  // frames the level clear of the covers keeps the framing it has.
  virtual bool ViewCovers(std::vector<ViewCover>& out) const {
    (void)out;
    return false;
  }

  // The live owner of the controls, or null.
  static ControlHandOut* Current();

 protected:
  static void SetCurrent(ControlHandOut* handOut);

 private:
  static Ref<ControlHandOut> current_;
};
