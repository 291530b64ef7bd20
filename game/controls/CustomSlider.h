#pragma once
// A vertical, self-centring lever. The value follows the finger's vertical
// movement since the previous pointer event (a drag of the whole track
// height crosses the whole range) and springs back to the middle of the
// range when the finger lifts or the component is disabled. Every frame it
// hands its value to OnValueChanged, so a listener that treats the value as
// a rate keeps moving while the lever is held off centre.
//
// A press shows the pressed sprites, plays the lever tap sound and raises
// OnMouseDownTouched. The handle sits at height fraction t of the track and
// the decorative lever tilts from -60° (t = 0) to +60° (t = 1) about x.
#include <memory>

#include "game/controls/ControlSupport.h"
#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector2.h"
#include "platform/ui/EventHandlers.h"

class Image;
class UIRect;
class Sprite;
class Transform;

class CustomSlider : public Component, public IDragHandler, public IPointerUpHandler, public IPointerDownHandler {
 public:
  // The moving handle; its anchors are placed along the track.
  Ref<UIRect> handle;
  // The decorative lever that tilts with the value.
  Ref<Transform> visualHandle;
  // Scene settings: the track's and the handle's images and their sprites.
  Ref<Image> sliderImage;
  Ref<Image> buttonImage;
  // The track: pointer positions are read in its local coordinates, and its
  // height is the drag scale.
  Ref<UIRect> slider;
  std::shared_ptr<Sprite> buttonSelectedSprite;
  std::shared_ptr<Sprite> normalButtonSprite;
  std::shared_ptr<Sprite> sliderSelectedSprite;
  std::shared_ptr<Sprite> normalSliderSprite;

  float minValue = 0.0f;
  float maxValue = 1.0f;
  float currentValue = 0.5f;

  // Every frame while enabled, with currentValue.
  Callback<float> OnValueChanged;
  // At the end of every accepted press.
  Callback<> OnMouseDownTouched;

  // Removes every value listener, springs back and enables the component.
  // OnMouseDownTouched keeps its listeners.
  void ResetSlider();

  void OnPointerDown(UIPointerEvent& eventData) override;
  void OnDrag(UIPointerEvent& eventData) override;
  void OnPointerUp(UIPointerEvent& eventData) override;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  void UpdateSliderUI();
  void ReserSliderUI();
  bool ToTrack(const UIPointerEvent& eventData, Vector2& localPoint) const;
  void SetSprites(const std::shared_ptr<Sprite>& track, const std::shared_ptr<Sprite>& button);

  float sliderHeight = 0.0f;
  Vector2 prevLocalPoint;
  PointerHolder holder;
};
