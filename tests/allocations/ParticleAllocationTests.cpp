// A pooled effect (warmed up as the particle pools do it) plays its whole
// cycle, bursts and child systems included, without a heap allocation,
// counted as the level benchmark counts them; so does a level's own effect
// (a snap's) the first time it plays, its room made with the scene, and the
// first pop from each of the particle manager's pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bench/AllocationCount.h"
#include "game/objectives/ParticlesManager.h"
#include "platform/core/Core.h"
#include "platform/render/ParticleSystem.h"

namespace {
class ParticleAllocationTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
  static ParticleSystem* Make(Transform* parent, float rate) {
    return SceneObject::Create("Confetti", parent)->AddComponent<ParticleSystem>([&](ParticleSystem& ps) {
      ps.playOnAwake = false;
      ps.bursts = {{0.0f, 120}, {0.12f, 60}};  // the second comes after the warm-up's one step
      ps.rateOverTime = rate;
      ps.maxParticles = 400;
      ps.startLifetime = {0.5f, 1.0f};
    });
  }
};

TEST_F(ParticleAllocationTest, ThePlayAfterThePoolsWarmUpAllocatesNothing) {
  ParticleSystem* parent = Make(nullptr, 0.0f);
  ParticleSystem* child = Make(parent->transform, 50.0f);
  parent->Simulate(Time::fixedDeltaTime());
  parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  parent->Clear();
  int most = 0;
  const long long made = AllocationsDuring([&] {
    for (int round = 0; round < 2; ++round) {
      parent->Play();
      for (int i = 0; i < 60; ++i) {
        Engine::Get().Frame(0.02f);
        most = std::max(most, child->particleCount());
      }
    }
  });
  EXPECT_EQ(made, 0);
  EXPECT_GE(most, 180);  // both bursts and the steady rate did come out
}
TEST_F(ParticleAllocationTest, ALevelsOwnEffectPlaysTheFirstTimeWithoutAnAllocation) {
  ParticleSystem* effect = Make(nullptr, 30.0f);
  Engine::Get().Frame(0.02f);  // the scene's first frame
  int most = 0;
  const long long made = AllocationsDuring([&] {
    effect->Play();
    for (int i = 0; i < 60; ++i) {
      Engine::Get().Frame(0.02f);
      most = std::max(most, effect->particleCount());
    }
  });
  EXPECT_EQ(made, 0);
  EXPECT_GE(most, 180);
}
TEST_F(ParticleAllocationTest, TheFirstPopFromEachPoolAllocatesNothing) {
  Templates::Register("Burst", [](Transform* parent) {
    SceneObject* go = SceneObject::Create("Burst", parent);
    go->AddComponent<ParticleSystem>([](ParticleSystem& ps) {
      ps.bursts = {{0.0f, 20}};
      ps.startLifetime = 0.5f;
    });
    return go;
  });
  Templates::Register("ParticlesManager", [](Transform* parent) {
    SceneObject* go = SceneObject::Create("ParticlesManager", parent);
    go->AddComponent<ParticlesManager>([](ParticlesManager& m) {
      m.pools = {{"Pop", "Burst", 2}, {"Won", "Burst", 1}};
    });
    return go;
  });
  ParticlesManager* manager = ParticlesManager::Instance();  // the managers' scene builds it
  ASSERT_NE(manager, nullptr);
  Engine::Get().Frame(0.02f);
  const std::string pop = "Pop", won = "Won";  // names made before counting
  int played = 0;
  const long long made = AllocationsDuring([&] {
    for (int i = 0; i < 3; ++i) played += manager->SpawnParticle(pop, {float(i), 0, 0}) != nullptr;
    played += manager->SpawnParticle(won, {0, 1, 0}) != nullptr;
    for (int i = 0; i < 30; ++i) Engine::Get().Frame(0.02f);
  });
  EXPECT_EQ(made, 0);
  EXPECT_EQ(played, 4);
}
}  // namespace
