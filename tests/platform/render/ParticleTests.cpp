// Particle counts, lifetimes and the play / stop / clear / simulate states.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/ParticleSystem.h"

namespace {
class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
  // The settings go in through the initialiser because a system with playOnAwake is already
  // playing when AddComponent returns; clearing the flag afterwards would be too late. Tests that
  // need other values change them before Play or Simulate.
  ParticleSystem* Make(const Vector3& at = Vector3::zero(), Transform* parent = nullptr) {
    auto* go = SceneObject::Create("Pop", parent);
    go->transform()->SetPosition(at);
    return go->AddComponent<ParticleSystem>([](ParticleSystem& ps) {
      ps.playOnAwake = false;
      ps.bursts = {{0.0f, 10}};
      ps.startLifetime = 1.0f;
      ps.startSpeed = 2.0f;
    });
  }
  void Frames(int n) {
    // Frames(n) advances n times 0.02 s, so 50 frames make the one second that Make sets as the
    // lifetime.
    for (int i = 0; i < n; ++i) Engine::Get().Frame(0.02f);
  }
};

TEST_F(ParticleTest, SimulateEmitsTheBurstAndLeavesTheSystemPaused) {
  ParticleSystem* ps = Make();
  ps->Simulate(0.02f);
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_TRUE(ps->isPaused());
  Frames(10);  // paused: nothing moves or dies
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_FLOAT_EQ(ps->particles()[0].age, 0.02f) << "born at 0, lived the whole step";
  // The last argument turns off the restart, so the run continues from 0.02 s to 0.52 s. With the
  // default the system would start over with a new burst.
  ps->Simulate(0.5f, true, false);
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_NEAR(ps->particles()[0].age, 0.52f, 1e-4f);
  // The age would now be 1.02 s, past the lifetime of 1 s, so the whole burst is gone.
  ps->Simulate(0.5f, true, false);
  EXPECT_EQ(ps->particleCount(), 0) << "lifetime 1 s is over";
  ps->Simulate(0.02f);  // restart: a fresh burst
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleTest, LifetimesAreDrawnFromTheRangeAndNobodyOutlivesIt) {
  ParticleSystem* ps = Make();
  // With 200 even draws, the chance that none falls in the lowest tenth of the range is 0.9 to the
  // power 200, under one in a billion. That is why the limits 0.6 and 1.4 below can be so tight.
  ps->bursts = {{0.0f, 200}};
  ps->startLifetime = {0.5f, 1.5f};
  ps->Play();
  Frames(1);
  ASSERT_EQ(ps->particleCount(), 200);
  float lo = 10, hi = 0;
  for (const Particle& p : ps->particles()) {
    lo = std::min(lo, p.lifetime);
    hi = std::max(hi, p.lifetime);
  }
  EXPECT_GE(lo, 0.5f);
  EXPECT_LE(hi, 1.5f);
  EXPECT_LT(lo, 0.6f);
  EXPECT_GT(hi, 1.4f);
  // After the burst the count may fall or stay but never rise, which shows that nothing more is
  // emitted.
  int last = ps->particleCount();
  for (int i = 0; i < 80; ++i) {  // 1.6 s
    Frames(1);
    EXPECT_LE(ps->particleCount(), last);
    last = ps->particleCount();
    // The comparison is strict: a particle that reaches its lifetime must already be removed when
    // the frame ends.
    for (const Particle& p : ps->particles()) ASSERT_LT(p.age, p.lifetime);
  }
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped()) << "a finished burst stops by itself";
}

TEST_F(ParticleTest, PoolWarmUpThenPlayBurstsWhereTheTransformIs) {
  ParticleSystem* ps = Make();
  // The pool's warm-up: one physics step, stop and clear, clear.
  ps->Simulate(Time::fixedDeltaTime());
  // Simulate leaves the system paused, so this call is what brings it to the stopped state checked
  // below.
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
  Frames(5);
  EXPECT_EQ(ps->particleCount(), 0) << "a stopped system emits nothing";

  // The object moves only after the warm-up, so a burst placed at a remembered position would land
  // far outside the distance allowed below.
  ps->transform->SetPosition({5, 1, -2});
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  Frames(1);
  ASSERT_EQ(ps->particleCount(), 10);
  for (const Particle& p : ps->particles()) {
    // Within the shape, plus the one step flown since the burst.
    EXPECT_LT(Vector3::Distance(p.position, {5, 1, -2}), ps->shapeRadius + 2.0f * 0.02f + 1e-4f);
    EXPECT_NEAR(p.velocity.magnitude(), 2.0f, 1e-4f);
  }
}

TEST_F(ParticleTest, PlayingAgainAfterTheBurstAddsANewBurstAndKeepsTheOld) {
  ParticleSystem* ps = Make();
  // A cycle of 0.1 s is over after five frames while particles live for 1 s. This opens the state
  // between the two, still playing but no longer emitting.
  ps->duration = 0.1f;
  ps->Play();
  Frames(10);  // 0.2 s: the cycle is over, the first burst still flies
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  // The cycle has ended, so this Play begins a new one: 10 old particles and 10 new ones make 20.
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 20);
  ps->Play();  // while still emitting: nothing new
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 20);
}

TEST_F(ParticleTest, StopEmittingLetsParticlesFinishStopAndClearRemovesThem) {
  ParticleSystem* ps = Make();
  ps->looping = true;
  // At 50 a second one particle is due per frame, so ten frames add about ten to the burst. A
  // count above 10 proves that the rate is at work.
  ps->rateOverTime = 50;
  ps->Play();
  Frames(10);
  const int flying = ps->particleCount();
  ASSERT_GT(flying, 10);
  ps->Stop();
  EXPECT_TRUE(ps->isStopped());
  Frames(1);
  EXPECT_LE(ps->particleCount(), flying) << "no new ones";
  // Comparing index 0 later needs the same particle to stay there. The oldest is about 0.32 s old
  // by then, well short of 1 s, so none dies in between.
  const float age = ps->particles()[0].age;
  Frames(5);
  EXPECT_NEAR(ps->particles()[0].age, age + 0.1f, 1e-4f) << "the rest keep flying";
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, WithChildrenReachesChildSystems) {
  ParticleSystem* parent = Make();
  ParticleSystem* child = Make({}, parent->transform);
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  Frames(1);
  EXPECT_EQ(child->particleCount(), 10);
  // The first argument decides whether children are included; the parent is emptied while the
  // child keeps its ten.
  parent->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(child->particleCount(), 10) << "without children the child is left alone";
  parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(child->particleCount(), 0);
  // The child was emptied just above, so it needs new particles for the Clear below to have
  // something to remove.
  child->Simulate(0.02f, false);
  parent->Clear(true);
  EXPECT_EQ(child->particleCount(), 0);
}

TEST_F(ParticleTest, LoopingRateGravityAndTheCap) {
  ParticleSystem* ps = Make();
  ps->bursts.clear();
  ps->looping = true;
  ps->rateOverTime = 10;
  // Five seconds outlast the 3 s simulated here, so no death disturbs the counts.
  ps->startLifetime = 5.0f;
  // With no start speed, the whole velocity comes from gravity and can be checked against age
  // alone.
  ps->startSpeed = 0.0f;
  ps->gravityModifier = 1.0f;
  ps->Simulate(2.0f);
  EXPECT_EQ(ps->particleCount(), 20);
  // Each has fallen for exactly its age, the oldest for nearly 2 s.
  float oldest = 0;
  for (const Particle& p : ps->particles()) {
    EXPECT_NEAR(-p.velocity.y, 9.81f * p.age, 1e-3f);
    oldest = std::max(oldest, p.age);
  }
  // At 10 a second the first particle is born at 0.1 s, not at 0, so after 2 s it is 1.9 s old and
  // the twentieth has just appeared.
  EXPECT_NEAR(oldest, 1.9f, 1e-3f);
  ps->maxParticles = 25;
  // Another second would bring the count to 30; the cap holds it at 25.
  ps->Simulate(1.0f, true, false);
  EXPECT_EQ(ps->particleCount(), 25);
}

TEST_F(ParticleTest, SizeAndColourFollowTheLifetime) {
  ParticleSystem* ps = Make();
  ps->startSize = 2.0f;
  ps->sizeOverLifetimeStart = 1.0f;
  ps->sizeOverLifetimeEnd = 0.0f;
  ps->startColors = {Color::red()};
  ps->colorOverLifetimeEnd = {1, 1, 1, 0};
  // Half of the 1 s lifetime has passed, so the size is 2 times the midpoint of 1 and 0, which is
  // 1.
  ps->Simulate(0.5f);
  ASSERT_GT(ps->particleCount(), 0);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(ps->CurrentSize(p), 1.0f, 1e-4f);
  const Color c = ps->CurrentColor(p);
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  // Green stays 0 because the lifetime colour multiplies the start colour. A blend from red
  // towards white would give 0.5 here.
  EXPECT_FLOAT_EQ(c.g, 0.0f);
  EXPECT_NEAR(c.a, 0.5f, 1e-4f);
}

TEST_F(ParticleTest, HowTimeIsCutIntoStepsDoesNotChangeTheResult) {
  ParticleSystem* whole = Make();
  ParticleSystem* sliced = Make();
  whole->randomSeed = sliced->randomSeed = 5;
  whole->gravityModifier = sliced->gravityModifier = 1.0f;
  // The seed is written after Make has built the component, so OnCreate is called by hand to let
  // it take effect before the first particle is drawn.
  whole->OnCreate();
  sliced->OnCreate();
  whole->Simulate(0.4f, true, true, false);  // one step of 0.4 s
  sliced->Simulate(0.4f);                    // twenty physics steps
  ASSERT_EQ(whole->particleCount(), sliced->particleCount());
  for (int i = 0; i < whole->particleCount(); ++i) {
    // Twenty added steps round differently from one long step, hence the tolerance. Position is
    // not compared.
    EXPECT_NEAR(whole->particles()[i].age, sliced->particles()[i].age, 1e-5f);
    EXPECT_NEAR(whole->particles()[i].velocity.y, sliced->particles()[i].velocity.y, 1e-4f);
  }
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameBurst) {
  ParticleSystem* a = Make();
  ParticleSystem* b = Make();
  a->randomSeed = b->randomSeed = 77;
  // A range of speeds makes the distance flown depend on the random draws too, so the positions
  // below test more than the spawn points.
  a->startSpeed = b->startSpeed = {1.0f, 5.0f};
  a->OnCreate();
  b->OnCreate();
  a->Simulate(0.3f);
  b->Simulate(0.3f);
  ASSERT_EQ(a->particleCount(), b->particleCount());
  for (int i = 0; i < a->particleCount(); ++i) EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
}

TEST_F(ParticleTest, PlayOnAwakeStartsWhenTheObjectComesToLife) {
  auto* go = SceneObject::Create("Confetti");
  // No initialiser is passed, so the ten particles expected below come from the component's own
  // defaults.
  auto* ps = go->AddComponent<ParticleSystem>();  // playOnAwake by default
  EXPECT_TRUE(ps->isPlaying());
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 10);
}
}  // namespace
