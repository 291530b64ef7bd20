#pragma once
// The UI rectangle every canvas builder starts from (the game's canvas, the
// control test's, the sliders).
#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

class Image;
class Sprite;
class Transform;
class UIRect;

namespace content {
// A new object `name` under `parent` with a UI rectangle of `size`, anchored
// at one point of the parent (`anchor`, 0 to 1 each way) and placed at
// `position` from it.
UIRect* Element(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
                const Vector2& size);
// The same with an image of `sprite` tinted `color`; it takes presses (and
// so stops them reaching what lies behind) only when `takesHits`.
Image* Picture(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
               const Vector2& size, const Color& color, std::shared_ptr<Sprite> sprite, bool takesHits = false);
}  // namespace content
