/*
 * Checks how an SDK initialisation reports back to the main thread. By default the completion runs
 * on another thread and posts its work to MainThreadDispatcher, whose Drain runs it on the calling
 * thread; with followGameTime it runs on the main thread inside an Engine frame. The threaded
 * tests call WaitForInit before they read what the completion wrote. The dispatcher's queue is
 * shared by the tests, so those that count posts clear it first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/services/MainThreadDispatcher.h"
#include "platform/services/SocialSdk.h"

TEST(LocalSocialSdk, CompletionArrivesOnAnotherThreadAndReachesTheGameThroughTheHandOver) {
  MainThreadDispatcher::Clear();
  LocalSocialSdk sdk;
  sdk.initDelaySeconds = 0.01;
  const auto mainThread = std::this_thread::get_id();
  std::thread::id callbackThread, gameThread;
  int gameRuns = 0;

  EXPECT_FALSE(sdk.IsInitialized());
  // The game's completion only posts; its work runs in the next frame's drain.
  sdk.Init([&] {
    callbackThread = std::this_thread::get_id();
    MainThreadDispatcher::Post([&] {
      gameThread = std::this_thread::get_id();
      ++gameRuns;
      if (sdk.IsInitialized()) sdk.ActivateApp();
    });
  });
  sdk.WaitForInit();

  EXPECT_TRUE(sdk.IsInitialized());
  EXPECT_NE(callbackThread, mainThread);
  EXPECT_EQ(gameRuns, 0);  // nothing of the game ran off the main thread
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 1u);

  EXPECT_EQ(MainThreadDispatcher::Drain(), 1);  // the next frame
  EXPECT_EQ(gameRuns, 1);
  EXPECT_EQ(gameThread, mainThread);
  EXPECT_EQ(sdk.ActivationCount(), 1);
  EXPECT_EQ(MainThreadDispatcher::Drain(), 0);
  EXPECT_EQ(gameRuns, 1);
}

TEST(LocalSocialSdk, AFailingInitialiseStillCompletesButStaysUninitialised) {
  LocalSocialSdk sdk;
  sdk.initDelaySeconds = 0;
  sdk.failInit = true;
  std::atomic<int> completions{0};
  sdk.Init([&] { ++completions; });
  sdk.WaitForInit();
  // A failed initialise still calls back, so a waiting caller is not stuck; it has to ask
  // IsInitialized to learn the outcome.
  EXPECT_EQ(completions.load(), 1);
  EXPECT_FALSE(sdk.IsInitialized());
  EXPECT_EQ(sdk.InitCount(), 1);
}

TEST(LocalSocialSdk, ActivationsAreCountedAndAnEmptyCallbackIsSkipped) {
  LocalSocialSdk sdk;
  sdk.initDelaySeconds = 0;
  sdk.Init(nullptr);
  sdk.WaitForInit();
  EXPECT_TRUE(sdk.IsInitialized());
  sdk.ActivateApp();
  sdk.ActivateApp();
  EXPECT_EQ(sdk.ActivationCount(), 2);
}

TEST(LocalSocialSdk, DestroyingItCancelsAPendingInitialise) {
  // Declared outside the block so that it outlives the SDK whose callback refers to it.
  std::atomic<bool> called{false};
  {
    LocalSocialSdk sdk;
    sdk.initDelaySeconds = 3600;
    sdk.Init([&] { called = true; });
  }  // returns at once instead of waiting an hour
  EXPECT_FALSE(called.load());
}

TEST(SocialSdk, GetGivesTheInstalledSdk) {
  auto& local = SocialSdk::Install(std::make_unique<LocalSocialSdk>());
  EXPECT_EQ(&SocialSdk::Get(), &local);
  SocialSdk::Shutdown();
  EXPECT_NE(&SocialSdk::Get(), nullptr);
  SocialSdk::Shutdown();
}

TEST(MainThreadDispatcher, RunsInOrderAndLeavesPostsMadeWhileDrainingForTheNextFrame) {
  MainThreadDispatcher::Clear();
  std::vector<int> order;
  MainThreadDispatcher::Post([&] { order.push_back(1); });
  MainThreadDispatcher::Post([&] {
    order.push_back(2);
    MainThreadDispatcher::Post([&] { order.push_back(3); });
  });
  MainThreadDispatcher::Post(nullptr);  // ignored
  // The empty post is not counted, and the third task, posted by the second while it ran, waits
  // for the next Drain. A task that posts itself again therefore cannot keep one frame busy for
  // ever.
  EXPECT_EQ(MainThreadDispatcher::Drain(), 2);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(MainThreadDispatcher::Drain(), 1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MainThreadDispatcher, TakesPostsFromManyThreads) {
  MainThreadDispatcher::Clear();
  int total = 0;  // touched only by the draining thread
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) MainThreadDispatcher::Post([&] { ++total; });
    });
  int ran = 0;
  for (auto& th : threads) {
    // Drains while other threads may still be posting. Whichever drain takes a post, it must run
    // exactly once, so the counts add up to 8 threads x 500 posts = 4000.
    ran += MainThreadDispatcher::Drain();
    th.join();
  }
  // Takes what the last thread posted between the loop's final Drain and its join.
  ran += MainThreadDispatcher::Drain();
  EXPECT_EQ(ran, 4000);
  EXPECT_EQ(total, 4000);
}

// Headless runs: the answer comes after game time, in a frame, however fast
// or slow the machine boots.
TEST(LocalSocialSdk, OnGameTimeItCompletesAfterTheDelayOfFramesOnTheMainThread) {
  Engine::Reset();
  MainThreadDispatcher::Clear();
  auto& sdk = SocialSdk::Install(std::make_unique<LocalSocialSdk>());
  sdk.followGameTime = true;
  sdk.initDelaySeconds = 0.25;
  const auto mainThread = std::this_thread::get_id();
  int completions = 0;
  std::thread::id callbackThread;
  sdk.Init([&] {
    ++completions;
    callbackThread = std::this_thread::get_id();
  });
  int frames = 0;
  // The cap of 100 frames makes a completion that never comes fail the test instead of hanging it.
  while (completions == 0 && frames < 100) {
    Engine::Get().Frame(1.f / 60.f);
    ++frames;
    // After 14 frames only 14 / 60 = 0.233 s of game time has passed, less than the 0.25 s delay,
    // so being initialised by then would be too early.
    if (frames < 15) {
      ASSERT_FALSE(sdk.IsInitialized()) << "frame " << frames;
    }
  }
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(sdk.IsInitialized());
  EXPECT_EQ(callbackThread, mainThread);
  EXPECT_GE(frames, 15);  // 0.25 s at 60 frames a second
  EXPECT_LE(frames, 17);
  for (int i = 0; i < 10; ++i) Engine::Get().Frame(1.f / 60.f);
  EXPECT_EQ(completions, 1);
  SocialSdk::Shutdown();
  Engine::Reset();
}
