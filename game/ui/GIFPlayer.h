#pragma once
// A flip-book: cycles an image through a list of sprites at a set rate. At
// most one sprite advances per displayed frame; the remainder of the timer
// carries over, so on a slow display it runs at the display's rate instead
// of skipping sprites.
#include <memory>
#include <vector>

#include "platform/core/Component.h"

class Image;
class Sprite;

class GIFPlayer : public Component {
 public:
  // Sprites per second.
  float playbackSpeed = 30;
  // The frames in order; must not be empty.
  std::vector<std::shared_ptr<Sprite>> sprites;
  Ref<Image> image;
  // The sprite shown.
  int currSpriteIdx = 0;

  void OnEnabled() override;

 private:
  Routine PlayGIF();
  void UpdateSprite(int idx);
  RoutineHandle playing;
};
