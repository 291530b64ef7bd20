/*
 * Checks how scenes and templates are built, replaced and timed. Builders are registered under an
 * index or name and run by SceneLoader or Templates; objects made in a builder get OnCreate only
 * after it has finished, so settings made there are seen. A load asked for outside a frame happens
 * within the call, one asked for inside a frame waits for its end, and a background load spreads
 * over several frames. Many builders hand pointers out through reference captures, which are valid
 * once the load has run.
 */
#include <gtest/gtest.h>

#include "Probe.h"

namespace {
struct Settings : Component {
  int value = 0;
  // Keeps what value was at OnCreate; -1 means OnCreate never ran.
  int seenInAwake = -1;
  void OnCreate() override { seenInAwake = value; }
};

// The frames (counted from its scene's load) on which its physics steps run.
struct StepFrames : Component {
  int64_t loadedAt = 0;
  std::vector<int64_t> frames;
  // OnCreate runs as part of the load, so later frame numbers are counted from the scene's own
  // start.
  void OnCreate() override { loadedAt = Time::frameCount(); }
  void OnPhysicsStep() override { frames.push_back(Time::frameCount() - loadedAt); }
};
}  // namespace

// Frames of 1/60 s and steps of 0.02 s leave part of a step over at the end
// of most frames; a scene starts on a whole step whatever was left, so its
// steps fall on the same frames after any number of frames before it (a
// level plays the same after any other).
TEST_F(EngineTest, AScenesPhysicsStepsFallOnTheSameFramesWhateverCameBefore) {
  std::vector<int64_t> first;
  // In units of 1/300 s a frame is 5 and a step 6, so 0 to 5 frames leave 0, 5, 4, 3, 2 and 1
  // over: every possible remainder. 301 leaves 5 again, after a longer run.
  for (int before : {0, 1, 2, 3, 4, 5, 301}) {
    SCOPED_TRACE("loaded after " + std::to_string(before) + " frames");
    Engine::Reset();
    // Cleared on each pass, because the engine reset has taken away the object the last pass
    // pointed to.
    StepFrames* probe = nullptr;
    SceneLoader::RegisterScene(0, "Before", [] {});
    SceneLoader::RegisterScene(1, "Level", [&] { probe = SceneObject::Create("p")->AddComponent<StepFrames>(); });
    SceneLoader::LoadScene(0);
    Frames(before);
    SceneLoader::LoadScene(1);
    Frames(12);
    ASSERT_NE(probe, nullptr);
    // The first pass, loaded with no frames before it, sets the pattern for the others.
    if (first.empty()) first = probe->frames;
    EXPECT_EQ(probe->frames, first);
  }
  // One frame is 1/60 s, short of a 0.02 s step, so frame 1 has none. Frame 6 reaches 0.1 s and
  // the fifth step; frame 7 reaches about 0.117 s, short of the sixth at 0.12, and is skipped.
  EXPECT_EQ(first, (std::vector<int64_t>{2, 3, 4, 5, 6, 8, 9, 10, 11, 12}));
}

TEST_F(EngineTest, BuilderSettingsAreInPlaceBeforeAwake) {
  Settings* s = nullptr;
  SceneLoader::RegisterScene(0, "Zero", [&] {
    s = SceneObject::Create("s")->AddComponent<Settings>();
    s->value = 7;  // set after AddComponent, as a scene would
  });
  SceneLoader::LoadScene(0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->seenInAwake, 7);
  EXPECT_EQ(SceneLoader::ActiveScene().name, "Zero");
}

TEST_F(EngineTest, BackgroundLoadSpansFramesAndKeepsKeptAliveObjects) {
  SceneLoader::RegisterScene(0, "A", [] {
    SceneObject::Create("inA")->AddComponent<Probe>([](Probe& p) { p.id = "a"; });
    auto* keep = SceneObject::Create("keeper");
    keep->AddComponent<Probe>([](Probe& p) { p.id = "keep"; });
    // Marks the object to outlive the change of scene; its Probe must therefore log no
    // OnDestroyed, unlike the one on "inA".
    Object::KeepAcrossLoads(keep);
  });
  SceneLoader::RegisterScene(1, "B", [] { SceneObject::Create("inB"); });
  SceneLoader::LoadScene(0);
  Frames(1);
  TakeLog();

  auto op = SceneLoader::LoadInBackground(1);
  ASSERT_TRUE(op);
  std::vector<float> progress;
  int frames = 0;
  // The limit turns a load that never finishes into a failed check below instead of an endless
  // loop.
  while (!op->isDone && frames < 100) {
    Frames(1);
    progress.push_back(op->progress);
    ++frames;
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_GT(frames, 1);
  // Equal neighbours are allowed: progress may stand still for a frame but not go back.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.back(), 1.f);
  EXPECT_LT(progress.front(), 1.f);
  EXPECT_EQ(SceneLoader::ActiveScene().buildIndex, 1);
  EXPECT_EQ(SceneObject::Find("inA"), nullptr);
  EXPECT_NE(SceneObject::Find("inB"), nullptr);
  EXPECT_NE(SceneObject::Find("keeper"), nullptr);
  auto log = TakeLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "a.OnDestroyed"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "keep.OnDestroyed"), log.end());
}

TEST_F(EngineTest, LoadInsideAFrameHappensAtItsEnd) {
  struct Loader : Component {
    void OnFrame() override {
      SceneLoader::LoadScene(1);
      // Read right after the request: the old scene must still be whole while its components are
      // running.
      stillHere = SceneObject::Find("inA") != nullptr;
    }
    bool stillHere = false;
  };
  Loader* loader = nullptr;
  SceneLoader::RegisterScene(0, "A", [&] {
    SceneObject::Create("inA");
    loader = SceneObject::Create("loader")->AddComponent<Loader>();
    // The loader has to survive the load it asks for, or stillHere couldn't be read afterwards.
    Object::KeepAcrossLoads(loader->sceneObject);
  });
  SceneLoader::RegisterScene(1, "B", [] { SceneObject::Create("inB"); });
  SceneLoader::LoadScene(0);
  // One frame is enough, and a second would make the surviving loader ask for the load again.
  Frames(1);
  EXPECT_TRUE(loader->stillHere);
  EXPECT_EQ(SceneObject::Find("inA"), nullptr);
  EXPECT_NE(SceneObject::Find("inB"), nullptr);
}

TEST_F(EngineTest, BadRequestsAreOneErrorLineEach) {
  LogCapture capture;
  SceneLoader::LoadScene(42);
  // A refused background load gives no operation to wait on, so callers must test for null.
  EXPECT_EQ(SceneLoader::LoadInBackground(43), nullptr);
  EXPECT_EQ(Templates::Spawn("NoSuchTemplate"), nullptr);
  EXPECT_EQ(capture.Errors(), (std::vector<std::string>{"Scene with build index 42 is not registered",
                                                        "Scene with build index 43 is not registered",
                                                        "Resource template 'NoSuchTemplate' is not registered"}));
}

TEST_F(EngineTest, TemplatesBuildUnderTheirParentBeforeAwake) {
  Templates::Register("Thing", [](Transform* parent) {
    auto* go = SceneObject::Create("Thing", parent);
    // Set after AddComponent has returned, so a 3 in seenInAwake shows that OnCreate waited for
    // the template function to end.
    go->AddComponent<Settings>()->value = 3;
    return go;
  });
  auto* parent = SceneObject::Create("parent");
  SceneObject* thing = Templates::Spawn("Thing", parent->transform());
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(thing->transform()->parent(), parent->transform());
  EXPECT_EQ(thing->GetComponent<Settings>()->seenInAwake, 3);
}

TEST_F(EngineTest, ADuplicateDestroyingItselfInAwakeDuringALoadIsSafe) {
  struct SelfDestroying : Component {
    // Removes the object while the load is still going through the new scene's objects; "after",
    // made behind it, must still get its OnCreate and OnEnabled.
    void OnCreate() override { Object::Destroy(sceneObject); }
  };
  SceneLoader::RegisterScene(0, "A", [] {
    SceneObject::Create("dup")->AddComponent<SelfDestroying>();
    SceneObject::Create("after")->AddComponent<Probe>();
  });
  SceneLoader::LoadScene(0);  // outside a frame, as the app's first load
  EXPECT_EQ(SceneObject::Find("dup"), nullptr);
  EXPECT_NE(SceneObject::Find("after"), nullptr);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"p.OnCreate", "p.OnEnabled"}));
}

TEST_F(EngineTest, ATemplateBuiltFromAnAwakeIsAwakeWhenInstantiateReturns) {
  struct Marker : Component {
    bool awake = false;
    void OnCreate() override { awake = true; }
  };
  struct Builder : Component {
    bool sawAwakeTemplate = false;
    void OnCreate() override {
      // Spawned from an OnCreate that itself runs during a load. The new object can't wait for the
      // load to end: its own OnCreate must have run by the time Spawn returns, as the next line
      // reads its result.
      SceneObject* go = Templates::Spawn("Marked");
      sawAwakeTemplate = go && go->GetComponent<Marker>()->awake;
    }
  };
  Templates::Register("Marked", [](Transform* parent) {
    auto* go = SceneObject::Create("Marked", parent);
    go->AddComponent<Marker>();
    return go;
  });
  Builder* builder = nullptr;
  SceneLoader::RegisterScene(0, "A", [&] { builder = SceneObject::Create("b")->AddComponent<Builder>(); });
  SceneLoader::LoadScene(0);
  ASSERT_NE(builder, nullptr);
  EXPECT_TRUE(builder->sawAwakeTemplate);
}
