#pragma once
// The sun: a directional light shining along its object's +z.
#include "platform/core/Component.h"
#include "platform/math/Color.h"

enum class LightType { Directional };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  ~Light() override;
  LightType type = LightType::Directional;
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.75f;  // 1: shadowed parts get only the sky light
  // Shadows are drawn this far from the camera (metres).
  float shadowDistance = 60.0f;

  void OnEnabled() override;
  void OnDisabled() override;
};
