#pragma once
// One pooled particle effect: poolSize instances of a template, made up
// front and played round robin. Stored by value in the manager's pools, so
// its state lives in that array element.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

class ParticleSystem;
class Transform;

struct ParticlePool {
  ParticlePool() = default;
  ParticlePool(std::string name_, std::string particlePrefab_, int poolSize_)
      : name(std::move(name_)), particlePrefab(std::move(particlePrefab_)), poolSize(poolSize_) {}

  // The effect's lookup name.
  std::string name;
  // Name of the registered template whose root carries the particle system.
  std::string particlePrefab;
  // Instances kept for this effect, at least 1.
  int poolSize = 1;

  // Fills the pool: each instance is built, advanced one physics step,
  // stopped and cleared, and kept under the given transform.
  void InitializePool(Transform* _parentTransform);
  // Plays the next instance at a world position and returns it (null only
  // when the template gives no particle system).
  ParticleSystem* SpawnParticles(const Vector3& pos);

  // Stops and clears every instance played before the given frame (a new
  // scene keeps only what its own building played).
  void StopSpawnedBefore(int64_t frame);

  int PoolIndex() const { return poolIndex; }
  // The slots as they stand (a destroyed instance reads null until its turn).
  const std::vector<Ref<ParticleSystem>>& Slots() const { return pool; }

 private:
  ParticleSystem* Build();

  std::vector<Ref<ParticleSystem>> pool;
  // The frame each slot was last played in.
  std::vector<int64_t> spawnedAtFrame;
  int poolIndex = 0;
  Ref<Transform> parentTransform;
  // The template's own root scale and rotation, taken from the first build;
  // every spawn puts them back before moving the instance.
  Vector3 prefabScale = Vector3::one();
  Quaternion prefabRotation = Quaternion::identity();
  bool prefabPoseKnown = false;
};
