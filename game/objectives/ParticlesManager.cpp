#include "game/objectives/ParticlesManager.h"

#include "platform/core/Report.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

Ref<ParticlesManager> ParticlesManager::instance;

namespace {
bool Present(const Ref<ParticlesManager>& ref) {
  ParticlesManager* m = ref.Get();
  return m && !m->IsDestroyed() && !m->sceneObject->IsDestroyed();
}
}  // namespace

ParticlesManager* ParticlesManager::Instance() {
  if (Present(instance)) return instance.Get();
  // Building the template runs the manager's OnCreate, which registers it and
  // fills every pool before we return.
  SceneObject* go = Templates::Spawn("ParticlesManager");
  if (!go) return nullptr;
  auto* manager = go->GetComponent<ParticlesManager>();
  if (!manager) {
    Report::Error(Subject::Named("Template", "ParticlesManager"), "", "has no ParticlesManager component");
    Object::Destroy(go);
    return nullptr;
  }
  // Asked for from inside another component's OnCreate, the engine may hold
  // the new manager's OnCreate back until that one returns; callers still get
  // a filled manager.
  manager->Initialise();
  return manager;
}

void ParticlesManager::OnCreate() {
  if (Present(instance) && instance.Get() != this) {
    // A second copy (placed in a scene): the first one keeps serving.
    Object::Destroy(sceneObject);
    return;
  }
  Initialise();
}

void ParticlesManager::Initialise() {
  if (initialised) return;
  initialised = true;
  instance = this;
  Object::KeepAcrossLoads(sceneObject);
  for (ParticlePool& p : pools) p.InitializePool(transform);
  SceneLoader::sceneLoaded().Add(this, &ParticlesManager::OnSceneLoaded);
  listening_ = true;
}

void ParticlesManager::OnDestroyed() {
  if (listening_) SceneLoader::sceneLoaded().Remove(this, &ParticlesManager::OnSceneLoaded);
  listening_ = false;
}

void ParticlesManager::OnSceneLoaded(int) {
  // The scene's own building (an OnCreate) may already have played some: this
  // frame's spawns stay.
  for (ParticlePool& p : pools) p.StopSpawnedBefore(Time::frameCount());
}

ParticleSystem* ParticlesManager::SpawnParticle(const std::string& _name, const Vector3& _pos) {
  for (ParticlePool& p : pools)
    if (p.name == _name) return p.SpawnParticles(_pos);
  Report::Error("Particle Sytem with " + _name + " not found.");
  return nullptr;
}
