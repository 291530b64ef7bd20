/*
 * Tests scene loading and resource templates, above all when Awake runs relative to the code that
 * builds the objects. Scenes and templates are registered as functions, then built by LoadScene,
 * LoadSceneAsync or Instantiate, and Awake is held back until the building function has returned.
 * Other tests look at what survives a load, when a load asked for inside a frame takes place, and
 * how unknown names are reported.
 */
#include <gtest/gtest.h>

#include "Probe.h"

namespace {
struct Settings : Component {
  int value = 0;
  // Differs from the default value of 0, so an Awake that never ran can be told from one that ran
  // too early.
  int seenInAwake = -1;
  void Awake() override { seenInAwake = value; }
};
}  // namespace

TEST_F(EngineTest, BuilderSettingsAreInPlaceBeforeAwake) {
  Settings* s = nullptr;
  SceneManager::RegisterScene(0, "Zero", [&] {
    s = GameObject::Create("s")->AddComponent<Settings>();
    // Outside a builder AddComponent would have called Awake by now and seenInAwake would be 0.
    // Here it has to read 7.
    s->value = 7;  // set after AddComponent, as a scene would
  });
  SceneManager::LoadScene(0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->seenInAwake, 7);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Zero");
}

TEST_F(EngineTest, BackgroundLoadSpansFramesAndKeepsKeptAliveObjects) {
  SceneManager::RegisterScene(0, "A", [] {
    GameObject::Create("inA")->AddComponent<Probe>([](Probe& p) { p.id = "a"; });
    auto* keep = GameObject::Create("keeper");
    keep->AddComponent<Probe>([](Probe& p) { p.id = "keep"; });
    Object::DontDestroyOnLoad(keep);
  });
  SceneManager::RegisterScene(1, "B", [] { GameObject::Create("inB"); });
  SceneManager::LoadScene(0);
  Frames(1);
  TakeLog();

  auto op = SceneManager::LoadSceneAsync(1);
  ASSERT_TRUE(op);
  std::vector<float> progress;
  int frames = 0;
  // The limit of 100 frames turns a load that never finishes into a failed assertion instead of a
  // hung test.
  while (!op->isDone && frames < 100) {
    Frames(1);
    progress.push_back(op->progress);
    ++frames;
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_GT(frames, 1);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.back(), 1.f);
  // Together with the frame count this shows that the work was spread out: the first frame must
  // not complete the load.
  EXPECT_LT(progress.front(), 1.f);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_EQ(GameObject::Find("inA"), nullptr);
  EXPECT_NE(GameObject::Find("inB"), nullptr);
  EXPECT_NE(GameObject::Find("keeper"), nullptr);
  auto log = TakeLog();
  // The log also holds the keeper's ordinary calls, so the test searches for the two entries that
  // matter instead of comparing the whole list.
  EXPECT_NE(std::find(log.begin(), log.end(), "a.OnDestroy"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "keep.OnDestroy"), log.end());
}

TEST_F(EngineTest, LoadInsideAFrameHappensAtItsEnd) {
  struct Loader : Component {
    void Update() override {
      SceneManager::LoadScene(1);
      // Still finds the object after LoadScene has returned, since inside a frame the call only
      // books the load.
      stillHere = GameObject::Find("inA") != nullptr;
    }
    bool stillHere = false;
  };
  Loader* loader = nullptr;
  SceneManager::RegisterScene(0, "A", [&] {
    GameObject::Create("inA");
    loader = GameObject::Create("loader")->AddComponent<Loader>();
    // Keeps the loader through the switch to scene B, so that the test can read its flag
    // afterwards.
    Object::DontDestroyOnLoad(loader->gameObject);
  });
  SceneManager::RegisterScene(1, "B", [] { GameObject::Create("inB"); });
  SceneManager::LoadScene(0);
  // Exactly one frame: a second Update would look for inA after the switch and set stillHere to
  // false.
  Frames(1);
  EXPECT_TRUE(loader->stillHere);
  EXPECT_EQ(GameObject::Find("inA"), nullptr);
  EXPECT_NE(GameObject::Find("inB"), nullptr);
}

TEST_F(EngineTest, BadRequestsAreOneErrorLineEach) {
  LogCapture capture;
  SceneManager::LoadScene(42);
  // A refused request gives null as well as its error line, so callers have to check the result
  // before using it.
  EXPECT_EQ(SceneManager::LoadSceneAsync(43), nullptr);
  EXPECT_EQ(Resources::Instantiate("NoSuchTemplate"), nullptr);
  EXPECT_EQ(capture.Errors(), (std::vector<std::string>{"Scene with build index 42 is not registered",
                                                        "Scene with build index 43 is not registered",
                                                        "Resource template 'NoSuchTemplate' is not registered"}));
}

TEST_F(EngineTest, TemplatesBuildUnderTheirParentBeforeAwake) {
  Resources::Register("Thing", [](Transform* parent) {
    auto* go = GameObject::Create("Thing", parent);
    // Set after AddComponent, as in a scene: Instantiate also delays Awake until the template
    // function has returned.
    go->AddComponent<Settings>()->value = 3;
    return go;
  });
  auto* parent = GameObject::Create("parent");
  GameObject* thing = Resources::Instantiate("Thing", parent->transform());
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(thing->transform()->parent(), parent->transform());
  EXPECT_EQ(thing->GetComponent<Settings>()->seenInAwake, 3);
}

TEST_F(EngineTest, ADuplicateDestroyingItselfInAwakeDuringALoadIsSafe) {
  struct SelfDestroying : Component {
    // Destroys its own object while the load is still waking the new ones. The pass must cope with
    // that and go on to wake "after".
    void Awake() override { Object::Destroy(gameObject); }
  };
  SceneManager::RegisterScene(0, "A", [] {
    GameObject::Create("dup")->AddComponent<SelfDestroying>();
    GameObject::Create("after")->AddComponent<Probe>();
  });
  SceneManager::LoadScene(0);  // outside a frame, as the app's first load
  // Gone as soon as LoadScene returns, with no frame needed to clear it away.
  EXPECT_EQ(GameObject::Find("dup"), nullptr);
  EXPECT_NE(GameObject::Find("after"), nullptr);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

TEST_F(EngineTest, ATemplateBuiltFromAnAwakeIsAwakeWhenInstantiateReturns) {
  struct Marker : Component {
    bool awake = false;
    void Awake() override { awake = true; }
  };
  struct Builder : Component {
    bool sawAwakeTemplate = false;
    void Awake() override {
      // Runs within the wake-up pass of the scene load. The template's own Awake must not queue
      // behind that pass, or the caller would get an object that is not set up yet.
      GameObject* go = Resources::Instantiate("Marked");
      sawAwakeTemplate = go && go->GetComponent<Marker>()->awake;
    }
  };
  Resources::Register("Marked", [](Transform* parent) {
    auto* go = GameObject::Create("Marked", parent);
    go->AddComponent<Marker>();
    return go;
  });
  Builder* builder = nullptr;
  SceneManager::RegisterScene(0, "A", [&] { builder = GameObject::Create("b")->AddComponent<Builder>(); });
  SceneManager::LoadScene(0);
  ASSERT_NE(builder, nullptr);
  EXPECT_TRUE(builder->sawAwakeTemplate);
}
