#include "game/objectives/ParticlePool.h"

#include "platform/core/Report.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"

namespace {
// An instance marked for destruction counts as gone already: it would vanish
// at the end of the frame, taking its burst with it.
ParticleSystem* Live(const Ref<ParticleSystem>& ref) {
  ParticleSystem* ps = ref.Get();
  if (!ps || ps->IsDestroyed() || ps->sceneObject->IsDestroyed()) return nullptr;
  return ps;
}
}  // namespace

ParticleSystem* ParticlePool::Build() {
  SceneObject* go = Templates::Spawn(particlePrefab);
  if (!go) return nullptr;  // Resources has said which template is missing
  if (!prefabPoseKnown) {
    prefabScale = go->transform()->localScale();
    prefabRotation = go->transform()->rotation();
    prefabPoseKnown = true;
  }
  auto* ps = go->GetComponent<ParticleSystem>();
  if (!ps) {
    Report::Error(Subject::Named("Particle pool", name), "", "template '" + particlePrefab + "' has no ParticleSystem");
    Object::Destroy(go);
  }
  return ps;
}

void ParticlePool::InitializePool(Transform* _parentTransform) {
  poolIndex = 0;
  parentTransform = _parentTransform;
  pool.assign(static_cast<size_t>(poolSize > 0 ? poolSize : 0), Ref<ParticleSystem>{});
  // Each slot's last spawn, made with the pool: the first pop allocates nothing.
  spawnedAtFrame.assign(pool.size(), -1);
  if (poolSize < 1) {
    Report::Error(Subject::Named("Particle pool", name), "poolSize",
                  std::to_string(poolSize) + " is below the 1 it needs");
    return;
  }
  for (auto& slot : pool) {
    ParticleSystem* ps = Build();
    slot = ps;
    if (!ps) continue;
    // Only the pool plays its instances. Built from inside an OnCreate, an
    // instance's own OnEnabled may come after this warm-up and would start
    // the burst on its own.
    ps->playOnAwake = false;
    // Warm up once so the first real spawn costs no first-run work, then
    // leave nothing on screen.
    ps->Simulate(Time::fixedDeltaTime());
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->Clear();
    // Under the manager, so the instances survive scene loads with it.
    ps->transform->SetParent(parentTransform.Get());
  }
}

ParticleSystem* ParticlePool::SpawnParticles(const Vector3& pos) {
  if (pool.empty()) {
    Report::Error(Subject::Named("Particle pool", name), "", "has no instances to play");
    return nullptr;
  }
  Ref<ParticleSystem>& slot = pool[static_cast<size_t>(poolIndex)];
  ParticleSystem* ps = Live(slot);
  if (!ps) {
    // Replaced lazily on its turn; the new one stays where it was built
    // (not warmed up, not under the manager).
    ps = Build();
    slot = ps;
  }
  if (ps) {
    ps->transform->SetLocalScale(prefabScale);
    ps->transform->SetRotation(prefabRotation);
    ps->transform->SetPosition(pos);
    ps->Play();
  }
  if (spawnedAtFrame.size() < pool.size()) spawnedAtFrame.resize(pool.size(), -1);
  spawnedAtFrame[static_cast<size_t>(poolIndex)] = Time::frameCount();
  // Wrap on the slots actually made, in case poolSize was edited since.
  poolIndex = poolIndex + 1 >= static_cast<int>(pool.size()) ? 0 : poolIndex + 1;
  return ps;
}

void ParticlePool::StopSpawnedBefore(int64_t frame) {
  for (size_t i = 0; i < pool.size() && i < spawnedAtFrame.size(); ++i)
    if (ParticleSystem* ps = pool[i].Get(); ps && spawnedAtFrame[i] < frame)
      ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
}
