#pragma once
// Where the control band's controls go, as the player's layout settings ask:
// the left-handed layout mirrors every control about the canvas's middle,
// large controls draw each one bigger and re-space the band so that none
// meets another or leaves the screen. Applied at start, when the settings
// menu changes a setting, and whenever the canvas's width changes what the
// places are measured from.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Report.h"
#include "platform/math/Vector2.h"

class UIRect;
class UIManager;

class ControlLayout : public Component {
 public:
  // A control's place: the bottom corner it keeps to (0 the lower left, 1
  // the lower right) and its centre's offset from that corner, in canvas
  // units, before any mirroring.
  struct Place {
    float corner = 0;
    Vector2 offset;
  };
  struct Item {
    Ref<UIRect> control;
    Place normal;
    // Large controls on a canvas narrower than `wideWidth` (phones in
    // portrait), where the band is arranged anew; on a wider one the normal
    // band grows as a whole about its corners.
    Place narrowLarge;
  };
  std::vector<Item> items;
  // Required: the canvas the places are measured on.
  Ref<UIRect> canvas;
  // The thumb-stick's disc and its places; its home is kept by the UI
  // manager (required with a stick), since the walkthroughs move it.
  Ref<UIRect> stick;
  Ref<UIManager> ui;
  Place stickNormal;
  Place stickNarrowLarge;
  // How much bigger large controls are drawn.
  float largeScale = 1.3f;
  // The narrowest canvas on which the whole normal band fits grown by
  // largeScale.
  float wideWidth = 1400;

  // Puts every control where the settings ask now.
  void Apply();
  // The place a control takes for the settings given, with the corner and
  // offset already mirrored.
  Place PlaceFor(const Place& normal, const Place& narrowLarge, bool mirrored, bool large, float width) const;

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  bool applied_ = false, mirrored_ = false, large_ = false;
  float width_ = 0;
  ReportOnce reported_;  // the first missing collaborator, said once
};
