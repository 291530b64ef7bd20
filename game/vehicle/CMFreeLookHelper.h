#pragma once
// Lets a drag orbit the scene's orbit camera rigs only while the primary
// pointer is held and only when the press did not begin on a UI element, so
// drags that start on the on-screen controls leave the view alone. A press
// begun on the open scene keeps orbiting even when the finger later passes
// over a button.
//
// Before its first frame it installs GetAxisCustom as the global axis
// reader of every orbit rig (platform/camera); the reader stays installed
// after the helper is gone, until something replaces it.
#include <string_view>

#include "platform/core/Component.h"

class CMFreeLookHelper : public Component {
 public:
  // From a primary press that began over UI until that pointer is released.
  bool startedMouseDownWithUI = false;

  // "Mouse X" and "Mouse Y": 0 while the press began on UI or the pointer is
  // not held, else the platform's value. Any other axis passes through.
  float GetAxisCustom(std::string_view axisName) const;

  void OnFirstFrame() override;
  void OnFrame() override;

  // The reader's rule for a given flag (also what the installed reader
  // answers once this helper is gone and nothing tracks the flag).
  static float ReadAxis(std::string_view axisName, bool startedWithUI);
};
