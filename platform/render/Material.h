#pragma once
// A flat colour surface. Lit by the sun and the sky unless emissive.
#include "platform/math/Color.h"

struct Material {
  Color color = Color::white();
  // Drawn at full colour, no light or shadow on it (lamps, markers).
  bool emissive = false;
  // One normal per face (the low-poly look); off uses the mesh normals.
  bool flatShading = true;
  // Both sides drawn (ribbons, flat markers seen from below).
  bool doubleSided = false;
  // Below 1 is blended over what lies behind (drawn after the opaque ones).
  bool transparent() const { return color.a < 0.999f; }
};
