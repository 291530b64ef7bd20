#include "game/vehicle/ViewFraming.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Scalar.h"

namespace ViewFraming {
namespace {
// In front of the camera by at least this much, or the point is left out.
constexpr float kNear = 0.3f;
// The least share of the screen a clear rectangle is tried with.
constexpr float kLeastWidth = 0.25f, kLeastHeight = 0.12f;

// NDC (-1 ... 1) of a viewport fraction.
float Ndc(float v) { return 2.0f * v - 1.0f; }

bool Below(const ViewCover& c) { return c.y0 + c.y1 < 1.0f; }

// The least move that shows every point inside the viewport rectangle
// [x0, x1] x [y0, y1]: back first, then the slides nearest to none.
Shift Into(const std::vector<Vector3>& points, float t, float tx, float x0, float x1, float y0, float y1,
           float maxBack) {
  const float a = Ndc(y0), b = Ndc(y1), l = Ndc(x0), r = Ndc(x1);
  // With the camera moved back by s and up by h, a point at (y, z) shows
  // within [a, b] when h + a t s <= y - a t z and h + b t s >= y - b t z:
  // linear in h and s. The same across, with x and tx.
  float uy = -Scalar::Infinity, ly = Scalar::Infinity, ux = -Scalar::Infinity, lx = Scalar::Infinity;
  for (const Vector3& p : points) {
    uy = std::max(uy, p.y - b * t * p.z);
    ly = std::min(ly, p.y - a * t * p.z);
    ux = std::max(ux, p.x - r * tx * p.z);
    lx = std::min(lx, p.x - l * tx * p.z);
  }
  Shift s;
  s.back = std::clamp(std::max((uy - ly) / ((b - a) * t), (ux - lx) / ((r - l) * tx)), 0.0f, maxBack);
  const float hLo = uy - b * t * s.back, hHi = ly - a * t * s.back;
  const float wLo = ux - r * tx * s.back, wHi = lx - l * tx * s.back;
  s.up = hLo <= hHi ? std::clamp(0.0f, hLo, hHi) : 0.5f * (hLo + hHi);
  s.right = wLo <= wHi ? std::clamp(0.0f, wLo, wHi) : 0.5f * (wLo + wHi);
  return s;
}

bool AllClear(const std::vector<Vector3>& points, const Shift& shift, float fov, float aspect,
              const std::vector<ViewCover>& covers, float margin) {
  for (const Vector3& p : points) {
    const Vector3 v = Viewport(p, shift, fov, aspect);
    if (v.x < margin || v.x > 1 - margin || v.y < margin || v.y > 1 - margin) return false;
    for (const ViewCover& c : covers)
      if (v.x > c.x0 - margin && v.x < c.x1 + margin && v.y > c.y0 - margin && v.y < c.y1 + margin) return false;
  }
  return true;
}
}  // namespace

Vector3 Viewport(const Vector3& p, const Shift& s, float fov, float aspect) {
  const float t = std::tan(0.5f * fov * Scalar::Deg2Rad);
  const float z = p.z + s.back;
  if (z <= 1e-4f) return {0.5f, 0.5f, z};
  return {0.5f + 0.5f * (p.x - s.right) / (z * t * aspect), 0.5f + 0.5f * (p.y - s.up) / (z * t), z};
}

Shift ClearOfCovers(const std::vector<Vector3>& all, float fov, float aspect, const std::vector<ViewCover>& covers,
                    float margin, float maxBack) {
  Scratch scratch;
  return ClearOfCovers(all, fov, aspect, covers, scratch, margin, maxBack);
}

Shift ClearOfCovers(const std::vector<Vector3>& all, float fov, float aspect, const std::vector<ViewCover>& covers,
                    Scratch& scratch, float margin, float maxBack) {
  std::vector<Vector3>& points = scratch.points;
  points.clear();
  for (const Vector3& p : all)
    if (p.z > kNear) points.push_back(p);
  if (points.empty() || !(aspect > 0) || !(fov > 0)) return {};
  // The framing as it was made, when nothing of it is covered.
  if (AllClear(points, {}, fov, aspect, covers, margin)) return {};
  const float t = std::tan(0.5f * fov * Scalar::Deg2Rad);
  const float tx = t * aspect;
  // Every rectangle of the screen clear of the covers, across between two of
  // their edges (or the screen's) and up between the covers below and above
  // it there: the one that needs the least move back wins.
  std::vector<float>& edges = scratch.edges;
  edges.assign({margin, 1.0f - margin});
  for (const ViewCover& c : covers) {
    edges.push_back(std::clamp(c.x0 - margin, margin, 1.0f - margin));
    edges.push_back(std::clamp(c.x1 + margin, margin, 1.0f - margin));
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  Shift best;
  float bestCost = Scalar::Infinity;
  for (size_t i = 0; i < edges.size(); ++i)
    for (size_t j = i + 1; j < edges.size(); ++j) {
      const float x0 = edges[i], x1 = edges[j];
      if (x1 - x0 < kLeastWidth) continue;
      float y0 = margin, y1 = 1.0f - margin;
      for (const ViewCover& c : covers) {
        if (c.x1 + margin <= x0 || c.x0 - margin >= x1) continue;
        if (Below(c))
          y0 = std::max(y0, c.y1 + margin);
        else
          y1 = std::min(y1, c.y0 - margin);
      }
      if (y1 - y0 < kLeastHeight) continue;
      const Shift s = Into(points, t, tx, x0, x1, y0, y1, maxBack);
      // Least back, then least slide.
      const float cost = s.back * 100.0f + std::fabs(s.up) + std::fabs(s.right);
      if (cost < bestCost) {
        bestCost = cost;
        best = s;
      }
    }
  return best;
}
}  // namespace ViewFraming
