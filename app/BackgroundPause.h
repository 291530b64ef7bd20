#pragma once
// The windowed game goes to the background the way a phone app does: when
// its window is minimised or loses focus the game hears the application
// pause, and the un-pause when the window is restored or focused again.
// Both arrive once per change (losing focus and then being minimised is one
// pause). While minimised nothing of the game shows, so the frame loop also
// stops running frames (no simulation, no drawing) until it is restored. A
// page hidden, or turned sideways on a phone, is the same until it is shown
// again (focus coming back does not show it).
#include "platform/core/PlatformEvents.h"

class BackgroundPause {
 public:
  BackgroundPause();
  ~BackgroundPause();
  BackgroundPause(const BackgroundPause&) = delete;
  BackgroundPause& operator=(const BackgroundPause&) = delete;

  bool paused() const { return paused_; }
  // Nothing of the game shows (minimised or hidden).
  bool minimised() const { return minimised_ || hidden_; }
  void OnEvent(const PlatformEvent& event);

 private:
  void Set(bool paused);
  int subscription_ = 0;
  bool paused_ = false;
  bool minimised_ = false;
  bool hidden_ = false;
  bool unfocused_ = false;
};
