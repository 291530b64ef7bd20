#pragma once
// CPU particle bursts (a pop, confetti): particles leave a shape around the
// object with a start speed, fall with gravity, shrink or grow and fade over
// their lifetime. Drawn as camera-facing quads or as tumbling flat pieces.
//
// State: stopped (nothing emitted, maybe particles still flying), playing
// (the emission clock runs), paused (nothing moves). OnFrame advances a
// playing system by the frame's time; Simulate advances it on demand.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShape { Point, Sphere, Hemisphere, Cone };
// Billboard: quads facing the camera. Tumbling: flat pieces turning about
// their own axis (confetti). Mesh: a small lit mesh per particle.
enum class ParticleSystemRenderMode { Billboard, Tumbling, Mesh };

// A value picked uniformly between min and max for each particle.
struct ParticleRange {
  float min = 0.0f, max = 0.0f;
  ParticleRange() = default;
  ParticleRange(float value) : min(value), max(value) {}  // NOLINT: a constant reads naturally
  ParticleRange(float lo, float hi) : min(lo), max(hi) {}
  float Lerp(float t) const { return min + (max - min) * t; }
};

struct ParticleBurst {
  float time = 0.0f;  // seconds after the start of the cycle
  int count = 10;
};

struct Particle {
  Vector3 position;  // in the simulation space
  Vector3 velocity;
  Vector3 spinAxis{0, 0, 1};
  float angle = 0.0f;            // degrees about spinAxis
  float angularVelocity = 0.0f;  // degrees per second
  float age = 0.0f;
  float lifetime = 1.0f;
  float startSize = 1.0f;
  Color startColor = Color::white();
};

class ParticleSystem : public Component {
 public:
  ~ParticleSystem() override;

  // Main settings.
  float duration = 1.0f;  // one emission cycle, seconds
  bool looping = false;
  bool playOnAwake = true;
  ParticleRange startLifetime{1.0f};
  ParticleRange startSpeed{5.0f};
  ParticleRange startSize{0.2f};
  ParticleRange startRotation{0.0f};    // degrees
  ParticleRange angularVelocity{0.0f};  // degrees per second
  // Each particle takes one of these at random (white when empty).
  std::vector<Color> startColors;
  float gravityModifier = 0.0f;  // times 9.81 m/s² down
  float drag = 0.0f;             // fraction of the speed lost per second
  int maxParticles = 1000;
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::World;

  // Emission.
  float rateOverTime = 0.0f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts{ParticleBurst{}};

  // Where particles start and which way they fly, in the object's axes:
  // Point and Sphere in every direction, Hemisphere and Cone upwards (+y;
  // the cone within shapeAngle of it, starting on a disc of shapeRadius).
  ParticleSystemShape shape = ParticleSystemShape::Sphere;
  float shapeRadius = 0.1f;
  float shapeAngle = 25.0f;  // cone half-angle, degrees

  // Over the lifetime, from start to end (multipliers of the start values).
  float sizeOverLifetimeStart = 1.0f;
  float sizeOverLifetimeEnd = 1.0f;
  Color colorOverLifetimeStart = Color::white();
  Color colorOverLifetimeEnd = Color::white();

  ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
  float aspectRatio = 1.0f;    // quad width over height
  std::shared_ptr<Mesh> mesh;  // Mesh mode: scaled by the particle size (none: a cube)

  // 0 picks a seed from the object's id, so runs repeat exactly.
  uint32_t randomSeed = 0;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Advances by t seconds right now. restart starts from a fresh cycle with
  // no particles; fixedTimeStep advances in physics-step slices. Afterwards
  // the system is paused (Play resumes it).
  void Simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);
  // Emits count particles at once, whatever the state.
  void Emit(int count);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  // Playing and still inside an emission cycle.
  bool isEmitting() const { return state_ == State::Playing && emitting_; }
  bool IsAlive() const { return isEmitting() || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }

  // Size and colour of a particle now (over-lifetime curves applied).
  float CurrentSize(const Particle& p) const;
  Color CurrentColor(const Particle& p) const;

  void OnCreate() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  enum class State { Stopped, Playing, Paused };
  template <class Fn>
  void ForSelfAndChildren(bool withChildren, Fn fn);
  void Advance(float dt);
  void EmitOne(float age, const Vector3& gravity);
  Vector3 Gravity() const;
  void Integrate(Particle& p, float dt, const Vector3& gravity) const;
  float Random01();
  void Restart();
  void ReserveCycle();

  std::vector<Particle> particles_;
  State state_ = State::Stopped;
  bool emitting_ = false;
  float time_ = 0.0f;
  float rateCarry_ = 0.0f;
  uint32_t rng_ = 0;
};
