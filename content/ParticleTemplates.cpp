#include <memory>

#include "content/Templates.h"
#include "game/objectives/ParticlesManager.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Meshes.h"
#include "platform/render/ParticleSystem.h"

namespace {
// A win: a fountain of paper strips in party colours, thrown up, slowed by
// the air and tumbling as they fall.
SceneObject* BuildConfetti(Transform* parent) {
  SceneObject* go = SceneObject::Create("ConfettiParticles", parent);
  go->AddComponent<ParticleSystem>([](ParticleSystem& ps) {
    ps.playOnAwake = false;
    ps.duration = 3.5f;
    ps.looping = false;
    ps.bursts = {{0.0f, 120}, {0.12f, 60}};
    ps.maxParticles = 240;
    ps.shape = ParticleSystemShape::Cone;
    ps.shapeAngle = 30.0f;
    ps.shapeRadius = 0.4f;
    ps.startSpeed = {7.0f, 13.0f};
    ps.startLifetime = {2.5f, 3.5f};
    ps.startSize = {0.14f, 0.24f};
    ps.startRotation = {0.0f, 360.0f};
    ps.angularVelocity = {-540.0f, 540.0f};
    ps.gravityModifier = 0.45f;
    ps.drag = 1.1f;
    ps.startColors = {
        {0.96f, 0.26f, 0.21f, 1.0f},  // red
        {1.00f, 0.76f, 0.03f, 1.0f},  // amber
        {0.30f, 0.69f, 0.31f, 1.0f},  // green
        {0.13f, 0.59f, 0.95f, 1.0f},  // blue
        {0.91f, 0.12f, 0.39f, 1.0f},  // pink
        {0.61f, 0.15f, 0.69f, 1.0f},  // purple
        {0.00f, 0.74f, 0.83f, 1.0f},  // cyan
    };
    // Opaque most of the way, fading only as the pieces settle.
    ps.colorOverLifetimeStart = {1.0f, 1.0f, 1.0f, 1.0f};
    ps.colorOverLifetimeEnd = {1.0f, 1.0f, 1.0f, 0.2f};
    ps.renderMode = ParticleSystemRenderMode::Tumbling;
    ps.aspectRatio = 0.55f;  // strips rather than squares
  });
  return go;
}

// An item landing in its target: a quick puff of little white-gold balls
// thrown out in every direction, braking hard and shrinking away, around a
// soft bubble that swells and fades.
SceneObject* BuildPop(Transform* parent) {
  // Low-poly, like the rest of the world.
  static const std::shared_ptr<Mesh> ball = Meshes::Sphere(0.5f, 8, 6);
  SceneObject* go = SceneObject::Create("PopParticles", parent);
  go->AddComponent<ParticleSystem>([](ParticleSystem& ps) {
    ps.playOnAwake = false;
    ps.duration = 0.5f;
    ps.bursts = {{0.0f, 22}};
    ps.maxParticles = 32;
    ps.shape = ParticleSystemShape::Sphere;
    ps.shapeRadius = 0.15f;
    ps.startSpeed = {4.0f, 7.0f};
    ps.startLifetime = {0.3f, 0.5f};
    ps.startSize = {0.22f, 0.38f};
    ps.drag = 5.0f;
    ps.startColors = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.93f, 0.6f, 1.0f}, {1.0f, 0.8f, 0.35f, 1.0f}};
    ps.sizeOverLifetimeStart = 1.0f;
    ps.sizeOverLifetimeEnd = 0.0f;
    ps.renderMode = ParticleSystemRenderMode::Mesh;
    ps.mesh = ball;
  });
  SceneObject* bubble = SceneObject::Create("Bubble", go->transform());
  bubble->AddComponent<ParticleSystem>([](ParticleSystem& ps) {
    ps.playOnAwake = false;
    ps.duration = 0.2f;
    ps.bursts = {{0.0f, 1}};
    ps.maxParticles = 1;
    ps.shape = ParticleSystemShape::Point;
    ps.startSpeed = 0.0f;
    ps.startLifetime = 0.22f;
    ps.startSize = 0.8f;
    ps.sizeOverLifetimeStart = 0.5f;
    ps.sizeOverLifetimeEnd = 1.6f;
    ps.colorOverLifetimeStart = {1.0f, 1.0f, 0.92f, 0.55f};
    ps.colorOverLifetimeEnd = {1.0f, 1.0f, 0.92f, 0.0f};
    ps.renderMode = ParticleSystemRenderMode::Mesh;
    ps.mesh = ball;
  });
  return go;
}

SceneObject* BuildParticlesManager(Transform* parent) {
  SceneObject* go = SceneObject::Create("ParticlesManager", parent);
  go->AddComponent<ParticlesManager>([](ParticlesManager& m) {
    m.pools = {
        {"Confetti", "ConfettiParticles", 2},
        {"Pop", "PopParticles", 6},
    };
  });
  return go;
}
}  // namespace

void RegisterParticleTemplates() {
  Templates::Register("ConfettiParticles", BuildConfetti);
  Templates::Register("PopParticles", BuildPop);
  Templates::Register("ParticlesManager", BuildParticlesManager);
}
