/*
 * Builds simple shapes from a few numbers and shares one mesh between calls whose arguments match.
 * A public call packs its arguments into a float list, and the cache runs the maker for that shape
 * only when the list's key is new. The maker fills a builder, often by turning a profile about y
 * and closing the ends with discs, then copies the result into a mesh. Makers read the list by
 * position, so a public function and its maker must agree on the order.
 */
#include "platform/render/Meshes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/math/Scalar.h"

namespace {

// Collects vertices and triangles; every triangle is turned to face
// `outward` so windings are right by construction.
struct Builder {
  std::vector<Vector3> v, n;
  std::vector<int> t;

  int Add(const Vector3& p, const Vector3& normal) {
    v.push_back(p);
    n.push_back(normal.normalized());
    return static_cast<int>(v.size()) - 1;
  }
  // With a at the origin, b = (1, 0, 0) and c = (0, 0, 1) the cross product is (0, -1, 0); for an
  // upward face the dot product is negative, so the order stored is a, c, b.
  void Tri(int a, int b, int c, const Vector3& outward) {
    if (a == b || b == c || a == c) return;
    const Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
    if (face.sqrMagnitude() < 1e-14f) return;  // degenerate (poles)
    if (Vector3::Dot(face, outward) < 0.0f) std::swap(b, c);
    t.push_back(a);
    t.push_back(b);
    t.push_back(c);
  }
  // The corners must follow the rim, in either direction, since the split runs along a-c. When two
  // neighbouring corners coincide, as at a pole, one half is dropped and the other still closes
  // the surface.
  void QuadFace(int a, int b, int c, int d, const Vector3& outward) {
    Tri(a, b, c, outward);
    Tri(a, c, d, outward);
  }
  std::shared_ptr<Mesh> Finish(const std::string& name) {
    auto mesh = std::make_shared<Mesh>(name);
    // Vertices go in first: normals are matched against their count, and triangles pointing past
    // them are refused.
    mesh->SetVertices(v);
    mesh->SetNormals(n);
    mesh->SetTriangles(t, 0);
    return mesh;
  }
};

// Side ring at height y with radius r (r = 0 gives the centre point).
Vector3 OnCircle(float r, float y, int i, int segments) {
  const float a = 2.0f * Scalar::PI * static_cast<float>(i) / static_cast<float>(segments);
  return {r * std::cos(a), y, r * std::sin(a)};
}

void Disc(Builder& b, float r, float y, int segments, const Vector3& normal) {
  const int centre = b.Add({0, y, 0}, normal);
  int first = -1, prev = -1;
  for (int i = 0; i < segments; ++i) {
    const int k = b.Add(OnCircle(r, y, i, segments), normal);
    if (prev >= 0) b.Tri(centre, prev, k, normal);
    if (first < 0) first = k;
    prev = k;
  }
  b.Tri(centre, prev, first, normal);
}

// A surface of revolution about y through the profile points (radius, y),
// with the given per-point normals in the profile plane (nr, ny).
void Lathe(Builder& b, const std::vector<Vector2>& profile, const std::vector<Vector2>& normals, int segments,
           const Vector3& axisOffset = Vector3::zero()) {
  const int rows = static_cast<int>(profile.size());
  const int base = static_cast<int>(b.v.size());
  for (int r = 0; r < rows; ++r) {
    // One extra column repeats the first at the seam, so a row holds segments + 1 vertices and no
    // quad has to wrap its indices.
    for (int i = 0; i <= segments; ++i) {
      const Vector3 dir = OnCircle(1.0f, 0.0f, i, segments);
      const Vector3 p{dir.x * profile[r].x, profile[r].y, dir.z * profile[r].x};
      const Vector3 nn{dir.x * normals[r].x, normals[r].y, dir.z * normals[r].x};
      b.Add(p + axisOffset, nn);
    }
  }
  for (int r = 0; r + 1 < rows; ++r) {
    for (int i = 0; i < segments; ++i) {
      const int a = base + r * (segments + 1) + i, c = a + segments + 1;
      const Vector3 mid = (b.v[a] + b.v[c + 1]) * 0.5f - axisOffset;
      // The normals at two opposite corners choose the outer side; the small push away from the
      // axis helps where they nearly cancel.
      const Vector3 outward = b.n[a] + b.n[c + 1] + Vector3{mid.x, 0, mid.z} * 1e-3f;
      b.QuadFace(a, a + 1, c + 1, c, outward);
    }
  }
}

std::shared_ptr<Mesh> Cached(const std::string& key, std::shared_ptr<Mesh> (*make)(const std::vector<float>&),
                             const std::vector<float>& args) {
  // The cache holds a reference to each mesh until the program ends, so a change made through one
  // returned pointer shows in every later result for that key.
  static std::map<std::string, std::shared_ptr<Mesh>> cache;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto mesh = make(args);
  cache.emplace(key, mesh);
  return mesh;
}

// A unit box becomes "box:1:1:1". Six significant digits are kept, so sizes that differ only
// beyond them share the mesh built first.
std::string Key(const char* kind, const std::vector<float>& args) {
  std::string k = kind;
  char buf[32];
  for (float a : args) {
    std::snprintf(buf, sizeof buf, ":%.6g", a);
    k += buf;
  }
  return k;
}

// Counts travel as floats and are cut back to whole numbers here. The key uses the count as given,
// so 2 and 3 segments are cached apart though both build 3.
int Segs(float f, int lo) { return std::max(lo, static_cast<int>(f)); }

std::shared_ptr<Mesh> MakeBox(const std::vector<float>& a) {
  const Vector3 h{a[0] * 0.5f, a[1] * 0.5f, a[2] * 0.5f};
  Builder b;
  const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vector3& n : axes) {
    // Two axes spanning the face.
    const Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    // For n = (1, 0, 0), u is y and w is z, so the corners lie at (h.x, +-h.y, +-h.z). Each face
    // adds its own four, 24 in all, which keeps the edges hard.
    const Vector3 w = Vector3::Cross(n, u);
    const Vector3 c{n.x * h.x, n.y * h.y, n.z * h.z};
    const Vector3 du{u.x * h.x, u.y * h.y, u.z * h.z}, dw{w.x * h.x, w.y * h.y, w.z * h.z};
    const int i0 = b.Add(c - du - dw, n), i1 = b.Add(c + du - dw, n), i2 = b.Add(c + du + dw, n),
              i3 = b.Add(c - du + dw, n);
    b.QuadFace(i0, i1, i2, i3, n);
  }
  return b.Finish("Box");
}

std::shared_ptr<Mesh> MakeSphere(const std::vector<float>& a) {
  const float r = a[0];
  const int segments = Segs(a[1], 3), rings = Segs(a[2], 2);
  std::vector<Vector2> profile, normals;
  for (int k = 0; k <= rings; ++k) {
    const float phi = Scalar::PI * static_cast<float>(k) / static_cast<float>(rings);  // 0 at the bottom
    const Vector2 n{std::sin(phi), -std::cos(phi)};
    // The first and last rows shrink to the poles, where one triangle of each quad has no area and
    // is dropped.
    profile.push_back(n * r);
    normals.push_back(n);
  }
  Builder b;
  Lathe(b, profile, normals, segments);
  return b.Finish("Sphere");
}

std::shared_ptr<Mesh> MakeCylinder(const std::vector<float>& a) {
  const float r = a[0], hh = a[1] * 0.5f;
  const int segments = Segs(a[2], 3);
  Builder b;
  // The side has horizontal normals and the discs add their own rim points with vertical ones, so
  // the rim stays a sharp edge.
  Lathe(b, {{r, -hh}, {r, hh}}, {{1, 0}, {1, 0}}, segments);
  Disc(b, r, hh, segments, Vector3::up());
  Disc(b, r, -hh, segments, Vector3::down());
  return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> MakeCapsule(const std::vector<float>& a) {
  // A height below the diameter is raised to it: radius 0.5 and height 0.6 give half = 0.5 and no
  // straight part, a plain sphere.
  const float r = a[0], half = std::max(a[1] * 0.5f, r);
  const int segments = Segs(a[2], 3), rings = Segs(a[3], 1);
  const float straight = half - r;
  std::vector<Vector2> profile, normals;
  for (int k = 0; k <= rings; ++k) {  // bottom cap, pole to equator
    const float phi = 0.5f * Scalar::PI * static_cast<float>(k) / static_cast<float>(rings);
    const Vector2 n{std::sin(phi), -std::cos(phi)};
    profile.push_back({n.x * r, n.y * r - straight});
    normals.push_back(n);
  }
  // The equator appears a second time, shifted up, and the quads between the two equator rows form
  // the straight side.
  for (int k = 0; k <= rings; ++k) {  // top cap, equator to pole
    const float phi = 0.5f * Scalar::PI + 0.5f * Scalar::PI * static_cast<float>(k) / static_cast<float>(rings);
    const Vector2 n{std::sin(phi), -std::cos(phi)};
    profile.push_back({n.x * r, n.y * r + straight});
    normals.push_back(n);
  }
  Builder b;
  Lathe(b, profile, normals, segments);
  return b.Finish("Capsule");
}

std::shared_ptr<Mesh> MakeCone(const std::vector<float>& a) {
  const float r = a[0], h = a[1];
  const int segments = Segs(a[2], 3);
  // The side runs from (r, 0) to (0, h), along (-r, h), and (h, r) is perpendicular to that.
  // Radius 0.5 and height 1 give about (0.894, 0.447).
  const Vector2 n = Vector2{h, r}.normalized();
  Builder b;
  Lathe(b, {{r, 0}, {0, h}}, {n, n}, segments);
  Disc(b, r, 0, segments, Vector3::down());
  return b.Finish("Cone");
}

// A lathe along +z instead of +y: build about y, then turn (x, y, z) -> (x, z, -y)...
// simpler to rotate the finished points: y becomes z, z becomes -y.
void TurnYToZ(Builder& b, size_t from) {
  for (size_t i = from; i < b.v.size(); ++i) {
    b.v[i] = {b.v[i].x, -b.v[i].z, b.v[i].y};
    b.n[i] = {b.n[i].x, -b.n[i].z, b.n[i].y};
  }
}

std::shared_ptr<Mesh> MakeArrow(const std::vector<float>& a) {
  const float length = a[0], shaft = a[1], head = a[2];
  // The head cannot be longer than the arrow: length 0.2 with head length 0.35 gives a 0.2 head,
  // neck 0 and a shaft side with no area.
  const float headLength = std::min(a[3], length);
  const int segments = Segs(a[4], 3);
  const float neck = length - headLength;
  const Vector2 hn = Vector2{headLength, head}.normalized();
  Builder b;
  Lathe(b, {{shaft, 0}, {shaft, neck}}, {{1, 0}, {1, 0}}, segments);
  Lathe(b, {{head, neck}, {0, length}}, {hn, hn}, segments);
  Disc(b, shaft, 0, segments, Vector3::down());
  Disc(b, head, neck, segments, Vector3::down());
  // The turn is a proper rotation, so windings stay outward-facing.
  TurnYToZ(b, 0);
  return b.Finish("Arrow");
}

std::shared_ptr<Mesh> MakePlane(const std::vector<float>& a) {
  const float w = a[0], d = a[1];
  const int n = Segs(a[2], 1);
  Builder b;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      b.Add({w * (static_cast<float>(i) / n - 0.5f), 0, d * (static_cast<float>(j) / n - 0.5f)}, Vector3::up());
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Rows hold n + 1 vertices. For n = 2, j = 1, i = 0 the corners are 3, 4, 7 and 6, in rim
      // order.
      const int k = j * (n + 1) + i;
      b.QuadFace(k, k + 1, k + n + 2, k + n + 1, Vector3::up());
    }
  return b.Finish("Plane");
}

std::shared_ptr<Mesh> MakeQuad(const std::vector<float>& a) {
  const float hx = a[0] * 0.5f, hy = a[1] * 0.5f;
  const Vector3 n = Vector3::back();
  Builder b;
  const int i0 = b.Add({-hx, -hy, 0}, n), i1 = b.Add({hx, -hy, 0}, n), i2 = b.Add({hx, hy, 0}, n),
            i3 = b.Add({-hx, hy, 0}, n);
  b.QuadFace(i0, i1, i2, i3, n);
  return b.Finish("Quad");
}

std::shared_ptr<Mesh> MakeRing(const std::vector<float>& a) {
  const float inner = a[0], outer = a[1];
  const int segments = Segs(a[2], 3);
  Builder b;
  for (int i = 0; i <= segments; ++i) {
    b.Add(OnCircle(inner, 0, i, segments), Vector3::up());
    b.Add(OnCircle(outer, 0, i, segments), Vector3::up());
  }
  for (int i = 0; i < segments; ++i) b.QuadFace(2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2, Vector3::up());
  return b.Finish("Ring");
}

std::shared_ptr<Mesh> MakeTorus(const std::vector<float>& a) {
  const float R = a[0], r = a[1];
  const int segments = Segs(a[2], 3), sides = Segs(a[3], 3);
  std::vector<Vector2> profile, normals;
  // The last profile point repeats the first, which closes the tube.
  for (int k = 0; k <= sides; ++k) {
    const float phi = 2.0f * Scalar::PI * static_cast<float>(k) / static_cast<float>(sides);
    const Vector2 n{std::cos(phi), std::sin(phi)};
    profile.push_back({R + n.x * r, n.y * r});
    normals.push_back(n);
  }
  Builder b;
  Lathe(b, profile, normals, segments);
  return b.Finish("Torus");
}

}  // namespace

namespace Meshes {
std::shared_ptr<Mesh> Box(const Vector3& size) {
  std::vector<float> a{size.x, size.y, size.z};
  return Cached(Key("box", a), MakeBox, a);
}
std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
  std::vector<float> a{radius, float(segments), float(rings)};
  return Cached(Key("sphere", a), MakeSphere, a);
}
std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  std::vector<float> a{radius, height, float(segments)};
  return Cached(Key("cylinder", a), MakeCylinder, a);
}
std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
  std::vector<float> a{radius, height, float(segments), float(rings)};
  return Cached(Key("capsule", a), MakeCapsule, a);
}
std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
  std::vector<float> a{radius, height, float(segments)};
  // Cylinder and cone lists have the same layout, so the kind name is what keeps their keys apart.
  return Cached(Key("cone", a), MakeCone, a);
}
std::shared_ptr<Mesh> Arrow(float length, float shaftRadius, float headRadius, float headLength, int segments) {
  std::vector<float> a{length, shaftRadius, headRadius, headLength, float(segments)};
  return Cached(Key("arrow", a), MakeArrow, a);
}
std::shared_ptr<Mesh> Plane(const Vector2& size, int subdivisions) {
  std::vector<float> a{size.x, size.y, float(subdivisions)};
  return Cached(Key("plane", a), MakePlane, a);
}
std::shared_ptr<Mesh> Quad(const Vector2& size) {
  std::vector<float> a{size.x, size.y};
  return Cached(Key("quad", a), MakeQuad, a);
}
std::shared_ptr<Mesh> Ring(float innerRadius, float outerRadius, int segments) {
  std::vector<float> a{innerRadius, outerRadius, float(segments)};
  return Cached(Key("ring", a), MakeRing, a);
}
std::shared_ptr<Mesh> Torus(float majorRadius, float minorRadius, int segments, int sides) {
  std::vector<float> a{majorRadius, minorRadius, float(segments), float(sides)};
  return Cached(Key("torus", a), MakeTorus, a);
}
}  // namespace Meshes
