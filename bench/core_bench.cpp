// One steady frame of 1,000 objects with three updating components each.
// Reports time per frame and heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/core/Core.h"

namespace {
struct Spin : Component {
  float angle = 0;
  void OnFrame() override { angle += Time::deltaTime() * 90.f; }
};
struct Bob : Component {
  float phase = 0;
  void OnFrame() override { phase = Scalar::Repeat(phase + Time::deltaTime(), 1.f); }
};
struct Count : Component {
  int frames = 0;
  void OnFrame() override { ++frames; }
};

void BM_SteadyFrame(benchmark::State& state) {
  Engine::Reset();
  for (int i = 0; i < 1000; ++i) {
    auto* go = SceneObject::Create("obj");
    go->AddComponent<Spin>();
    go->AddComponent<Bob>();
    go->AddComponent<Count>();
  }
  Engine& engine = Engine::Get();
  for (int i = 0; i < 10; ++i) engine.Frame(1.f / 60.f);  // warm: starts done, lists settled
  TimeCountingAllocations(state, "allocs_per_frame", [&] { engine.Frame(1.f / 60.f); });
  Engine::Reset();
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
