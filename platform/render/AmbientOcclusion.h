#pragma once
// Screen-space ambient occlusion: darkens creases and contact areas. Put it
// on the camera's object or a parent of it (the camera rig); the component's
// enabled flag switches the pass on and off. It wakes up enabled at high
// render quality and disabled at low (RenderQuality); switching it later is
// the player's choice.
#include "platform/core/Component.h"
#include "platform/render/RenderQuality.h"

class AmbientOcclusion : public Component {
 public:
  void OnCreate() override {
    if (!RenderQuality::ambientOcclusionByDefault()) SetEnabled(false);
  }
  float intensity = 1.0f;  // 0 = no darkening
  float radius = 0.6f;     // world units sampled around each point
};
