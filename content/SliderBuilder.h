#pragma once
// The vertical lever both canvases use (the game's control band and the
// control test): a track that takes the presses and measures the drag, a
// handle riding on it, and a knob on the handle that tilts with the value.
// The value runs from -1 to 1 and rests at 0 (the joints hold still there).
#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

class CustomSlider;
class Sprite;
class Transform;

namespace content {
struct SliderLook {
  // The track's name; the handle and the knob are named after it
  // ("<name>Handle", "<name>Knob").
  std::string name = "Slider";
  // Where the track sits in its parent (anchor point and offset) and its size.
  Vector2 anchor{0.5f, 0.5f};
  Vector2 position{0, 0};
  Vector2 size{160, 560};
  Color trackColor = Color::white();
  float trackCorner = 60;
  float selectedTrackCorner = 40;
  // A groove down the track's middle; none when its size is zero.
  Vector2 grooveSize{0, 0};
  Color grooveColor = Color::white();
  float grooveCorner = 0;
  // The handle's height (its width follows the track) and corners; a
  // null selected sprite means a circle while held.
  float handleHeight = 150;
  float handleCorner = 50;
  std::shared_ptr<Sprite> selectedHandleSprite;
  bool handleTakesHits = false;
  Vector2 knobSize{80, 110};
  Color knobColor = Color::white();
  float knobCorner = 24;
};

CustomSlider* BuildSlider(Transform* parent, const SliderLook& look);
}  // namespace content
