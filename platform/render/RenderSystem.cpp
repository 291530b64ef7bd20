/*
 * Turns the live scene into one FrameData a frame and hands it to the active backend. BuildFrame
 * fixes the camera, light and shadow matrices first, because the gathering steps cull against
 * them. Meshes and particles are then appended to the frame's lists, the opaque items are ordered
 * by index, and the shadow casters are hashed into a key that tells one shadow map's content from
 * another. The 2D layer is painted last, with or without a camera. All of it works on the single
 * frame_ member, which is reused from frame to frame.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Scalar.h"
#include "platform/render/AmbientOcclusion.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderRegistry.h"

namespace {
struct Plane {
  float a, b, c, d;
};

// The six clip planes of a view-projection matrix (pointing inwards).
void FrustumPlanes(const Matrix4x4& m, Plane (&out)[6]) {
  auto row = [&](int r) { return Vector4{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
  const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // A point is inside the clip volume when -w <= x <= w, and likewise for y and z. Each inequality
  // is the last matrix row plus or minus another row, for example r3 + r0 >= 0 for the left side.
  const Vector4 rows[6] = {
      {r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w}, {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
      {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w}, {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
      {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w}, {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w}};
  for (int i = 0; i < 6; ++i) {
    // Unit normals make the plane equation give a distance in world units, which SphereInside
    // compares with a radius. A row with no normal becomes all zeros and so rejects nothing.
    const float len = std::sqrt(rows[i].x * rows[i].x + rows[i].y * rows[i].y + rows[i].z * rows[i].z);
    const float inv = len > 0 ? 1.0f / len : 0.0f;
    out[i] = {rows[i].x * inv, rows[i].y * inv, rows[i].z * inv, rows[i].w * inv};
  }
}

// A sphere is dropped only when it lies wholly behind one plane. One near a corner can pass while
// outside the volume, which costs a draw but never loses a visible object.
bool SphereInside(const Plane (&planes)[6], const Vector3& c, float r) {
  for (const Plane& p : planes)
    if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -r) return false;
  return true;
}

uint32_t Pack(const Color& c) {
  // Channels are clamped before rounding, so values above 1 cannot spill into the neighbouring
  // byte; 0.5 becomes 128. Red takes the lowest byte and alpha the highest.
  auto b = [](float v) { return static_cast<uint32_t>(Scalar::Clamp01(v) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

Color Scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, 1.0f}; }

// The flags a renderer's material gives its draw item (the kind of item it is).
uint8_t KindFlags(const Renderer& r) {
  const Material& m = r.material;
  uint8_t flags = 0;
  if (m.emissive) flags |= DrawItem::kEmissive;
  if (m.flatShading) flags |= DrawItem::kFlat;
  if (m.doubleSided) flags |= DrawItem::kDoubleSided;
  if (r.receiveShadows) flags |= DrawItem::kReceiveShadows;
  if (m.transparent()) flags |= DrawItem::kTransparent;
  return flags;
}

Light* Sun() {
  // With several directional lights, the one enabled first wins and the others are ignored.
  for (Light* l : RenderRegistry::lights.items)
    if (l->isActiveAndEnabled() && l->type == LightType::Directional) return l;
  return nullptr;
}

// FNV-1a over raw bytes.
constexpr uint64_t kFnvBasis = 1469598103934665603ull;
uint64_t Fnv(uint64_t h, const void* data, size_t size) {
  // The running hash is both argument and result, so calls chain and the order of the data
  // matters. Raw bytes are compared, so 0.0 and -0.0 count as different.
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
}  // namespace

RenderSystem& RenderSystem::Install() { return Engine::Get().Module<RenderSystem>(); }

void RenderSystem::OnRender() {
  RenderBackend* backend = RenderBackend::active();
  // Headless runs leave before BuildFrame, so the UI painters are not called there either.
  if (!backend || backend->isHeadless()) return;
  BuildFrame(Screen::width(), Screen::height());
  backend->Draw(frame_);
}

void RenderSystem::OnSceneLoaded(int /*buildIndex*/) {
  RenderBackend* backend = RenderBackend::active();
  if (!backend || backend->isHeadless()) return;
  // The lighting the scene's frames will have (a scene with neither a
  // camera nor a sun draws only its 2D layer).
  FrameData like;
  const Light* sun = Sun();
  // A sun or any enabled camera is enough here, while BuildFrame goes by Camera::main().
  like.hasCamera = sun || !RenderRegistry::cameras.items.empty();
  like.environment = RenderSettings::current();
  like.hasLight = sun != nullptr;
  like.shadows = sun && sun->shadows != LightShadows::None && sun->shadowStrength > 0.0f;
  like.multisample = RenderQuality::multisampling();
  like.softShadows = RenderQuality::level() == RenderQuality::kHigh;
  backend->Prewarm(like);
}

Matrix4x4 RenderSystem::ShadowMatrix(const Camera& camera, const Vector3& lightDirection, float shadowDistance,
                                     int shadowMapSize) {
  // Bounding sphere of the view between the near plane and shadowDistance.
  const float n = camera.nearClipPlane;
  // The extra 0.1 keeps some depth in the volume when the shadow distance falls short of the near
  // plane.
  const float f = std::max(n + 0.1f, std::min(camera.farClipPlane, shadowDistance));
  Vector3 corners[8];
  int k = 0;
  for (float z : {n, f})
    for (float x : {0.0f, 1.0f})
      for (float y : {0.0f, 1.0f}) corners[k++] = camera.ViewportToWorldPoint({x, y, z});
  Vector3 centre = Vector3::zero();
  for (const Vector3& c : corners) centre += c;
  centre = centre / 8.0f;
  float radius = 0.0f;
  for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, centre));
  radius = std::ceil(radius);  // steady size as the camera turns

  const Vector3 dir = lightDirection.sqrMagnitude() > 1e-8f ? lightDirection.normalized() : Vector3::down();
  // LookRotation needs an up vector that is not parallel to the direction, so a nearly vertical
  // light uses forward instead.
  const Quaternion lightRot =
      Quaternion::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up());
  // Light space (left-handed, +z along the light), then the z flip.
  Matrix4x4 toLight = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Rotate(Quaternion::Inverse(lightRot));
  Vector3 c = toLight.MultiplyPoint3x4(centre);
  // Moving the map only in whole texels stops shadow edges from shimmering as the camera moves.
  // With radius 32 and 2048 texels a texel is 0.03125, so 10.05 snaps down to 10.03125.
  const float texel = 2.0f * radius / static_cast<float>(shadowMapSize);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // Casters up to 100 m towards the light still throw their shadow in.
  const float back = 100.0f;
  // The z flip makes depth along the light equal to -z, so the centre lies at depth -c.z. Casters
  // nearer the light have smaller depths, which is why back is taken off the near side only.
  const Matrix4x4 proj =
      Matrix4x4::Ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - radius - back, -c.z + radius);
  return proj * toLight;
}

void RenderSystem::BuildFrame(int width, int height) {
  // The frame is reused, so its lists must be emptied here or the last frame's contents would be
  // drawn again. Without a camera the view fields keep their earlier values, so readers must check
  // hasCamera.
  FrameData& f = frame_;
  f.width = width;
  f.height = height;
  f.environment = RenderSettings::current();
  f.items.clear();
  f.opaqueOrder.clear();
  f.particles.clear();
  f.ui.Clear();

  Camera* camera = Camera::main();
  f.hasCamera = camera != nullptr;
  f.ambientOcclusion = false;
  if (camera) {
    f.view = camera->worldToCameraMatrix();
    f.projection = camera->projectionMatrix();
    f.viewProjection = f.projection * f.view;
    f.cameraPosition = camera->transform->position();
    f.skybox = camera->clearFlags == CameraClearFlags::Skybox;
    f.clearColor = camera->backgroundColor;
    // The effect may sit on the camera or on the rig that carries it.
    for (Transform* t = camera->transform; t; t = t->parent()) {
      if (auto* ao = t->sceneObject->GetComponent<AmbientOcclusion>()) {
        f.ambientOcclusion = ao->isActiveAndEnabled() && ao->intensity > 0.0f;
        f.aoIntensity = ao->intensity;
        f.aoRadius = ao->radius;
        // The nearest component decides even when it is disabled, so one switched off on the
        // camera hides one switched on further up the rig.
        break;
      }
    }
  }

  Light* sun = Sun();
  f.hasLight = sun != nullptr;
  f.shadows = false;
  f.multisample = RenderQuality::multisampling();
  f.softShadows = RenderQuality::level() == RenderQuality::kHigh;
  // At 50% a 540 x 960 window draws a 270 x 480 scene, and the map below gets 1024 texels a side
  // instead of 2048.
  f.scalePercent = RenderQuality::scalePercent();
  // The map follows the scene's resolution: a smaller scene needs no finer map.
  f.shadowMapSize = RenderQuality::ShadowMapSize(RenderQuality::ScaledSide(width, f.scalePercent),
                                                 RenderQuality::ScaledSide(height, f.scalePercent));
  f.shadowKey = 0;
  if (sun) {
    f.lightDirection = sun->transform->forward();
    f.lightColor = Scaled(sun->color, sun->intensity);
    // The shadow volume is fitted to the camera's view, so without a camera there is nothing to
    // fit and shadows stay off.
    f.shadows = sun->shadows != LightShadows::None && sun->shadowStrength > 0.0f && camera;
    f.shadowStrength = Scalar::Clamp01(sun->shadowStrength);
    if (f.shadows)
      f.lightViewProjection = ShadowMatrix(*camera, f.lightDirection, sun->shadowDistance, f.shadowMapSize);
  }

  if (camera) {
    // The order matters: mesh particles join the same item list, so they must be in place before
    // SortOpaque records indices into it. Adding or moving items afterwards would make those
    // indices point at the wrong ones.
    GatherMeshes();
    GatherParticles(camera);
    SortOpaque();
    if (f.shadows) HashShadowCasters();
  }
  f.ui.SetViewport(static_cast<float>(width), static_cast<float>(height));
  for (UIPainter* p : UIPainter::all()) p->PaintUI(f.ui);
}

void RenderSystem::GatherMeshes() {
  FrameData& f = frame_;
  Plane view[6], shadow[6];
  // Each mesh is tested against two volumes, since a caster outside the view can still throw its
  // shadow into it. The shadow planes are filled, and read, only when the frame has shadows.
  FrustumPlanes(f.viewProjection, view);
  if (f.shadows) FrustumPlanes(f.lightViewProjection, shadow);
  for (MeshRenderer* r : RenderRegistry::renderers.items) {
    if (!r->isActiveAndEnabled()) continue;
    MeshFilter* filter = r->filter();
    const Mesh* mesh = filter ? filter->sharedMesh.get() : nullptr;
    if (!mesh || !mesh->drawable() || r->material.color.a <= 0.0f) continue;
    DrawItem item;
    item.mesh = mesh;
    item.model = r->transform->drawMatrix();
    // World bounding sphere for culling.
    const Bounds& b = mesh->bounds();
    const Vector3 centre = item.model.MultiplyPoint3x4(b.center);
    // The transformed unit axes give the scale along each axis, and the largest one keeps the
    // sphere big enough under uneven scaling. Extents of 0.5 each (length 0.87) with scales 1, 3,
    // 1 give a radius of 2.6.
    const float sx = item.model.MultiplyVector({1, 0, 0}).magnitude();
    const float sy = item.model.MultiplyVector({0, 1, 0}).magnitude();
    const float sz = item.model.MultiplyVector({0, 0, 1}).magnitude();
    const float radius = b.extents.magnitude() * std::max(sx, std::max(sy, sz));
    const Material& m = r->material;
    uint8_t flags = 0;
    if (SphereInside(view, centre, radius)) flags |= DrawItem::kVisible;
    if (f.shadows && r->castShadows && !m.transparent() && SphereInside(shadow, centre, radius))
      flags |= DrawItem::kCastShadows;
    // An item kept only for its shadow lacks kVisible, and SortOpaque passes over it.
    if (!(flags & (DrawItem::kVisible | DrawItem::kCastShadows))) continue;
    item.flags = flags | KindFlags(*r);
    item.color = m.color;
    f.items.push_back(item);
  }
}

void RenderSystem::SortOpaque() {
  FrameData& f = frame_;
  sortScratch_.clear();
  // Nearest first lets the depth test reject hidden pixels early. Squared distances sort the same
  // way without a square root, and they are measured to the item's origin, not its bounds.
  const Vector3 eye = f.cameraPosition;
  for (size_t i = 0; i < f.items.size(); ++i) {
    const DrawItem& item = f.items[i];
    if (!(item.flags & DrawItem::kVisible) || (item.flags & DrawItem::kTransparent)) continue;
    const Vector3 d = item.model.GetPosition() - eye;
    sortScratch_.push_back({d.x * d.x + d.y * d.y + d.z * d.z, static_cast<uint32_t>(i)});
  }
  // Equal distances keep the list's order (the pair compares the index next).
  std::sort(sortScratch_.begin(), sortScratch_.end());
  for (const auto& [distance, index] : sortScratch_) f.opaqueOrder.push_back(index);
}

void RenderSystem::HashShadowCasters() {
  FrameData& f = frame_;
  // The key covers what is hashed here: the light matrix, the map size, and each caster's mesh and
  // placement in list order. A change of colour alone leaves it the same.
  uint64_t h = Fnv(kFnvBasis, f.lightViewProjection.m, sizeof f.lightViewProjection.m);
  h = Fnv(h, &f.shadowMapSize, sizeof f.shadowMapSize);
  for (const DrawItem& item : f.items) {
    if (!(item.flags & DrawItem::kCastShadows)) continue;
    // The mesh's serial, not its address: a mesh made where one was freed
    // (the next level's) is another mesh.
    const uint64_t serial = item.mesh->serial(), version = item.mesh->version();
    h = Fnv(h, &serial, sizeof serial);
    h = Fnv(h, &version, sizeof version);
    h = Fnv(h, item.model.m, sizeof item.model.m);
  }
  f.shadowKey = h == 0 ? 1 : h;  // 0 is "no map"
}

void RenderSystem::GatherParticles(const Camera* camera) {
  FrameData& f = frame_;
  const Quaternion camRot = camera->transform->rotation();
  // Billboards share these two axes, which puts every quad parallel to the camera's image plane.
  const Vector3 camRight = camRot * Vector3::right(), camUp = camRot * Vector3::up();
  for (ParticleSystem* ps : RenderRegistry::particleSystems.items) {
    // The test is on particles, not on play state, so a stopped or paused system still shows those
    // it has left.
    if (ps->particleCount() == 0 || !ps->isActiveAndEnabled()) continue;
    const bool local = ps->simulationSpace == ParticleSystemSimulationSpace::Local;
    const Matrix4x4 toWorld = local ? ps->transform->localToWorldMatrix() : Matrix4x4::identity();
    const bool tumbling = ps->renderMode == ParticleSystemRenderMode::Tumbling;
    const bool meshes = ps->renderMode == ParticleSystemRenderMode::Mesh;
    static const std::shared_ptr<Mesh> cube = Meshes::Box();
    const Mesh* mesh = meshes ? (ps->mesh ? ps->mesh.get() : cube.get()) : nullptr;
    if (meshes && !mesh->drawable()) continue;
    for (const Particle& p : ps->particles()) {
      const Vector3 pos = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
      // These are half sizes: a size of 0.2 with aspect 1.5 gives a quad 0.3 wide and 0.2 high. In
      // local space only the position and spin axis go through toWorld, so the object's scale does
      // not resize the particles.
      const float h = 0.5f * ps->CurrentSize(p), w = h * ps->aspectRatio;
      const Color col = ps->CurrentColor(p);
      if (col.a <= 0.0f || h <= 0.0f) continue;
      if (meshes) {
        // Small lit pieces, drawn with the world's meshes (no shadows).
        DrawItem item;
        item.mesh = mesh;
        const Vector3 axis = local ? toWorld.MultiplyVector(p.spinAxis) : p.spinAxis;
        item.model = Matrix4x4::TRS(pos, Quaternion::AngleAxis(p.angle, axis), {2 * w, 2 * h, 2 * h});
        item.color = col;
        // Marked visible without a frustum test. With no cast flag, these pieces also stay out of
        // the shadow key.
        item.flags = DrawItem::kVisible | DrawItem::kFlat | DrawItem::kReceiveShadows;
        // A fading piece turns transparent here, which takes it out of the opaque order.
        if (col.a < 0.999f) item.flags |= DrawItem::kTransparent;
        f.items.push_back(item);
        continue;
      }
      const float a = p.angle * Scalar::Deg2Rad, ca = std::cos(a), sa = std::sin(a);
      Vector3 u, v;
      if (tumbling) {
        // A flat piece turning about its spin axis (confetti).
        Vector3 axis = local ? toWorld.MultiplyVector(p.spinAxis).normalized() : p.spinAxis;
        // The cross product needs a second vector well away from the axis. An axis of (0, 1, 0)
        // would give zero against up, so it is crossed with right.
        Vector3 side = Vector3::Cross(axis, std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
        Vector3 other = Vector3::Cross(axis, side);
        // Width lies along the spin axis and stays put while height swings round it: along side at
        // 0 degrees, along other at 90. The axis length goes straight into the width, so spinAxis
        // is expected to be a unit vector in world space.
        u = axis * w;
        v = (side * ca + other * sa) * h;
      } else {
        // Both edges turn together in the camera plane, so the quad keeps its shape; at 90 degrees
        // its width runs along camUp.
        u = (camRight * ca + camUp * sa) * w;
        v = (camUp * ca - camRight * sa) * h;
      }
      const uint32_t c = Pack(col);
      const Vector3 q[4] = {pos - u - v, pos - u + v, pos + u + v, pos + u - v};
      // Two triangles share the diagonal from corner 0 to corner 2, so each quad adds six
      // vertices. They follow system and particle order, with no sort by depth here.
      for (int idx : {0, 1, 2, 0, 2, 3}) f.particles.push_back({q[idx].x, q[idx].y, q[idx].z, c});
    }
  }
}
