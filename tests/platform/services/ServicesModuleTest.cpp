/*
 * Runs services through Engine frames and lifecycle events: queued analytics must reach the file
 * on pause and on quit, and a social SDK completion must reach a component through the main-thread
 * queue. In the second test the component starts the SDK in its first frame, the completion posts
 * to MainThreadDispatcher, and the next frame drains that post before the component's own step
 * acts on it. Both tests install global SDKs, so they take them and the Engine down again at the
 * end.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Core.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/LocalAnalyticsSdk.h"
#include "platform/services/MainThreadDispatcher.h"
#include "platform/services/ServicesModule.h"
#include "platform/services/SocialSdk.h"

namespace fs = std::filesystem;

namespace {
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The hand-over a start-up gate makes: the SDK's completion only posts, the
// gate's frame runs the pending step on the main thread.
class GateProbe : public Component {
 public:
  void OnFirstFrame() override {
    // The outer lambda runs on the SDK's thread and so sets no field itself. The posted one
    // captures this, so the component must still exist when the queue is drained.
    SocialSdk::Get().Init([this] { MainThreadDispatcher::Post([this] { pending = true; }); });
  }
  void OnFrame() override {
    if (!pending) return;
    // Cleared before acting, so one completion raises once however many frames follow.
    pending = false;
    ++raised;
    raisedOn = std::this_thread::get_id();
    raisedFrame = Time::frameCount();
  }
  bool pending = false;  // main thread only
  int raised = 0;
  std::thread::id raisedOn;
  int64_t raisedFrame = -1;
};
}  // namespace

TEST(ServicesModule, AnalyticsReachTheDiskOnPauseAndOnQuit) {
  std::string pattern = (fs::temp_directory_path() / "cranetruck-services-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  auto& sdk = AnalyticsSdk::Install(std::make_unique<LocalAnalyticsSdk>(dir, 1e6));
  sdk.Initialize();
  sdk.ProgressionEvent(ProgressionStatus::Start, "level_001");
  Engine::Get().Frame(1.f / 60);
  EXPECT_FALSE(fs::exists(dir / "analytics.jsonl"));

  Engine::Get().DeliverApplicationPause(true);
  EXPECT_EQ(ReadText(dir / "analytics.jsonl"),
            "{\"event\":\"progression\",\"status\":\"start\",\"progression\":\"level_001\"}\n");
  sdk.DesignEvent("restart:level_1");
  Engine::Get().DeliverApplicationQuit();
  // Read before Shutdown, because destroying the SDK flushes too and would hide a quit that wrote
  // nothing.
  EXPECT_EQ(ReadText(dir / "analytics.jsonl"),
            "{\"event\":\"progression\",\"status\":\"start\",\"progression\":\"level_001\"}\n"
            "{\"event\":\"design\",\"id\":\"restart:level_1\"}\n");
  AnalyticsSdk::Shutdown();
  Engine::Reset();
  fs::remove_all(dir);
}

TEST(ServicesModule, ASocialCompletionIsRunByTheNextFrameOnTheMainThread) {
  MainThreadDispatcher::Clear();
  auto& sdk = SocialSdk::Install(std::make_unique<LocalSocialSdk>());
  sdk.initDelaySeconds = 0;
  auto* gate = SceneObject::Create("gate")->AddComponent<GateProbe>();

  Engine::Get().Frame(1.f / 60);  // OnFirstFrame asks the SDK to initialise
  // Without this wait the second frame could run before the completion had posted, and raised
  // would still be 0.
  sdk.WaitForInit();              // the completion has run on the SDK's thread
  EXPECT_EQ(gate->raised, 0);
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 1u);

  Engine::Get().Frame(1.f / 60);
  EXPECT_EQ(gate->raised, 1);
  EXPECT_EQ(gate->raisedOn, std::this_thread::get_id());
  EXPECT_EQ(gate->raisedFrame, 2);
  Engine::Get().Frame(1.f / 60);
  EXPECT_EQ(gate->raised, 1);
  Engine::Reset();
  SocialSdk::Shutdown();
}
