#pragma once
// A one-level game on real physics for the objectives that end the level:
// the flow tests' managers' scene (level manager, sound-effect player), and
// a level scene holding the game manager and what the test builds. Wins are
// counted from the game manager's outcome callback. Frames are 1/60 s; the
// physics step stays 0.02 s.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/Templates.h"
#include "game/objectives/CraneTriggerDetector.h"
#include "game/objectives/ParticlesManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/game/tutorial/TutorialScene.h"

// A static trigger volume with a detector for the given layers.
inline CraneTriggerDetector* DetectorVolume(const std::string& name, const Vector3& at, const Vector3& size,
                                            uint32_t mask = LayerMask::Bit(Layers::ItemOfInterest)) {
  SceneObject* go = SceneObject::Create(name);
  go->transform()->SetPosition(at);
  go->AddComponent<BoxCollider>([&](BoxCollider& b) {
    b.SetSize(size);
    b.SetIsTrigger(true);
  });
  return go->AddComponent<CraneTriggerDetector>([&](CraneTriggerDetector& d) { d.detectionLayermask = mask; });
}

// A small box body without gravity, moved by hand (teleports).
inline SceneObject* ItemBody(const std::string& name, const Vector3& at, int layer = Layers::ItemOfInterest,
                             float size = 0.5f) {
  SceneObject* go = SceneObject::Create(name);
  go->layer = layer;
  go->transform()->SetPosition(at);
  go->AddComponent<BoxCollider>([&](BoxCollider& b) { b.SetSize({size, size, size}); });
  go->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetUseGravity(false); });
  return go;
}

// Runs 1/60 s frames until done() holds (checked after each); returns the
// frames run, or limit + 1 when it never held.
inline int FramesUntil(const std::function<bool()>& done, int limit = 600) {
  for (int i = 1; i <= limit; ++i) {
    Engine::Get().Frame(1.0f / 60.0f);
    if (done()) return i;
  }
  return limit + 1;
}

// Frames from the one whose physics step starts a hold of `limit` seconds to
// the one that ends it: the physics step is added at the start, then each
// frame's routine pass looks at the sum before adding its frame time.
inline int HoldFrames(float limit) {
  float timer = 0.02f;
  for (int frames = 1;; ++frames) {
    if (timer >= limit) return frames;
    timer += 1.0f / 60.0f;
  }
}

class LevelTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    LayerCollision::Reset();
    Physics::SetGravity({0.0f, -9.81f, 0.0f});
    RegisterParticleTemplates();
  }
  void TearDown() override {
    FlowTest::TearDown();
    LayerCollision::Reset();
  }

  // Starts the game and runs until the level built by `build` has started.
  void Play(std::function<void()> build) {
    GameSetup setup;
    setup.totalLevels = 1;
    setup.loopFromLevel = 1;
    setup.levelExtras = [build](int) { build(); };
    RegisterGame(setup);
    ASSERT_EQ(StartFromManagers(), 2);
    GameManager::Instance->OnLevelComplete.Add([this](bool win) { outcomes.push_back(win); });
  }
  int Wins() const { return static_cast<int>(std::count(outcomes.begin(), outcomes.end(), true)); }
  // Level-complete analytics events sent so far.
  int CompleteEvents() const {
    return static_cast<int>(std::count(analytics->lines.begin(), analytics->lines.end(), Complete("level_001")));
  }

  static CraneTriggerDetector* Detector(const std::string& name, const Vector3& at, const Vector3& size,
                                        uint32_t mask = LayerMask::Bit(Layers::ItemOfInterest)) {
    return DetectorVolume(name, at, size, mask);
  }
  static SceneObject* Mover(const std::string& name, const Vector3& at, int layer = Layers::ItemOfInterest,
                            float size = 0.5f) {
    return ItemBody(name, at, layer, size);
  }
  // Moves and runs frames until the move has been through a physics step.
  void MoveTo(SceneObject* go, const Vector3& at) {
    go->transform()->SetPosition(at);
    Frames(2);
  }

  // Pops played so far (the pool's round-robin slot; fewer than its size
  // between two readings).
  static int PopSlot() { return PopPool().PoolIndex(); }
  static int PopsSince(int slot) {
    const int size = PopPool().poolSize;
    return (PopSlot() - slot + size) % size;
  }
  // The pop played last.
  static ParticleSystem* LastPop() {
    const ParticlePool& pool = PopPool();
    return pool.Slots()[(pool.PoolIndex() + pool.poolSize - 1) % pool.poolSize].Get();
  }
  static const ParticlePool& PopPool() {
    for (const ParticlePool& p : ParticlesManager::Instance()->pools)
      if (p.name == "Pop") return p;
    throw std::runtime_error("no Pop pool");
  }

  std::vector<bool> outcomes;
};
