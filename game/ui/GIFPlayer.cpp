/*
 * Each enabling stops the running flip-book and starts it afresh from the first sprite. One
 * routine adds up frame time, picks the next index and has UpdateSprite put that sprite on the
 * image.
 */
#include "game/ui/GIFPlayer.h"

#include <string>

#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

void GIFPlayer::OnEnabled() {
  // Disabling the component alone leaves its routine running; a second one
  // would double the rate.
  StopRoutine(playing);
  playing = {};
  if (!image) {
    Report::Error({"GIFPlayer", sceneObject}, "", "has no image to animate (image)");
    return;
  }
  if (sprites.empty()) {
    Report::Error({"GIFPlayer", sceneObject}, "", "has no frames to show (sprites)");
    return;
  }
  playing = StartRoutine(PlayGIF());
}

Routine GIFPlayer::PlayGIF() {
  float timer = 0;
  currSpriteIdx = 0;
  UpdateSprite(0);
  // Written as a negation so that NaN is turned away along with zero and below, before the
  // division.
  if (!(playbackSpeed > 0)) {
    Report::Error({"GIFPlayer", sceneObject}, "playbackSpeed", "must be above 0; showing its first frame");
    co_return;
  }
  const float interval = 1.0f / playbackSpeed;
  for (;;) {
    // At 30 sprites a second the interval is about 0.033 s: a frame of 0.05 s moves on one sprite
    // and leaves about 0.017 s.
    if (timer >= interval) {
      timer -= interval;
      // The list may have changed since the last frame.
      if (sprites.empty() || !image) co_return;
      currSpriteIdx = (currSpriteIdx + 1) % static_cast<int>(sprites.size());
      UpdateSprite(currSpriteIdx);
    }
    timer += Time::deltaTime();
    co_await NextFrame{};
  }
}

void GIFPlayer::UpdateSprite(int idx) {
  if (Image* target = image.Get()) target->sprite = sprites[static_cast<size_t>(idx)];
}
