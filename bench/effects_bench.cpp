// Pooled particle spawns and ribbon rebuilds: time per call and heap
// allocations per steady call (target: none from the game's side; a spawn
// only moves, turns and plays an instance made up front).
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "content/Templates.h"
#include "game/objectives/ParticlesManager.h"
#include "game/objectives/StripMeshRenderer.h"
#include "platform/core/Core.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"

namespace {

// Arg 0: "Confetti" (one system), 1: "Pop" (a system with a child flash).
void BM_SpawnParticle(benchmark::State& state) {
  const char* effect = state.range(0) == 0 ? "Confetti" : "Pop";
  Engine::Reset();
  RegisterParticleTemplates();
  ParticlesManager* manager = ParticlesManager::Instance();
  for (int i = 0; i < 16; ++i) manager->SpawnParticle(effect, {0, 0, 0});  // every slot used once

  float x = 0;
  TimeCountingAllocations(state, "allocs_per_spawn", [&] {
    ParticleSystem* ps = manager->SpawnParticle(effect, {x, 1, 0});
    x += 0.01f;
    benchmark::DoNotOptimize(ps);
  });
  Engine::Reset();
}
BENCHMARK(BM_SpawnParticle)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// For comparison: what a spawn would cost without the pool (build, play,
// destroy at the end of the frame).
void BM_SpawnWithoutPool(benchmark::State& state) {
  Engine::Reset();
  RegisterParticleTemplates();
  for (auto _ : state) {
    SceneObject* go = Templates::Spawn("PopParticles");
    go->transform()->SetPosition({0, 1, 0});
    go->GetComponent<ParticleSystem>()->Play();
    Object::Destroy(go);
  }
  Engine::Reset();
}
BENCHMARK(BM_SpawnWithoutPool)->Unit(benchmark::kNanosecond);

// A ribbon of N points rebuilt again and again (points moving each call).
void BM_StripRender(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine::Reset();
  SceneObject* go = SceneObject::Create("ribbon");
  go->AddComponent<MeshFilter>();
  auto* strip = go->AddComponent<StripMeshRenderer>();
  std::vector<Transform*> points;
  for (int i = 0; i < n; ++i) {
    SceneObject* p = SceneObject::Create("point");
    p->transform()->SetPosition({0, 0, static_cast<float>(i)});
    points.push_back(p->transform());
  }
  Engine::Get().Frame(1.f / 60.f);
  strip->Render(points);  // the lists reach their size

  float t = 0;
  TimeCountingAllocations(state, "allocs_per_render", [&] {
    points[0]->SetPosition({t, 0, 0});  // moves nothing on the heap
    strip->Render(points);
    t += 0.001f;
  });
  Engine::Reset();
}
BENCHMARK(BM_StripRender)->Arg(2)->Arg(16)->Arg(128)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
