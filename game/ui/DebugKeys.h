#pragma once
// The UI manager's debug keys, in development builds: R restarts the whole
// game (back through the boot, which builds a new level manager and UI
// manager) and Space wins the level. A part of the UI manager, on its
// object.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class UIManager;

class DebugKeys : public Component {
 public:
  // The manager that R destroys; set when the manager adds the part.
  Ref<UIManager> manager;

  void OnFrame() override;
};
