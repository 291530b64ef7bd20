/*
 * Checks the particle manager's pools: how they are filled, how spawns take turns through the
 * slots, and what becomes of them when instances, scenes or the manager itself go away. Tests with
 * their own pools register a small burst template and a manager template first, because the first
 * call to Instance() builds the manager from the template of that name. Spawns then go through
 * SpawnParticle, and a frame must run before a burst's particles can be counted. The last tests
 * register the game's own effects instead and measure how their particles move and die out.
 */
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ObjectivesTestSupport.h"
#include "content/Templates.h"
#include "game/objectives/ParticlesManager.h"
#include "platform/render/ParticleSystem.h"

namespace {
bool Near(const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b) < 1e-4f; }

// A test burst whose template root is scaled and turned, so spawns can be
// seen to put both back.
void RegisterTestTemplates(std::vector<ParticlePool> pools) {
  // The name matches the template name in the pools below, which is how the instances come to be
  // built from it.
  Templates::Register("TestBurst", [](Transform* parent) {
    SceneObject* go = SceneObject::Create("TestBurst", parent);
    go->transform()->SetLocalScale({2, 2, 2});
    go->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    go->AddComponent<ParticleSystem>([](ParticleSystem& ps) {
      ps.duration = 0.01f;  // the cycle is over by the next frame, so a replay bursts again
      ps.bursts = {{0.0f, 10}};
      // Far longer than the few frames these tests run, so particles of an earlier burst are still
      // alive when a later one is counted.
      ps.startLifetime = 5.0f;
    });
    return go;
  });
  // The pools are captured by value, so the template can build a manager again after the caller's
  // list is gone; the test that destroys the manager needs this.
  Templates::Register("ParticlesManager", [pools](Transform* parent) {
    SceneObject* go = SceneObject::Create("ParticlesManager", parent);
    go->AddComponent<ParticlesManager>([&](ParticlesManager& m) { m.pools = pools; });
    return go;
  });
}

// Runs a call once, from inside a frame.
class CallOnce : public Component {
 public:
  std::function<void()> call;
  void OnFrame() override {
    // The member is emptied before the function runs, so later frames do nothing. The function
    // itself lives on in a temporary until it returns, even if the scene load it starts takes this
    // component away.
    if (call) std::exchange(call, nullptr)();
  }
};

using ParticlesManagerTest = SceneTest;

TEST_F(ParticlesManagerTest, FirstSpawnCreatesTheManagerFillsEveryPoolAndPlays) {
  RegisterTestTemplates({{"Pop", "TestBurst", 3}, {"Other", "TestBurst", 2}});
  EXPECT_EQ(SceneObject::Find("ParticlesManager"), nullptr);
  ParticleSystem* played = ParticlesManager::Instance()->SpawnParticle("Pop", {1, 2, 3});

  ParticlesManager* manager = ParticlesManager::Instance();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->pools.size(), 2u);
  // Three instances for the first pool and two for the second, all parented to the manager.
  EXPECT_EQ(manager->transform->childCount(), 5);
  for (const ParticlePool& pool : manager->pools) {
    for (const Ref<ParticleSystem>& slot : pool.Slots()) {
      ASSERT_TRUE(slot);
      EXPECT_EQ(slot->transform->parent(), manager->transform);
      if (slot.Get() == played) continue;
      // Warmed up, then stopped and cleared: nothing shows.
      EXPECT_TRUE(slot->isStopped());
      EXPECT_EQ(slot->particleCount(), 0);
    }
  }
  // The first spawn takes slot 0, and the index then points at the slot for the next one, hence 1
  // below.
  ASSERT_EQ(played, manager->pools[0].Slots()[0].Get());
  EXPECT_TRUE(played->isPlaying());
  EXPECT_TRUE(Near(played->transform->position(), {1, 2, 3}));
  EXPECT_EQ(manager->pools[0].PoolIndex(), 1);
  // Playing starts at the spawn, but the burst's ten particles are counted after a frame has
  // updated the system.
  Frames(1);
  EXPECT_EQ(played->particleCount(), 10);
}

TEST_F(ParticlesManagerTest, SpawnsGoRoundRobinAndReuseTheFirstInstance) {
  RegisterTestTemplates({{"Pop", "TestBurst", 3}});
  ParticlesManager* manager = ParticlesManager::Instance();
  std::vector<ParticleSystem*> played;
  // One spawn more than the pool has slots: the turns are 0, 1, 2 and 0 again, which leaves the
  // index at 4 % 3 = 1.
  for (int i = 0; i < 4; ++i) {
    played.push_back(manager->SpawnParticle("Pop", {float(i), 0, 0}));
    // One frame of 1/60 s outlasts the 0.01 s cycle, so each burst is out and its cycle over
    // before the next spawn.
    Frames(1);
  }
  EXPECT_NE(played[0], played[1]);
  EXPECT_NE(played[1], played[2]);
  EXPECT_EQ(played[3], played[0]);
  // Moved and played again, whatever was left of its first burst.
  EXPECT_TRUE(Near(played[0]->transform->position(), {3, 0, 0}));
  EXPECT_TRUE(played[0]->isPlaying());
  // Ten particles left from the first burst plus ten from the replay: reusing a slot does not
  // clear what is still alive.
  EXPECT_EQ(played[0]->particleCount(), 20);
  EXPECT_EQ(manager->pools[0].PoolIndex(), 1);
}

TEST_F(ParticlesManagerTest, ASpawnPutsBackTheTemplateScaleAndRotation) {
  // With a single slot the second spawn must come back to the instance whose scale and rotation
  // were changed in between.
  RegisterTestTemplates({{"Pop", "TestBurst", 1}});
  ParticleSystem* ps = ParticlesManager::Instance()->SpawnParticle("Pop", {0, 0, 0});
  ps->transform->SetLocalScale({5, 5, 5});
  ps->transform->SetRotation(Quaternion::identity());
  ParticlesManager::Instance()->SpawnParticle("Pop", {0, 1, 0});
  EXPECT_TRUE(Near(ps->transform->localScale(), {2, 2, 2}));
  EXPECT_TRUE(ps->transform->rotation() == Quaternion::Euler(0, 90, 0));
  EXPECT_TRUE(Near(ps->transform->position(), {0, 1, 0}));
}

TEST_F(ParticlesManagerTest, OnlyTheFirstPoolOfANameIsUsedAndUnknownNamesSayNotFound) {
  RegisterTestTemplates({{"Pop", "TestBurst", 1}, {"Pop", "TestBurst", 1}});
  ParticlesManager* manager = ParticlesManager::Instance();
  LogCapture log;
  // A pool of one wraps to slot 0 after each spawn, so all three calls give the same instance and
  // the second pool's turn never comes.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(manager->SpawnParticle("Pop", {}), manager->pools[0].Slots()[0].Get());
  EXPECT_TRUE(manager->pools[1].Slots()[0]->isStopped());
  // Names match exactly: a different case or a trailing blank counts as another name.
  for (const char* name : {"Sparkles", "pop", "Pop "}) EXPECT_EQ(manager->SpawnParticle(name, {}), nullptr);
  // Compared letter for letter, including the two blanks after the name that itself ends in one.
  // The three successful spawns add no line.
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{"Particle Sytem with Sparkles not found.", "Particle Sytem with pop not found.",
                                      "Particle Sytem with Pop  not found."}));
}

TEST_F(ParticlesManagerTest, ADestroyedInstanceIsReplacedOnItsTurn) {
  RegisterTestTemplates({{"Pop", "TestBurst", 2}});
  ParticlesManager* manager = ParticlesManager::Instance();
  ParticleSystem* first = manager->pools[0].Slots()[0].Get();
  Object::Destroy(first->sceneObject);
  Frames(1);
  // The slot's reference reads as empty once its object is destroyed; the index still stands at 0,
  // so the next spawn meets the empty slot.
  EXPECT_FALSE(manager->pools[0].Slots()[0]);
  ParticleSystem* replacement = manager->SpawnParticle("Pop", {4, 0, 0});
  ASSERT_NE(replacement, nullptr);
  EXPECT_EQ(manager->pools[0].Slots()[0].Get(), replacement);
  EXPECT_TRUE(replacement->isPlaying());
  EXPECT_TRUE(Near(replacement->transform->position(), {4, 0, 0}));
  EXPECT_TRUE(Near(replacement->transform->localScale(), {2, 2, 2}));
  // Left where it was built, not under the manager.
  EXPECT_EQ(replacement->transform->parent(), nullptr);
  // The other slot is untouched.
  EXPECT_EQ(manager->SpawnParticle("Pop", {}), manager->pools[0].Slots()[1].Get());
}

TEST_F(ParticlesManagerTest, TheManagerAndItsInstancesSurviveASceneLoad) {
  RegisterTestTemplates({{"Pop", "TestBurst", 2}});
  SceneLoader::RegisterScene(0, "A", [] { SceneObject::Create("a-thing"); });
  SceneLoader::RegisterScene(1, "B", [] { SceneObject::Create("b-thing"); });
  SceneLoader::LoadScene(0);
  Frames(1);
  ParticlesManager* manager = ParticlesManager::Instance();
  ParticleSystem* first = manager->SpawnParticle("Pop", {});
  ParticleSystem* second = manager->SpawnParticle("Pop", {});
  SceneLoader::LoadScene(1);
  Frames(2);
  ASSERT_EQ(SceneObject::Find("a-thing"), nullptr);
  EXPECT_EQ(ParticlesManager::Instance(), manager);
  EXPECT_FALSE(manager->sceneObject->IsDestroyed());
  // Two spawns brought the index of this two-slot pool back to 0, so the same instances come round
  // in the same order after the load.
  EXPECT_EQ(manager->SpawnParticle("Pop", {}), first);
  EXPECT_EQ(manager->SpawnParticle("Pop", {}), second);
  EXPECT_EQ(Engine::Get().liveObjectCount(), 4u) << "manager, two instances, b-thing";
}

TEST_F(ParticlesManagerTest, ASecondCopyInASceneDestroysItselfAndAGoneManagerIsRemade) {
  RegisterTestTemplates({{"Pop", "TestBurst", 1}});
  SceneLoader::RegisterScene(1, "WithCopy", [] { Templates::Spawn("ParticlesManager"); });
  ParticlesManager* manager = ParticlesManager::Instance();
  // Loaded from inside a frame, as a level scene is.
  SceneObject::Create("loader")->AddComponent<CallOnce>(
      [](CallOnce& c) { c.call = [] { SceneLoader::LoadScene(1); }; });
  Frames(2);
  EXPECT_EQ(ParticlesManager::Instance(), manager);
  std::vector<SceneObject*> managers;
  // Goes through all live objects, since a lookup by name could return one manager and hide a
  // second.
  for (const auto& go : Engine::Get().objects())
    if (go && !go->IsDestroyed() && go->GetComponent<ParticlesManager>()) managers.push_back(go.get());
  EXPECT_EQ(managers, (std::vector<SceneObject*>{manager->sceneObject}));
  // Still the one instance of the one-slot pool: the copy added nothing to the surviving manager.
  EXPECT_EQ(manager->transform->childCount(), 1);

  // With the manager gone, the next Instance() must build a fresh one with filled pools, not hand
  // back the destroyed one.
  Object::Destroy(manager->sceneObject);
  Frames(1);
  ParticlesManager* again = ParticlesManager::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->sceneObject->IsDestroyed());
  EXPECT_NE(again->SpawnParticle("Pop", {}), nullptr);
}

// An objective that asks for the manager while its scene wakes up.
class AsksInAwake : public Component {
 public:
  ParticleSystem* spawned = nullptr;
  void OnCreate() override { spawned = ParticlesManager::Instance()->SpawnParticle("Pop", {0, 1, 0}); }
};

// Effects still playing when the next scene loads (the win's confetti)
// stop and clear; one the new scene's building plays keeps playing.
TEST_F(ParticlesManagerTest, ALoadStopsAndClearsTheEffectsOfTheSceneBefore) {
  // Two slots, so that the new scene's spawn takes slot 1 while the confetti holds slot 0; with
  // one slot both would be the same system and the checks would contradict each other.
  RegisterTestTemplates({{"Pop", "TestBurst", 2}});
  SceneLoader::RegisterScene(0, "Won", [] {});
  SceneLoader::RegisterScene(1, "Next", [] { SceneObject::Create("objective")->AddComponent<AsksInAwake>(); });
  SceneLoader::LoadScene(0);
  Frames(1);
  ParticleSystem* confetti = ParticlesManager::Instance()->SpawnParticle("Pop", {0, 1, 0});
  Frames(2);
  ASSERT_TRUE(confetti->isPlaying());
  ASSERT_GT(confetti->particleCount(), 0);
  SceneLoader::LoadScene(1);
  Frames(1);
  auto* asker = SceneObject::Find("objective")->GetComponent<AsksInAwake>();
  ASSERT_NE(asker->spawned, nullptr);
  ASSERT_NE(asker->spawned, confetti);
  EXPECT_TRUE(confetti->isStopped());
  EXPECT_EQ(confetti->particleCount(), 0);
  EXPECT_TRUE(asker->spawned->isPlaying());
}

TEST_F(ParticlesManagerTest, AskedForFromAnAwakeItIsFilledBeforeItAnswers) {
  RegisterTestTemplates({{"Pop", "TestBurst", 2}});
  SceneLoader::RegisterScene(0, "Level", [] { SceneObject::Create("objective")->AddComponent<AsksInAwake>(); });
  LogCapture log;
  SceneLoader::LoadScene(0);
  // No frame has run since the load, so the spawn made in OnCreate already had to find a filled
  // pool.
  auto* asker = SceneObject::Find("objective")->GetComponent<AsksInAwake>();
  ASSERT_NE(asker->spawned, nullptr);
  EXPECT_EQ(log.CountErrors(), 0);
  Frames(1);
  const ParticlePool& pool = ParticlesManager::Instance()->pools[0];
  EXPECT_EQ(pool.Slots()[0].Get(), asker->spawned);
  EXPECT_EQ(asker->spawned->particleCount(), 10);
  // The slot that was not played stays quiet once its own OnEnabled has run.
  EXPECT_TRUE(pool.Slots()[1]->isStopped());
  EXPECT_EQ(pool.Slots()[1]->particleCount(), 0);
}

TEST_F(ParticlesManagerTest, AMissingTemplateGivesOneErrorAndNoManager) {
  LogCapture log;
  // No template is registered in this test, so there is nothing to build the manager from.
  EXPECT_EQ(ParticlesManager::Instance(), nullptr);
  EXPECT_EQ(log.CountErrors(), 1);
}

// The game's own effects, as registered for the game.
class GameParticlesTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    RegisterParticleTemplates();
  }
};

TEST_F(GameParticlesTest, TheTemplateHoldsConfettiAndPop) {
  ParticlesManager* manager = ParticlesManager::Instance();
  ASSERT_NE(manager, nullptr);
  std::set<std::string> names;
  for (const ParticlePool& p : manager->pools) {
    names.insert(p.name);
    EXPECT_GE(p.poolSize, 1);
    for (const Ref<ParticleSystem>& slot : p.Slots()) EXPECT_TRUE(slot) << p.name;
  }
  // A set, so the order of the pools does not matter.
  EXPECT_EQ(names, (std::set<std::string>{"Confetti", "Pop"}));
}

TEST_F(GameParticlesTest, ConfettiIsThrownUpInManyColoursThenFallsTumbling) {
  const Vector3 at{0, 1, 0};
  ParticleSystem* ps = ParticlesManager::Instance()->SpawnParticle("Confetti", at);
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->renderMode, ParticleSystemRenderMode::Tumbling);
  Frames(30);  // half a second
  ASSERT_GE(ps->particleCount(), 100);
  std::set<std::tuple<float, float, float>> colours;
  // Starts below any height a particle could have, so the first one replaces it.
  float highest = -1e9f;
  for (const Particle& p : ps->particles()) {
    colours.insert({p.startColor.r, p.startColor.g, p.startColor.b});
    highest = std::max(highest, p.position.y);
    EXPECT_NE(p.angularVelocity, 0.0f);
  }
  EXPECT_GE(colours.size(), 5u);
  EXPECT_GT(highest, at.y + 2.0f);
  Frames(90);  // two seconds in: coming down
  int falling = 0;
  for (const Particle& p : ps->particles()) falling += p.velocity.y < 0 ? 1 : 0;
  // More than nine tenths in whole numbers: of 100 particles at least 91 must fall. With none
  // left, 0 > 0 fails, so this also requires that some are still alive.
  EXPECT_GT(falling, ps->particleCount() * 9 / 10);
  // Brings the total to 300 frames, five seconds after the spawn, by which time all of it must be
  // gone.
  Frames(180);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(GameParticlesTest, PopIsAQuickRadialPuff) {
  const Vector3 at{2, 0, -1};
  ParticleSystem* ps = ParticlesManager::Instance()->SpawnParticle("Pop", at);
  ASSERT_NE(ps, nullptr);
  Frames(6);  // a tenth of a second
  // Stops the test on a thin puff, which also keeps the division for the mean below away from
  // zero.
  ASSERT_GE(ps->particleCount(), 15);
  Vector3 mean = Vector3::zero();
  for (const Particle& p : ps->particles()) {
    const float d = Vector3::Distance(p.position, at);
    EXPECT_GT(d, 0.15f);
    EXPECT_LT(d, 1.5f);
    // Sums offsets from the spawn point. Opposite directions cancel out, so a puff blown to one
    // side would show as a long mean even with each distance in range.
    mean += p.position - at;
  }
  // Out in every direction: the cloud stays centred on the spawn point.
  EXPECT_LT((mean / float(ps->particleCount())).magnitude(), 0.3f);
  // 36 frames in all, 0.6 s after the spawn.
  Frames(30);
  EXPECT_EQ(ps->particleCount(), 0);
  // The effect may have further systems on child objects, which must have died out too. Each child
  // is expected to carry a ParticleSystem, as the result is used unchecked.
  for (Transform* child : ps->transform->children())
    EXPECT_EQ(child->sceneObject->GetComponent<ParticleSystem>()->particleCount(), 0);
}
}  // namespace
