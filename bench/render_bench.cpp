// Rendering cost of a busy frame: 500 mesh objects (a tenth of them
// children of moving parents), a burst of particles and 100 UI elements.
//  - BM_BuildFrame: the CPU side alone (culling, matrices, particles, 2D
//    layer) with no GPU, and heap allocations per steady frame.
//  - BM_DrawFrameWindowed: the same scene drawn through the window backend,
//    for information (frames per second of whatever GPU or Mesa runs it);
//    skipped when no display can be opened.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "AllocationCounter.h"
#include "platform/core/Core.h"
#include "platform/render/AmbientOcclusion.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"

namespace {
// 80 panels and buttons (rounded, circular, filled) and 20 labels.
struct BenchUI : UIPainter {
  void PaintUI(UIDrawList& list) override {
    const Font& font = *Font::Default();
    auto rounded = Sprite::RoundedRect(24);
    auto circle = Sprite::Circle();
    UIFill fill{true, FillMethod::Radial360, 0.6f, 0, true};
    for (int i = 0; i < 80; ++i) {
      const float x = static_cast<float>((i % 8) * 64), y = static_cast<float>((i / 8) * 90);
      if (i % 4 == 0)
        list.AddRect(x, y, 60, 60, {1, 0.8f, 0.2f, 1}, circle.get(), fill);
      else
        list.AddRect(x, y, 60, 80, {0.2f, 0.5f, 0.9f, 0.9f}, (i % 2 ? rounded : circle).get(), {}, 0.5f);
    }
    for (int i = 0; i < 20; ++i) list.AddText(font, "Level 12 FPS", {10.0f, 20.0f + i * 45.0f}, 28, Color::white());
  }
};

void BuildScene() {
  Engine::Reset();
  Screen::Set(540, 960, 96, 60);
  auto* rig = SceneObject::Create("Rig");
  rig->transform()->SetPosition({0, 12, -22});
  rig->transform()->SetRotation(Quaternion::Euler(28, 0, 0));
  rig->AddComponent<AmbientOcclusion>();
  SceneObject::Create("Camera", rig->transform())->AddComponent<Camera>();
  SceneObject::Create("Sun")->AddComponent<Light>()->transform->SetRotation(Quaternion::Euler(50, -30, 0));
  const std::shared_ptr<Mesh> meshes[] = {Meshes::Box(), Meshes::Cylinder(), Meshes::Sphere(), Meshes::Capsule()};
  for (int i = 0; i < 450; ++i) {
    auto* go = SceneObject::Create("Prop");
    go->transform()->SetPosition({static_cast<float>(i % 30 - 15) * 2.0f, 0.5f, static_cast<float>(i / 30) * 3.0f});
    go->AddComponent<MeshFilter>()->sharedMesh = meshes[i % 4];
    go->AddComponent<MeshRenderer>()->material.color = {0.9f, 0.5f + 0.001f * i, 0.2f, 1};
  }
  for (int i = 0; i < 10; ++i) {  // truck-like groups: a parent with four children
    auto* root = SceneObject::Create("Group");
    root->transform()->SetPosition({static_cast<float>(i) * 3.0f - 15.0f, 1.0f, 5.0f});
    root->AddComponent<MeshFilter>()->sharedMesh = Meshes::Box({2, 1, 4});
    root->AddComponent<MeshRenderer>();
    for (int k = 0; k < 4; ++k) {
      auto* child = SceneObject::Create("Part", root->transform());
      child->transform()->SetLocalPosition({k < 2 ? -1.0f : 1.0f, -0.5f, k % 2 ? -1.5f : 1.5f});
      child->AddComponent<MeshFilter>()->sharedMesh = Meshes::Cylinder(0.4f, 0.3f);
      child->AddComponent<MeshRenderer>()->material.color = {0.2f, 0.2f, 0.2f, 1};
    }
  }
  auto* pop = SceneObject::Create("Confetti")->AddComponent<ParticleSystem>([](ParticleSystem& ps) {
    ps.bursts = {{0, 200}};
    ps.startLifetime = 100.0f;  // stays for the whole run
    ps.startSpeed = 0.0f;
    ps.renderMode = ParticleSystemRenderMode::Tumbling;
  });
  pop->transform->SetPosition({0, 3, 5});
  pop->Simulate(0.02f);
}

void BM_BuildFrame(benchmark::State& state) {
  BuildScene();
  BenchUI ui;
  UIPainter::Register(&ui);
  RenderSystem system;
  for (int i = 0; i < 10; ++i) system.BuildFrame(540, 960);  // warm: lists grown, glyphs made
  TimeCountingAllocations(state, "allocs_per_frame", [&] {
    system.BuildFrame(540, 960);
    benchmark::DoNotOptimize(system.frame().items.data());
  });
  state.counters["meshes"] = static_cast<double>(system.frame().items.size());
  state.counters["ui_quads"] = system.frame().ui.quadCount();
  UIPainter::Unregister(&ui);
  Engine::Reset();
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawFrameWindowed(benchmark::State& state) {
  std::string error;
  auto backend = RenderBackend::CreateWindowed(540, 960, &error);
  if (!backend) {
    state.SkipWithError(("no display: " + error).c_str());
    return;
  }
  BuildScene();
  const bool occlusion = state.range(0) != 0;
  SceneObject::Find("Rig")->GetComponent<AmbientOcclusion>()->SetEnabled(occlusion);
  BenchUI ui;
  UIPainter::Register(&ui);
  RenderSystem system;
  for (int i = 0; i < 3; ++i) {
    system.BuildFrame(540, 960);
    backend->Draw(system.frame());
  }
  for (auto _ : state) {
    system.BuildFrame(540, 960);
    backend->Draw(system.frame());
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(backend->description());
  UIPainter::Unregister(&ui);
  Engine::Reset();
}
// Argument: the ambient-occlusion pass off (0) or on (1).
BENCHMARK(BM_DrawFrameWindowed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
