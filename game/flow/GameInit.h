#pragma once
// The boot: waits six frames and one second, then loads the managers' scene
// in the background while a loading bar creeps and then follows the load.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class BackgroundLoad;
class Image;

class GameInit : public Component {
 public:
  // The background load of scene 1; absent until it starts.
  std::shared_ptr<BackgroundLoad> asyncOperation;
  // The loading bar (may be absent): its fill amount is the bar's length.
  Ref<Image> progressSlider;

  // Developer commands, not called in play.
  void InitGame();
  void VersionText();
  void ClearAll();

  void OnFirstFrame() override;
  void OnGuiPass() override;

 private:
  Routine Boot();
};
