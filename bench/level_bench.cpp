// A real level's frame, headless: the whole frame loop (physics, game logic,
// UI, tweens) and, separately, the draw list the window backend would get
// (culling, matrices, particles, the 2D layer). Reports microseconds per
// frame and heap allocations per steady frame (target: none).
//  - BM_LevelFrame/N: level N standing (the truck parked, nothing pressed).
//  - BM_LevelFrameAutoplay/N: the bot playing from level N through the
//    controls. It wins levels and goes on to the next ones, so the frames
//    of a level load and the kSettleFrames after it (the new level's first
//    layouts, lists growing to its size) are counted apart: allocs_per_frame
//    counts the steady frames only; level_loads, settling_frames and
//    allocs_per_settling_frame tell the rest. The particle pools are built
//    with the managers' scene, so a level's first pop counts like any frame.
//    Allocations are counted on the game's thread (the analytics writer's
//    thread puts lines on disk apart from the frames). With
//    ALLOCATION_STACKS=1 in the environment it prints, after the run, where
//    each steady frame's allocation was made (the frame, the level, the
//    call stack through addr2line), the same stacks together.
//  - BM_LevelDrawList/N: the draw-list build of level N's view.
//  - BM_LevelFileRead/N: reading level N's file (the read, the JSON, every
//    check), done once per file when the game starts.
//  - BM_LevelSceneLoad/N: building level N's scene from its read file (the
//    load a player waits for; the last scene destroyed in it). Target: no
//    more than the same level cost built by C++ builders, before the levels
//    were files: 65 to 76 us a load on the machine the notes name.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "content/AutoplayBot.h"
#include "content/Content.h"
#include "content/LevelFile.h"
#include "platform/core/Core.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/Preferences.h"

namespace {
// Opens level N from the boot in a data directory of its own and lets it
// settle (scene loads, first layouts, the truck landing on its wheels).
class Level {
 public:
  explicit Level(int level, bool autoplay) {
    std::string pattern = (std::filesystem::temp_directory_path() / "cranetruck-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    Engine::Reset();
    Preferences::Close();
    Application::SetPersistentDataPath(dir_.string());
    Screen::Set(540, 960, 160, 60);
    ContentOptions options;
    options.levelOverride = level;
    RegisterContent(options);
    SceneLoader::LoadScene(StartScene(options));
    if (autoplay) content::StartAutoplay();
    Frames(300);
  }
  ~Level() {
    Engine::Reset();
    Preferences::Close();
    Application::SetPersistentDataPath("");
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(1.f / 60.f);
  }

 private:
  std::filesystem::path dir_;
};

void BM_LevelFrame(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)), false);
  TimeCountingAllocations(state, "allocs_per_frame", [] { Engine::Get().Frame(1.f / 60.f); });
}

// The same settling as the fixture gives the first level.
constexpr long long kSettleFrames = 300;

// The call stacks of the allocations of the frames kept (ALLOCATION_STACKS):
// room made before the run, so recording one allocates nothing.
struct AllocationStacks {
  static constexpr int kMax = 512, kDepth = 24, kShown = 6;
  struct Stack {
    void* at[kDepth];
    int depth;
    long long frame;
    int level;
  };
  std::vector<Stack> stacks = std::vector<Stack>(kMax);
  int kept = 0, pending = 0;
  long long frame = 0;
  int level = 0;
  long long lost = 0, pendingLost = 0;  // beyond kMax

  static AllocationStacks*& Current() {
    static AllocationStacks* current = nullptr;
    return current;
  }
  static void Record() {
    AllocationStacks& s = *Current();
    if (s.pending == kMax) {
      ++s.pendingLost;
      return;
    }
    Stack& k = s.stacks[static_cast<size_t>(s.pending++)];
    k.depth = backtrace(k.at, kDepth);
    k.frame = s.frame;
    k.level = s.level;
  }
  // A frame's stacks are kept (a steady frame) or let go (a settling one).
  void EndFrame(bool keep) {
    if (keep) {
      kept = pending;
      lost += pendingLost;
    } else {
      pending = kept;
    }
    pendingLost = 0;
  }

  static std::string Where(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return "?";
    // The return address is just past the call: look one byte before it.
    const auto offset =
        static_cast<unsigned long>(reinterpret_cast<char*>(address) - 1 - reinterpret_cast<char*>(info.dli_fbase));
    char command[1024];
    snprintf(command, sizeof command, "addr2line -f -C -p -e '%s' 0x%lx 2>/dev/null", info.dli_fname, offset);
    std::string out;
    if (FILE* p = popen(command, "r")) {
      char line[1024];
      while (fgets(line, sizeof line, p)) out += line;
      pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out.empty() ? "?" : out;
  }
  void Print(const char* name) const {
    std::map<std::vector<void*>, std::vector<const Stack*>> same;
    for (int i = 0; i < kept; ++i) {
      const Stack& k = stacks[static_cast<size_t>(i)];
      // Past the recorder and the counting operator new, the nearest calls.
      const int skip = std::min(k.depth, 2), end = std::min(k.depth, skip + kShown);
      same[std::vector<void*>(k.at + skip, k.at + end)].push_back(&k);
    }
    fprintf(stderr, "%s: %d allocations in steady frames (%lld more not recorded), %zu places\n", name, kept, lost,
            same.size());
    for (const auto& [at, where] : same) {
      fprintf(stderr, "  %zu times, first in frame %lld (level %d):\n", where.size(), where.front()->frame,
              where.front()->level);
      for (void* a : at) fprintf(stderr, "    %s\n", Where(a).c_str());
    }
  }
};

void BM_LevelFrameAutoplay(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)), true);
  long long frame = 0, lastLoad = -kSettleFrames - 1, loads = 0;
  const uint64_t listener = SceneLoader::sceneLoaded().Add([&](int) {
    lastLoad = frame;
    ++loads;
  });
  std::optional<AllocationStacks> stacks;
  if (const char* where = getenv("ALLOCATION_STACKS"); where && *where && *where != '0') {
    stacks.emplace();
    void* warm[4];
    backtrace(warm, 4);  // loads what backtrace needs ahead of the frames
    AllocationStacks::Current() = &*stacks;
  }
  long long steadyFrames = 0, steadyAllocations = 0, settlingFrames = 0, settlingAllocations = 0;
  for (auto _ : state) {
    if (stacks) {
      stacks->frame = frame;
      stacks->level = Preferences::GetInt("currentLevel", 0);
      tAllocationHook = &AllocationStacks::Record;
    }
    const long long made = AllocationsDuring([] { Engine::Get().Frame(1.f / 60.f); });
    tAllocationHook = nullptr;
    const bool settling = frame - lastLoad <= kSettleFrames;
    if (settling) {
      ++settlingFrames;
      settlingAllocations += made;
    } else {
      ++steadyFrames;
      steadyAllocations += made;
    }
    if (stacks) stacks->EndFrame(!settling);
    ++frame;
  }
  SceneLoader::sceneLoaded().Remove(listener);
  if (stacks) {
    AllocationStacks::Current() = nullptr;
    stacks->Print(("BM_LevelFrameAutoplay/" + std::to_string(state.range(0))).c_str());
  }
  auto per = [](long long n, long long frames) {
    return frames ? static_cast<double>(n) / static_cast<double>(frames) : 0.0;
  };
  state.counters["allocs_per_frame"] = per(steadyAllocations, steadyFrames);
  state.counters["level_loads"] = static_cast<double>(loads);
  state.counters["settling_frames"] = static_cast<double>(settlingFrames);
  state.counters["allocs_per_settling_frame"] = per(settlingAllocations, settlingFrames);
}

void BM_LevelDrawList(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)), false);
  RenderSystem& system = RenderSystem::Install();
  for (int i = 0; i < 10; ++i) system.BuildFrame(540, 960);  // lists grown
  TimeCountingAllocations(state, "allocs_per_frame", [&] {
    system.BuildFrame(540, 960);
    benchmark::DoNotOptimize(system.frame().items.data());
  });
  state.counters["meshes"] = static_cast<double>(system.frame().items.size());
  state.counters["ui_quads"] = system.frame().ui.quadCount();
  // The 2D layer's shaded area in screens (each quad's box).
  double area = 0.0;
  const auto& v = system.frame().ui.vertices();
  for (size_t q = 0; q + 3 < v.size(); q += 4) {
    float x0 = v[q].x, x1 = v[q].x, y0 = v[q].y, y1 = v[q].y;
    for (size_t k = q; k < q + 4; ++k) {
      x0 = std::min(x0, v[k].x);
      x1 = std::max(x1, v[k].x);
      y0 = std::min(y0, v[k].y);
      y1 = std::max(y1, v[k].y);
    }
    area += static_cast<double>(x1 - x0) * (y1 - y0);
  }
  state.counters["ui_screens"] = area / (540.0 * 960.0);
}

void BM_LevelFileRead(benchmark::State& state) {
  const std::vector<std::string> files = content::LevelPackFiles();
  const std::string file = files.at(static_cast<size_t>(state.range(0) - 1));
  std::string error;
  for (auto _ : state) {
    std::optional<content::Level> level = content::ReadLevelFile(file, error);
    if (!level) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(level);
  }
}

void BM_LevelSceneLoad(benchmark::State& state) {
  Engine::Reset();
  Screen::Set(540, 960, 160, 60);
  RegisterContent();
  const int scene = static_cast<int>(state.range(0)) + 1;
  SceneLoader::LoadScene(scene);  // the meshes and the templates' first builds
  for (auto _ : state) SceneLoader::LoadScene(scene);
  Engine::Reset();
}

BENCHMARK(BM_LevelFrame)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);
// A fixed number of frames (100 s of play), so the bot's run, and with it
// the count of level loads and allocations, is the same every time.
BENCHMARK(BM_LevelFrameAutoplay)->DenseRange(1, 6)->Iterations(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelDrawList)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFileRead)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelSceneLoad)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
