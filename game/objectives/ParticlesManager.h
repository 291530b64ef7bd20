#pragma once
// Pooled particle effects looked up by name. One manager for the whole run,
// made on first use from the "ParticlesManager" template and kept alive
// across scene loads together with its pooled instances.
#include <string>
#include <vector>

#include "game/objectives/ParticlePool.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"

class ParticleSystem;

class ParticlesManager : public Component {
 public:
  // The manager, built from the template when none is live. Null only when
  // the template is missing or carries no manager (an error line says so).
  static ParticlesManager* Instance();

  // One entry per effect; the first entry with a name wins.
  std::vector<ParticlePool> pools;

  // Plays the named effect at a world position and returns the particle
  // system playing it, or null for an unknown name.
  ParticleSystem* SpawnParticle(const std::string& _name, const Vector3& _pos);

  void OnCreate() override;
  void OnDestroyed() override;

 private:
  // A new scene starts clean: effects still playing (the win's confetti)
  // stop and clear rather than fall into the next level.
  void OnSceneLoaded(int buildIndex);
  // Registers this manager and fills its pools, once.
  void Initialise();

  static Ref<ParticlesManager> instance;
  bool initialised = false;
  bool listening_ = false;
};
