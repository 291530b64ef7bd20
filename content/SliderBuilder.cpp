/*
 * Builds a lever from nested images and hands them to one CustomSlider. BuildSlider makes each
 * image through Plate, which adds an Image to a rectangle from Element. The track holds the groove
 * and the handle, and the handle holds the knob, so the knob goes where the handle goes. The
 * slider component sits on the track's own object and comes last, as it is given pointers to the
 * finished parts.
 */
#include "content/SliderBuilder.h"

#include "content/UIElement.h"
#include "game/controls/CustomSlider.h"
#include "platform/core/Core.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"

namespace content {
namespace {
Image* Plate(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
             const Vector2& size, const Color& color, std::shared_ptr<Sprite> sprite, bool takesHits) {
  // The callback captures by reference and moves `sprite` away, so it has to run once, before
  // Plate returns.
  return Element(name, parent, anchor, position, size)->sceneObject->AddComponent<Image>([&](Image& i) {
    i.color = color;
    i.sprite = std::move(sprite);
    i.raycastTarget = takesHits;
  });
}
}  // namespace

CustomSlider* BuildSlider(Transform* parent, const SliderLook& look) {
  const Vector2 middle{0.5f, 0.5f};
  Image* track = Plate(look.name, parent, look.anchor, look.position, look.size, look.trackColor,
                       Sprite::RoundedRect(look.trackCorner), true);
  // Both sides must be above zero, so {20, 0} makes no groove either.
  if (look.grooveSize.x > 0 && look.grooveSize.y > 0)
    Plate(look.name + "Groove", track->transform, middle, {0, 0}, look.grooveSize, look.grooveColor,
          Sprite::RoundedRect(look.grooveCorner), false);
  // Starts with no width; the look gives only its height.
  Image* button = Plate(look.name + "Handle", track->transform, middle, {0, 0}, {0, look.handleHeight}, Color::white(),
                        Sprite::RoundedRect(look.handleCorner), look.handleTakesHits);
  Image* knob = Plate(look.name + "Knob", button->transform, middle, {0, 0}, look.knobSize, look.knobColor,
                      Sprite::RoundedRect(look.knobCorner), false);
  return track->sceneObject->AddComponent<CustomSlider>([&](CustomSlider& s) {
    s.handle = button->sceneObject->GetComponent<UIRect>();
    s.visualHandle = knob->transform;
    s.sliderImage = track;
    s.buttonImage = button;
    s.slider = track->sceneObject->GetComponent<UIRect>();
    // The resting sprites are taken from the images just built, so they match what is first drawn.
    s.normalSliderSprite = track->sprite;
    s.sliderSelectedSprite = Sprite::RoundedRect(look.selectedTrackCorner);
    s.normalButtonSprite = button->sprite;
    s.buttonSelectedSprite = look.selectedHandleSprite ? look.selectedHandleSprite : Sprite::Circle();
    // Zero lies midway, so the lever can be pushed equally far both ways.
    s.minValue = -1;
    s.maxValue = 1;
    s.currentValue = 0;
  });
}
}  // namespace content
