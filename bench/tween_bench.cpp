// 10,000 concurrent value tweens advanced by one frame. Reports time per
// frame and heap allocations per steady frame (target: 300 us, none).
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "platform/core/Core.h"
#include "platform/tween/Tween.h"

namespace {

constexpr int kTweens = 10000;
constexpr int kObjects = 1000;  // ten tweens per object

// Arg 0: linear, running one way (long enough never to end).
// Arg 1: ease-in-out-sine, ping-pong (the looping path, with the wrap).
void BM_ValueTweensFrame(benchmark::State& state) {
  const bool pingPong = state.range(0) == 1;
  Engine::Reset();
  std::vector<SceneObject*> objects;
  for (int i = 0; i < kObjects; ++i) objects.push_back(SceneObject::Create("tweened"));
  std::vector<float> sinks(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    float* sink = &sinks[i];
    Tween t = Tweens::Value(objects[i % kObjects], 0, 1, pingPong ? 0.5f + 0.001f * (i % 100) : 1e9f)
                  .setOnUpdate([sink](float v) { *sink = v; })
                  .setOnComplete([sink] { *sink = -1; });
    if (pingPong) t.setEase(Ease::InOutSine).setLoopPingPong();
  }
  for (int i = 0; i < 10; ++i) Tweens::Update(1.f / 60.f);  // warm: every tween begun

  TimeCountingAllocations(state, "allocs_per_frame", [] { Tweens::Update(1.f / 60.f); });
  benchmark::DoNotOptimize(sinks.data());
  if (Tweens::Count() != kTweens) state.SkipWithError("tweens ended during the run");
  state.counters["tweens"] = static_cast<double>(Tweens::Count());
  Engine::Reset();
}
BENCHMARK(BM_ValueTweensFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
