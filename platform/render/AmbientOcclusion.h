#pragma once
// Screen-space ambient occlusion: darkens creases and contact areas. Put it
// on the camera's object or a parent of it (the camera rig); the component's
// enabled flag switches the pass on and off.
#include "platform/core/Component.h"

class AmbientOcclusion : public Component {
 public:
  float intensity = 1.0f;  // 0 = no darkening
  float radius = 0.6f;     // world units sampled around each point
};
