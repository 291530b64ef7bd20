// The physics step, ours against bare Bullet, on one scene:
// a static ground box 100 x 1 x 100 (top at y = 0) and N dynamic unit cubes
// (mass 1, friction 0.5, no bounce; N = 200, 800 or 3,200) in a square grid
// two layers high (10 x 10, 20 x 20 or 40 x 40), 1.5 apart, the lower layer
// at y = 5, centred on the origin; each step ten downward rays of length 10
// from y = 8 at x = -6.75, -5.25, ..., 6.75. 500 steps of 0.02 s, gravity
// -9.81; with sleeping on (the cubes land and fall asleep), and with it off
// for every body. Each repetition is a fresh scene; the time is per step.
// Goal: ours at most 1.05 times bare Bullet in every case.
//
// "Ours" runs the whole engine frame (OnPhysicsStep casting the rays through
// Physics::Raycast, the physics module's sync, step, write-back, poses for
// drawing and event diff, and the pose each body is drawn at). "Bare" is the
// same scene made directly in Bullet, with the same material averaging and
// sleep thresholds, so both simulate the same thing: the final poses are
// compared and reported as "same_result". The bare rays ask Bullet for the
// same ray test as the engine's (the exact GJK cast, not Bullet's default
// convex one, which lands centimetres off on large boxes), so the ratio is
// what the engine adds to Bullet, not a choice of ray algorithm.
//
// Wall time on a shared machine is noisy; `bench_physics --instructions`
// under callgrind (bench/physics_instructions.sh) counts the instructions of
// the 500 steps instead, the same figure on every run.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else  // without valgrind's headers there is no --instructions mode
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#endif

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr int kSteps = 500;
constexpr float kStep = 0.02f;
constexpr int kCubeCounts[] = {200, 800, 3200};
// The engine's default sleep rule (kinetic energy per kilogram 0.005) for a
// unit cube of 1 kg: ½v² < 0.005 and ½ω²·I/m < 0.005 with I/m = 1/6.
const float kSleepLinear = std::sqrt(2.0f * 0.005f);
const float kSleepAngular = std::sqrt(2.0f * 0.005f * 6.0f);

// Cube i of n: two layers of a side x side grid.
Vector3 CubePosition(int i, int n) {
  const int side = static_cast<int>(std::lround(std::sqrt(n / 2.0)));
  const int perLayer = side * side;
  const int layer = i / perLayer, row = (i % perLayer) / side, col = i % side;
  const float mid = 0.5f * static_cast<float>(side - 1);
  return {(static_cast<float>(col) - mid) * 1.5f, 5.0f + static_cast<float>(layer) * 1.5f,
          (static_cast<float>(row) - mid) * 1.5f};
}

// The timed steps, counted by callgrind in the --instructions mode (which
// only collects between these marks).
struct Measured {
  const char* name;
  explicit Measured(const char* label) : name(label) {
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
  }
  ~Measured() {
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(name);
  }
};
std::string Label(const char* who, bool sleeping, int cubes) {
  return std::string(who) + " sleeping=" + (sleeping ? "on" : "off") + " cubes=" + std::to_string(cubes);
}
float RayX(int i) { return -6.75f + 1.5f * i; }

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------- ours
struct RayCaster : Component {
  int hits = 0;
  void OnPhysicsStep() override {
    RaycastHit hit;
    for (int i = 0; i < 10; ++i)
      if (Physics::Raycast({RayX(i), 8.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 10.0f)) ++hits;
  }
};

double RunOurs(bool sleeping, int count, std::vector<float>& final) {
  Engine::Reset();
  SceneObject* ground = SceneObject::Create("ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>([](BoxCollider& b) {
    b.SetSize({100, 1, 100});
    b.SetMaterial({0.5f, 0.0f});
  });
  std::vector<SceneObject*> cubes;
  for (int i = 0; i < count; ++i) {
    SceneObject* cube = SceneObject::Create("cube");
    cube->transform()->SetPosition(CubePosition(i, count));
    cube->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetMaterial({0.5f, 0.0f}); });
    cube->AddComponent<Rigidbody>([&](Rigidbody& rb) {
      rb.SetMass(1.0f);
      rb.SetAngularDrag(0.0f);  // bare Bullet has no damping
      rb.SetSleepThreshold(sleeping ? 0.005f : 0.0f);
    });
    cubes.push_back(cube);
  }
  SceneObject::Create("rays")->AddComponent<RayCaster>();
  // The world is filled before timing, as the bare one is.
  Physics::SyncTransforms();
  Engine& engine = Engine::Get();
  const std::string label = Label("ours", sleeping, count);
  const auto start = Clock::now();
  {
    Measured measured(label.c_str());
    for (int i = 0; i < kSteps; ++i) engine.Frame(kStep);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  final.clear();
  for (SceneObject* c : cubes) {
    const Vector3 p = c->transform()->position();
    final.insert(final.end(), {p.x, p.y, p.z});
  }
  Engine::Reset();
  return seconds;
}

// ---------------------------------------------------------------- bare
btScalar Average(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

double RunBare(bool sleeping, int count, std::vector<float>& final) {
  const auto previousFriction = gCalculateCombinedFrictionCallback;
  const auto previousRestitution = gCalculateCombinedRestitutionCallback;
  gCalculateCombinedFrictionCallback = &Average;
  gCalculateCombinedRestitutionCallback = &AverageRestitution;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.getSolverInfo().m_restitutionVelocityThreshold = 2.0f;

  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  shapes.push_back(std::make_unique<btBoxShape>(btVector3(50, 0.5f, 50)));
  {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
    info.m_friction = 0.5f;
    info.m_restitution = 0.0f;
    info.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
  }
  for (int i = 0; i < count; ++i) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
    btVector3 inertia;
    shapes.back()->calculateLocalInertia(1.0f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shapes.back().get(), inertia);
    info.m_friction = 0.5f;
    info.m_restitution = 0.0f;
    const Vector3 p = CubePosition(i, count);
    info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody* body = bodies.back().get();
    body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    if (!sleeping) body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(body);
  }
  int hits = 0;
  const std::string label = Label("bare", sleeping, count);
  const auto start = Clock::now();
  {
    Measured measured(label.c_str());
    for (int s = 0; s < kSteps; ++s) {
      for (int i = 0; i < 10; ++i) {
        const btVector3 from(RayX(i), 8.0f, 0.0f), to(RayX(i), -2.0f, 0.0f);
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world.rayTest(from, to, ray);
        hits += ray.hasHit();
      }
      world.stepSimulation(kStep, 0, kStep);
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  benchmark::DoNotOptimize(hits);
  final.clear();
  for (int i = 1; i <= count; ++i) {
    const btVector3& o = bodies[i]->getWorldTransform().getOrigin();
    final.insert(final.end(), {o.x(), o.y(), o.z()});
  }
  for (auto& b : bodies) world.removeRigidBody(b.get());
  gCalculateCombinedFrictionCallback = previousFriction;
  gCalculateCombinedRestitutionCallback = previousRestitution;
  return seconds;
}

// Each repetition runs both, back to back, alternating which goes first, so
// machine noise hits both alike.
void BM_PhysicsStep(benchmark::State& state) {
  const bool sleeping = state.range(0) != 0;
  const int count = static_cast<int>(state.range(1));
  static int order = 0;
  double ours = 0, bare = 0;
  bool same = true;
  for (auto _ : state) {
    std::vector<float> oursFinal, bareFinal;
    if (order++ % 2 == 0) {
      bare = RunBare(sleeping, count, bareFinal);
      ours = RunOurs(sleeping, count, oursFinal);
    } else {
      ours = RunOurs(sleeping, count, oursFinal);
      bare = RunBare(sleeping, count, bareFinal);
    }
    same = same && oursFinal.size() == bareFinal.size() &&
           std::memcmp(oursFinal.data(), bareFinal.data(), oursFinal.size() * sizeof(float)) == 0;
    state.SetIterationTime(ours / kSteps);
  }
  state.counters["engine_us"] = ours * 1e6 / kSteps;
  state.counters["bare_us"] = bare * 1e6 / kSteps;
  state.counters["ratio"] = ours / bare;
  // Both simulated exactly the same thing (final poses bit for bit).
  state.counters["same_result"] = same;
}

BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"sleeping", "cubes"})
    ->ArgsProduct({{1, 0}, {kCubeCounts[0], kCubeCounts[1], kCubeCounts[2]}})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Prints the medians and their ratio once everything has run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.aggregate_name != "median") continue;
      const std::string name = r.benchmark_name();
      const bool sleeping = name.find("sleeping:1") != std::string::npos;
      const size_t at = name.find("cubes:");
      const int cubes = at == std::string::npos ? 0 : std::atoi(name.c_str() + at + 6);
      auto get = [&](const char* k) {
        auto it = r.counters.find(k);
        return it == r.counters.end() ? 0.0 : static_cast<double>(it->second);
      };
      lines_.push_back({sleeping, cubes, get("engine_us"), get("bare_us"), get("same_result")});
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Line& l : lines_)
      std::printf(
          "sleeping %s, %4d cubes: engine %.1f us/step, bare Bullet %.1f us/step, ratio %.3f (goal <= 1.05), %s\n",
          l.sleeping ? "on " : "off", l.cubes, l.engine, l.bare, l.engine / l.bare,
          l.same > 0.5 ? "same poses" : "poses differ");
  }

 private:
  struct Line {
    bool sleeping;
    int cubes;
    double engine, bare, same;
  };
  std::vector<Line> lines_;
};
}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--instructions") == 0) {
    // Each case once (or those of one cube count), ours and bare; callgrind
    // dumps the count of each.
    const int only = argc >= 3 ? std::atoi(argv[2]) : 0;
    if (!RUNNING_ON_VALGRIND) {
      std::fprintf(stderr, "bench_physics: --instructions runs under callgrind (bench/physics_instructions.sh)\n");
      return 2;
    }
    for (bool sleeping : {true, false})
      for (int cubes : kCubeCounts) {
        if (only && cubes != only) continue;
        std::vector<float> oursFinal, bareFinal;
        RunBare(sleeping, cubes, bareFinal);
        RunOurs(sleeping, cubes, oursFinal);
        const bool same = oursFinal == bareFinal;
        std::printf("sleeping %s, %4d cubes: %s\n", sleeping ? "on " : "off", cubes,
                    same ? "same poses" : "poses differ");
      }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
