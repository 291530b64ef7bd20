#pragma once
// The UI manager's level flow: the win and lose cards when a level ends, and
// the next-level, restart and retry chains (panel out, fade to black, unlink
// the controls, load the level in the background, fade back in, in-game
// panel in), one chain at a time; the level select plays a level the same
// way. Also the fps button's ambient-occlusion toggle. A part of the UI
// manager, on its object: the panels and buttons are the manager's fields.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Button;
class UIManager;
class UIPanel;

class LevelChains : public Component {
 public:
  // The manager whose panels and buttons these are; set when the manager
  // adds the part.
  Ref<UIManager> manager;

  // Adds the chains to the click lists of the next-level, in-game restart
  // and retry buttons, the ambient-occlusion toggle to the fps button, then
  // the lose card's retry (each chain button only when set).
  void WireButtons();
  // Listens for every level load on the level manager (for the whole run).
  void ListenForLevelLoads();
  void SubscribeToGameManagerEvents();
  void OnLevelCompleteHandler(bool win);
  bool PlaySelectedLevel(int level);
  // UIManager::PlayOutsidePack.
  bool PlayOutsidePack(int scene, int returnScene, std::string title, std::string returnMenu);

  void OnDestroyed() override;

 private:
  // `fromOutsidePack`: the chain leaves a scene outside the pack (which
  // may have no game manager to pulse through).
  void PlayTapAndPulse(bool fromOutsidePack = false);
  void OnNextLevelClicked();
  void OnIngameRestartClicked();
  void OnRetryClicked();
  void OnLoseRetryClicked();
  void OnLoseBackClicked();
  void OnFpsClicked();
  // False while a chain is already under way; otherwise marks one started,
  // ends the level being left and takes away any outcome card but the panel
  // the chain leaves through.
  bool StartChain(UIPanel* leaving);
  void LeaveThrough(UIPanel* panel, Button* button, const char* panelField);
  void LoadLevel();
  void OnLevelLoaded();

  // From a chain's click until the level it loads is in.
  bool chainRunning_ = false;
};
