/*
 * Gives engine tests a component that writes its callbacks to one shared log and a fixture that
 * controls time. Probe adds lines of the form "id.callback" to ProbeLog, Frames steps the engine,
 * and TakeLog hands over what has gathered since the last take.
 */
#pragma once
// Records every engine call it receives, so order tests read as one list.
#include <string>
#include <vector>

#include "platform/core/Core.h"

// An inline function's static is one object for the whole program, so all test sources that
// include this header share the list.
inline std::vector<std::string>& ProbeLog() {
  static std::vector<std::string> log;
  return log;
}

class Probe : public Component {
 public:
  std::string id = "p";
  void OnCreate() override { Record("OnCreate"); }
  void OnEnabled() override { Record("OnEnabled"); }
  void OnFirstFrame() override { Record("OnFirstFrame"); }
  void OnPhysicsStep() override { Record("OnPhysicsStep"); }
  void OnFrame() override { Record("OnFrame"); }
  void OnAfterFrame() override { Record("OnAfterFrame"); }
  void OnDisabled() override { Record("OnDisabled"); }
  void OnDestroyed() override { Record("OnDestroyed"); }
  void OnAppPause(bool p) override { Record(p ? "Pause(true)" : "Pause(false)"); }
  void OnAppQuit() override { Record("Quit"); }

 private:
  void Record(const char* what) { ProbeLog().push_back(id + "." + what); }
};

// A fresh engine for every test.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset before clearing, so that lines written while old objects go away don't reach the new
    // test.
    Engine::Reset();
    ProbeLog().clear();
  }
  void TearDown() override { Engine::Reset(); }
  void Frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(dt);
  }
  std::vector<std::string> TakeLog() {
    // A copy, not a reference: the clear on the next line would empty what is returned.
    auto l = ProbeLog();
    ProbeLog().clear();
    return l;
  }
};
