#pragma once
// The look of the world outside any object: the sky gradient behind
// everything, the ambient light it casts and the distance fog.
#include "platform/math/Color.h"

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
  // Sky background, top to bottom.
  Color skyTopColor{0.35f, 0.62f, 0.95f, 1.0f};
  Color skyHorizonColor{0.80f, 0.90f, 0.98f, 1.0f};
  Color skyGroundColor{0.62f, 0.66f, 0.62f, 1.0f};
  // Hemisphere ambient light: faces up get the sky colour, faces down the
  // ground colour, vertical faces the equator colour.
  Color ambientSkyColor{0.62f, 0.70f, 0.82f, 1.0f};
  Color ambientEquatorColor{0.50f, 0.52f, 0.55f, 1.0f};
  Color ambientGroundColor{0.38f, 0.36f, 0.33f, 1.0f};
  float ambientIntensity = 1.0f;

  bool fog = true;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.80f, 0.90f, 0.98f, 1.0f};
  float fogStartDistance = 60.0f;
  float fogEndDistance = 220.0f;
  float fogDensity = 0.01f;

  // The settings in use (one set for the whole game).
  static RenderSettings& current();
  static void ResetToDefaults() { current() = RenderSettings{}; }
};
