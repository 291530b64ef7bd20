/*
 * Places the control band from the two layout settings and the canvas width. OnFrame compares
 * these with the values Apply last used and calls it again on a difference; Apply gets each place
 * from PlaceFor and hands the thumb-stick's to the UI manager as its home.
 */
#include "game/ui/ControlLayout.h"

#include <string>

#include "game/flow/GameSettings.h"
#include "game/flow/Live.h"
#include "game/ui/UIManager.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/UIRect.h"

ControlLayout::Place ControlLayout::PlaceFor(const Place& normal, const Place& narrowLarge, bool mirrored, bool large,
                                             float width) const {
  Place p = normal;
  if (large) {
    if (width < wideWidth) {
      p = narrowLarge;
    } else {
      // Offsets grow with the drawn size: at 1.3, (200, 100) becomes (260, 130).
      p.offset = normal.offset * largeScale;
    }
  }
  if (mirrored) {
    // Corner 0 becomes 1 and an x offset of 200 becomes -200, the same distance inward from the
    // other side.
    p.corner = 1.0f - p.corner;
    p.offset.x = -p.offset.x;
  }
  return p;
}

void ControlLayout::OnFirstFrame() { Apply(); }

void ControlLayout::OnFrame() {
  const UIRect* area = Live(canvas);
  const float width = area ? area->rect().width : 0.0f;
  // applied_ stays false until a canvas has been found, so Apply is tried again each frame until
  // then.
  if (!applied_ || GameSettings::Mirrored() != mirrored_ || GameSettings::LargeControls() != large_ || width != width_)
    Apply();
}

void ControlLayout::Apply() {
  UIRect* area = Live(canvas);
  if (!area) {
    if (reported_.First("missing"))
      Report::Error({"ControlLayout", sceneObject}, "canvas", "is missing; the controls stay where they are");
    return;
  }
  mirrored_ = GameSettings::Mirrored();
  large_ = GameSettings::LargeControls();
  width_ = area->rect().width;
  applied_ = true;
  const float scale = large_ ? largeScale : 1.0f;
  for (const Item& item : items) {
    UIRect* rt = Live(item.control);
    if (!rt) continue;
    const Place p = PlaceFor(item.normal, item.narrowLarge, mirrored_, large_, width_);
    rt->SetAnchorMin({p.corner, rt->anchorMin().y});
    rt->SetAnchorMax({p.corner, rt->anchorMax().y});
    rt->SetAnchoredPosition(p.offset);
    rt->transform->SetLocalScale({scale, scale, 1.0f});
  }
  if (UIRect* disc = Live(stick)) {
    UIManager* manager = Live(ui);
    if (!manager) {
      if (reported_.First("missing"))
        Report::Error({"ControlLayout", sceneObject}, "ui", "is missing; the thumb-stick stays where it is");
      return;
    }
    // The disc is placed by a canvas point from the lower-left corner.
    const Place p = PlaceFor(stickNormal, stickNarrowLarge, mirrored_, large_, width_);
    // On a canvas 1000 wide, corner 1 with offset -200 gives x = 800.
    manager->SetStickHome({p.corner * width_ + p.offset.x, p.offset.y});
    disc->transform->SetLocalScale({scale, scale, 1.0f});
  }
}
