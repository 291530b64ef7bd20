#pragma once
// Shows the frame rate in a text label, refreshed once per real-time second:
// the rate of the single frame sampled, not an average.
#include "platform/core/Component.h"
#include "platform/core/Report.h"

class Text;

class FPSText : public Component {
 public:
  // Last measured frames per second.
  float fps = 0;
  Ref<Text> fpsText;

  void OnFirstFrame() override;
  void OnEnabled() override;

 private:
  Routine CalcFPS();
  RoutineHandle sampling;
  ReportOnce reported_;
};
