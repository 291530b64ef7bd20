#pragma once
// Framing a level's camera clear of what covers the view: given points in
// the camera's own axes (x right, y up, z forward, from where the camera is
// meant to stand), the vertical field of view and the screen's aspect, the
// least move of the camera, along its own axes and never turning it, that
// shows every point on screen outside every cover. The camera moves back only
// as far as it must and slides only as far as it must.
#include <vector>

#include "game/controls/ControlHandOut.h"
#include "platform/math/Vector3.h"

namespace ViewFraming {
// The move, in the camera's axes: right, up, and back (away from what it
// looks at).
struct Shift {
  float right = 0, up = 0, back = 0;
  bool operator==(const Shift&) const = default;
};
// Covers below the screen's middle keep points above them, those above it
// keep points below them, at the points' own place across the screen.
// `margin` is a fraction of the screen kept clear round every edge and
// cover; `maxBack` bounds the move back (metres).
Shift ClearOfCovers(const std::vector<Vector3>& points, float verticalFovDegrees, float aspect,
                    const std::vector<ViewCover>& covers, float margin = 0.015f, float maxBack = 40.0f);
// The lists the work needs, kept by a caller that frames every frame so
// that framing allocates nothing once they have grown.
struct Scratch {
  std::vector<Vector3> points;
  std::vector<float> edges;
};
Shift ClearOfCovers(const std::vector<Vector3>& points, float verticalFovDegrees, float aspect,
                    const std::vector<ViewCover>& covers, Scratch& scratch, float margin = 0.015f,
                    float maxBack = 40.0f);
// Where a camera-axes point lands in the viewport (0 ... 1, y up) after the
// shift; z is its distance in front.
Vector3 Viewport(const Vector3& point, const Shift& shift, float verticalFovDegrees, float aspect);
}  // namespace ViewFraming
