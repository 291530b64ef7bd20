/*
 * Emits particles and moves them on the CPU, optionally passing commands on to the systems on
 * child objects. Each frame advances the live particles first and then adds those born during the
 * step; Simulate runs the same advance with steps of its own. The play state and the emitting flag
 * are separate: an effect whose emission has run out goes on playing until its last particle is
 * gone. Random draws need a nonzero generator state, seeded on creation or, failing that, by Emit
 * or Simulate.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/math/Scalar.h"
#include "platform/render/RenderRegistry.h"

namespace {
constexpr float kGravity = 9.81f;

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void CollectChildren(Transform* t, std::vector<ParticleSystem*>& out) {
  for (Transform* child : t->children()) {
    child->sceneObject->GetComponents(out);
    CollectChildren(child, out);
  }
}

// The child systems being walked, kept between calls and used as a stack
// (each call lists its own on top), so playing an effect allocates nothing.
std::vector<ParticleSystem*>& ChildWalk() {
  static std::vector<ParticleSystem*> list;
  return list;
}
}  // namespace

ParticleSystem::~ParticleSystem() { RenderRegistry::particleSystems.Remove(this); }

template <class Fn>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Fn fn) {
  fn(*this);
  if (!withChildren || !transform) return;
  std::vector<ParticleSystem*>& walk = ChildWalk();
  // Entries below first belong to an outer walk, so this call reads and trims only what it adds.
  const size_t first = walk.size();
  CollectChildren(transform, walk);
  const size_t end = walk.size();
  for (size_t i = first; i < end; ++i) fn(*walk[i]);  // by index: a nested walk may grow the list
  walk.resize(first);
}

void ParticleSystem::OnCreate() {
  rng_ = randomSeed != 0 ? randomSeed : static_cast<uint32_t>(GetInstanceID() * 2654435761u) ^ 0x9E3779B9u;
  // Zero would stay zero under the generator's shifts, and it also marks a system not yet seeded.
  if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::OnEnabled() {
  RenderRegistry::particleSystems.Add(this);
  // Coming (back) to life starts the effect, as playOnAwake promises.
  if (playOnAwake && isStopped() && particles_.empty()) Play(false);
}

void ParticleSystem::OnDisabled() { RenderRegistry::particleSystems.Remove(this); }

// Set up by now (its bursts and rate): its room is made with the scene, so
// its first play (a level's snap effect) allocates nothing.
void ParticleSystem::OnFirstFrame() { ReserveCycle(); }

void ParticleSystem::Restart() {
  time_ = 0.0f;
  rateCarry_ = 0.0f;
  emitting_ = true;
  ReserveCycle();
}

void ParticleSystem::ReserveCycle() {
  // Room for what a cycle emits (its bursts, and a lifetime's worth of the
  // steady rate) within maxParticles, so emitting allocates nothing.
  double expected = 0.0;
  // Bursts of 20 and 10 with rate 5 and a longest lifetime of 2 give 30 + 10 + 1 = 41, capped by
  // maxParticles. The sum is a double so that large counts cannot overflow before the cap.
  for (const ParticleBurst& b : bursts) expected += std::max(b.count, 0);
  if (rateOverTime > 0.0f)
    expected += std::ceil(static_cast<double>(rateOverTime) * std::max(startLifetime.min, startLifetime.max)) + 1.0;
  particles_.reserve(static_cast<size_t>(std::min(expected, static_cast<double>(std::max(maxParticles, 0)))));
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
    // A finished (or stopped) cycle starts again; what is still flying stays.
    if (!ps.isEmitting() && !(ps.isPaused() && ps.emitting_)) ps.Restart();
    ps.state_ = State::Playing;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior) {
  ForSelfAndChildren(withChildren, [stopBehavior](ParticleSystem& ps) {
    // Particles left in the list still move and age, because OnFrame advances a stopped system
    // until it is empty.
    ps.emitting_ = false;
    ps.state_ = State::Stopped;
    if (stopBehavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.particles_.clear();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
    if (ps.state_ == State::Playing || !ps.particles_.empty()) ps.state_ = State::Paused;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
    ps.particles_.clear();
    if (ps.state_ == State::Playing && !ps.emitting_) ps.state_ = State::Stopped;
  });
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep) {
  ForSelfAndChildren(withChildren, [=](ParticleSystem& ps) {
    if (ps.rng_ == 0) ps.OnCreate();
    if (restart) {
      ps.particles_.clear();
      ps.Restart();
    }
    // Advance emits only while playing, and the pause afterwards keeps OnFrame from moving the
    // result on.
    ps.state_ = State::Playing;
    // A span of 0.05 with a fixed step of 0.02 runs as 0.02, 0.02 and 0.01; otherwise it is one
    // step. The floor keeps the loop moving if the fixed step is zero.
    const float step = fixedTimeStep ? std::max(Time::fixedDeltaTime(), 1e-4f) : std::max(t, 0.0f);
    float left = std::max(t, 0.0f);
    while (left > 1e-6f) {
      const float dt = std::min(step, left);
      ps.Advance(dt);
      left -= dt;
    }
    ps.state_ = State::Paused;
  });
}

void ParticleSystem::Emit(int count) {
  if (rng_ == 0) OnCreate();
  const Vector3 gravity = Gravity();
  for (int i = 0; i < count; ++i) EmitOne(0.0f, gravity);
}

void ParticleSystem::OnFrame() {
  if (state_ == State::Paused) return;
  if (state_ == State::Playing || !particles_.empty()) Advance(Time::deltaTime());
}

float ParticleSystem::Random01() {
  // xorshift32: cheap, and the same seed gives the same burst every run.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits divided by 2^24 give a value from 0 to just under 1, which a float holds
  // exactly.
  return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

// age is how long the particle has already lived when the current step ends. A full list drops the
// new particle.
void ParticleSystem::EmitOne(float age, const Vector3& gravity) {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  // A random unit vector.
  const float z = 2.0f * Random01() - 1.0f;
  const float phi = 2.0f * Scalar::PI * Random01();
  const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
  Vector3 dir{s * std::cos(phi), z, s * std::sin(phi)};
  Vector3 start = Vector3::zero();
  switch (shape) {
    case ParticleSystemShape::Point: break;
    // Volume grows with the cube of the radius, so the cube root fills the ball evenly: a draw of
    // 0.5 lands at 0.79 of the radius.
    case ParticleSystemShape::Sphere: start = dir * (shapeRadius * std::cbrt(Random01())); break;
    case ParticleSystemShape::Hemisphere:
      dir.y = std::fabs(dir.y);
      start = dir * (shapeRadius * std::cbrt(Random01()));
      break;
    case ParticleSystemShape::Cone: {
      const float a = shapeAngle * Scalar::Deg2Rad * std::sqrt(Random01());
      const float around = 2.0f * Scalar::PI * Random01();
      dir = {std::sin(a) * std::cos(around), std::cos(a), std::sin(a) * std::sin(around)};
      const float r = shapeRadius * std::sqrt(Random01());
      start = {r * std::cos(around), 0.0f, r * std::sin(around)};
      break;
    }
  }
  Particle p;
  const float speed = startSpeed.Lerp(Random01());
  // In world space the object's pose is applied once, at birth, so later movement of the object
  // leaves the particle behind.
  if (simulationSpace == ParticleSystemSimulationSpace::World && transform) {
    const Quaternion rot = transform->rotation();
    p.position = transform->position() + rot * start;
    p.velocity = rot * dir * speed;
  } else {
    p.position = start;
    p.velocity = dir * speed;
  }
  // The floor keeps age / lifetime from dividing by zero.
  p.lifetime = std::max(startLifetime.Lerp(Random01()), 1e-4f);
  p.startSize = startSize.Lerp(Random01());
  p.angle = startRotation.Lerp(Random01());
  p.angularVelocity = angularVelocity.Lerp(Random01());
  {
    const float az = 2.0f * Random01() - 1.0f;
    const float aphi = 2.0f * Scalar::PI * Random01();
    const float as = std::sqrt(std::max(0.0f, 1.0f - az * az));
    p.spinAxis = {as * std::cos(aphi), az, as * std::sin(aphi)};
  }
  if (!startColors.empty()) {
    const size_t k = std::min(startColors.size() - 1, static_cast<size_t>(Random01() * startColors.size()));
    p.startColor = startColors[k];
  }
  if (age > 0.0f) Integrate(p, age, gravity);
  if (p.age >= p.lifetime) return;
  particles_.push_back(p);
}

Vector3 ParticleSystem::Gravity() const {
  Vector3 g{0.0f, -kGravity * gravityModifier, 0.0f};
  // Local particles are kept in the object's frame, so gravity is turned into it and still pulls
  // down in the world.
  if (simulationSpace == ParticleSystemSimulationSpace::Local && transform)
    g = Quaternion::Inverse(transform->rotation()) * g;
  return g;
}

void ParticleSystem::Integrate(Particle& p, float dt, const Vector3& gravity) const {
  p.age += dt;
  // The new velocity moves the position. The clamp lets strong drag stop a particle but not
  // reverse it: drag 5 over 0.3 s gives a factor of 0, not -0.5.
  p.velocity = (p.velocity + gravity * dt) * std::max(0.0f, 1.0f - drag * dt);
  p.position += p.velocity * dt;
  p.angle += p.angularVelocity * dt;
}

void ParticleSystem::Advance(float dt) {
  if (dt <= 0.0f) return;
  const Vector3 gravity = Gravity();
  size_t alive = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    Integrate(p, dt, gravity);
    if (p.age >= p.lifetime) continue;
    particles_[alive++] = p;
  }
  particles_.resize(alive);

  // Emission: each particle is born at its moment inside the step and has
  // lived the rest of the step by its end, so results do not depend on how a
  // span of time is cut into steps.
  if (state_ == State::Playing && emitting_) {
    const float cycle = std::max(duration, 1e-3f);
    float t = time_;
    float remaining = dt;
    while (remaining > 0.0f && emitting_) {
      // The step either ends inside this cycle or runs past its end.
      const bool pastEnd = t + remaining >= cycle;
      // With cycle 1, t 0.9 and 0.3 remaining, this segment ends at 1 and after is 0.2, which a
      // looping system spends in the next cycle.
      const float segmentEnd = pastEnd ? cycle : t + remaining;
      const float after = pastEnd ? std::max(0.0f, remaining - (cycle - t)) : 0.0f;
      for (const ParticleBurst& b : bursts) {
        const float bt = Scalar::Clamp(b.time, 0.0f, cycle);
        // The range is half open, so a burst at the moment two steps meet inside a cycle fires
        // once, in the later one.
        if (bt >= t && bt < segmentEnd)
          for (int k = 0; k < b.count; ++k) EmitOne(segmentEnd - bt + after, gravity);
      }
      if (rateOverTime > 0.0f) {
        rateCarry_ += rateOverTime * (segmentEnd - t);
        while (rateCarry_ >= 1.0f) {
          // At rate 10 a 0.25 s segment starting with no carry reaches 2.5: two particles are
          // born, aged 0.15 and 0.05, and 0.5 waits for the next step.
          rateCarry_ -= 1.0f;
          EmitOne(rateCarry_ / rateOverTime + after, gravity);
        }
      }
      remaining = after;
      t = segmentEnd;
      if (t >= cycle) {
        if (looping) {
          t = 0.0f;  // the next cycle
        } else {
          t = cycle;
          emitting_ = false;
        }
      }
    }
    time_ = t;
  }
  if (state_ == State::Playing && !emitting_ && particles_.empty()) state_ = State::Stopped;
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  const float t = Scalar::Clamp01(p.age / p.lifetime);
  // Start size 0.2 with factors going from 1 to 0 gives 0.1 at half life.
  return p.startSize * (sizeOverLifetimeStart + (sizeOverLifetimeEnd - sizeOverLifetimeStart) * t);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  const float t = Scalar::Clamp01(p.age / p.lifetime);
  return Multiply(p.startColor, Color::LerpUnclamped(colorOverLifetimeStart, colorOverLifetimeEnd, t));
}
