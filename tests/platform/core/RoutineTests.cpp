/*
 * Checks on which frame a routine resumes after each kind of wait, and what ends it early.
 * Runner's routines append marks, many stamped with Time::frameCount(), so one list shows both
 * order and timing. StartRoutine runs the body at once up to its first wait; after that Frames
 * moves it on. A routine belongs to the component that started it, and stopping it, deactivating
 * the object or destroying it ends the routine for good.
 */
#include <gtest/gtest.h>

#include "Probe.h"

namespace {
struct Runner : Component {
  std::vector<std::string> marks;
  // Filled by the test once StartRoutine has returned, so it is still empty while a routine's
  // first stretch runs.
  RoutineHandle self;
  Routine Frames3() {
    marks.push_back("f0@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    marks.push_back("f1@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    marks.push_back("f2@" + std::to_string(Time::frameCount()));
  }
  Routine Seconds(float s) {
    co_await WaitSeconds{s};
    marks.push_back("sec@" + std::to_string(Time::frameCount()));
  }
  Routine Realtime(float s) {
    co_await WaitRealSeconds{s};
    marks.push_back("real@" + std::to_string(Time::frameCount()));
  }
  Routine Child() {
    marks.push_back("child-begin");
    co_await NextFrame{};
    co_await NextFrame{};
    marks.push_back("child-end@" + std::to_string(Time::frameCount()));
  }
  Routine Parent() {
    marks.push_back("parent-begin");
    // Starts the child in place and resumes in the same frame the child ends, with no extra frame
    // between.
    co_await Child();
    marks.push_back("parent-end@" + std::to_string(Time::frameCount()));
  }
  Routine WaitsOnItself() {
    co_await self;
    marks.push_back("went-on");
  }
  // Has no end of its own, so the number of ticks tells exactly how long the engine kept resuming
  // it.
  Routine Forever() {
    for (;;) {
      marks.push_back("tick");
      co_await NextFrame{};
    }
  }
};
}  // namespace

TEST_F(EngineTest, RoutineRunsAtOnceThenOncePerFrame) {
  auto* r = SceneObject::Create("r")->AddComponent<Runner>();
  Frames(1);  // frame 1
  // The first mark is written inside this call, still on frame 1; two waits then put the others on
  // frames 2 and 3.
  r->StartRoutine(r->Frames3());
  Frames(3);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"f0@1", "f1@2", "f2@3"}));
  EXPECT_EQ(Routines::Count(), 0);
}

TEST_F(EngineTest, RoutineWaitsInGameTimeAndRealTime) {
  auto* r = SceneObject::Create("r")->AddComponent<Runner>();
  // At half speed a 0.02 s frame gives 0.01 s of game time: 49 frames reach 0.49, 50 reach 0.50.
  // The real wait of 0.49 falls between 24 frames (0.48) and 25 (0.50). Both limits lie between
  // two frames, so rounding can't move the end. The scale is set after this wait has begun and
  // still governs it.
  r->StartRoutine(r->Seconds(0.495f));  // at time 0
  Time::SetTimeScale(0.5f);
  r->StartRoutine(r->Realtime(0.49f));
  Frames(60, 0.02f);
  // Game time runs at half speed: ~0.5 s of game time takes 50 frames of 0.02 s,
  // while ~0.5 real seconds take 25.
  EXPECT_EQ(r->marks, (std::vector<std::string>{"real@25", "sec@50"}));
}

TEST_F(EngineTest, RoutineWaitsForAnotherRoutine) {
  auto* r = SceneObject::Create("r")->AddComponent<Runner>();
  r->StartRoutine(r->Parent());
  Frames(3);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"parent-begin", "child-begin", "child-end@2", "parent-end@2"}));
}

TEST_F(EngineTest, RoutineWaitingOnItselfIsReportedNotHung) {
  auto* r = SceneObject::Create("r")->AddComponent<Runner>();
  LogCapture capture;
  Frames(1);
  // The handle is known only after the start; the first wait sees it.
  struct Holder {
    // Static, with the runner as a parameter, so the coroutine keeps its own copy of the pointer.
    static Routine Outer(Runner* r) {
      co_await NextFrame{};
      co_await r->self;
      r->marks.push_back("went-on");
    }
  };
  r->self = r->StartRoutine(Holder::Outer(r));
  Frames(2);
  // The impossible wait is reported and skipped, and the routine carries on.
  EXPECT_EQ(r->marks, std::vector<std::string>{"went-on"});
  ASSERT_EQ(capture.CountErrors(), 1);
  EXPECT_NE(capture.Errors()[0].find("waits on itself"), std::string::npos);
}

TEST_F(EngineTest, StoppedRoutinesNeverResume) {
  auto* r = SceneObject::Create("r")->AddComponent<Runner>();
  RoutineHandle h = r->StartRoutine(r->Forever());
  Frames(2);
  r->StopRoutine(h);
  Frames(2);
  // One tick at the start and one for each of the two frames; the two frames after the stop add
  // nothing.
  EXPECT_EQ(r->marks.size(), 3u);

  r->marks.clear();
  r->StartRoutine(r->Forever());
  r->sceneObject->SetActive(false);  // deactivation stops them
  r->sceneObject->SetActive(true);
  Frames(2);
  // Only the tick from the start: switching the object back on doesn't revive a stopped routine.
  EXPECT_EQ(r->marks.size(), 1u);

  r->marks.clear();
  r->StartRoutine(r->Forever());
  // Outside a frame this destroys at once, so r must not be used below; only the global count is
  // read.
  Object::Destroy(r->sceneObject);
  Frames(2);
  EXPECT_EQ(Routines::Count(), 0);
}

TEST_F(EngineTest, StartingARoutineOnAnInactiveObjectIsAnError) {
  auto* r = SceneObject::Create("r")->AddComponent<Runner>();
  r->sceneObject->SetActive(false);
  LogCapture capture;
  EXPECT_FALSE(r->StartRoutine(r->Forever()));
  EXPECT_EQ(capture.CountErrors(), 1);
  // Calling Forever() only creates the routine; as StartRoutine refuses it, not even the first
  // tick is written.
  EXPECT_TRUE(r->marks.empty());
}

TEST_F(EngineTest, RoutineWaitsUntilAConditionHolds) {
  struct Waiter : Component {
    bool open = false;
    std::vector<std::string> marks;
    Routine Run() {
      std::string captured = "a condition with a long enough capture to live on the heap";
      // The string is captured by value, and the condition turns true only if it arrives whole
      // when the callable is stored and called.
      auto isOpen = [this, captured] { return open && !captured.empty(); };
      co_await WaitUntil{isOpen};
      marks.push_back("opened@" + std::to_string(Time::frameCount()));
      co_await WaitUntil{[] { return true; }};  // already true: no wait
      marks.push_back("went-on@" + std::to_string(Time::frameCount()));
    }
  };
  auto* w = SceneObject::Create("w")->AddComponent<Waiter>();
  w->StartRoutine(w->Run());
  Frames(3);
  w->open = true;
  Frames(2);
  // Frames 1 to 3 find the condition false; it is opened before frame 4, and the second wait
  // passes within that same frame.
  EXPECT_EQ(w->marks, (std::vector<std::string>{"opened@4", "went-on@4"}));
}

// A wait measured in game time ends on the same frame of 1/60 s however long
// the run has gone on (a float clock would round the end a frame either way
// after a few minutes), and so does a stars-and-par style duration.
TEST_F(EngineTest, AWaitTakesTheSameFramesHoweverLongTheRunHasGoneOn) {
  for (int before : {0, 7, 20000, 200000}) {
    SCOPED_TRACE("after " + std::to_string(before) + " frames");
    Engine::Reset();
    Frames(before);
    auto* r = SceneObject::Create("r")->AddComponent<Runner>();
    const int64_t start = Time::frameCount();
    const double startTime = Time::preciseTime();
    // Started longest-lasting in the middle, but marked in order of ending: 0.5 s is 30 frames,
    // 1.0 s is 60 and 1.2 s is 72, all within the 80 run below.
    for (float s : {1.0f, 1.2f, 0.5f}) r->StartRoutine(r->Seconds(s));
    Frames(80);
    EXPECT_EQ(r->marks,
              (std::vector<std::string>{"sec@" + std::to_string(start + 30), "sec@" + std::to_string(start + 60),
                                        "sec@" + std::to_string(start + 72)}));
    // Subtracted as doubles and only then narrowed; two large times cut to float first would lose
    // the digits compared here.
    EXPECT_FLOAT_EQ(static_cast<float>(Time::preciseTime() - startTime), 80.0f / 60.0f);
  }
}
