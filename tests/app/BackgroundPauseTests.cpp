// The windowed game hears the application pause when it goes to the
// background (minimised, hidden or out of focus) and the un-pause when it is
// back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BackgroundPause.h"
#include "platform/core/Core.h"

namespace {
// One list shared by every probe and test in the program. It outlives the scene objects that write
// to it, so a test has to clear it before delivering events, or pauses from an earlier test would
// count.
std::vector<bool>& Heard() {
  static std::vector<bool> heard;
  return heard;
}

class PauseProbe : public Component {
 public:
  void OnAppPause(bool paused) override { Heard().push_back(paused); }
};

using T = PlatformEvent::Type;
struct PauseCase {
  const char* name;
  std::vector<T> events;
  // What the probe is told, in order: true for a pause, false for the un-pause. Empty means it is
  // not called at all.
  std::vector<bool> heard;
  bool pausedAtEnd;
  // Also true for a window that ends hidden, even if no Minimized event came.
  bool minimisedAtEnd = false;
};
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class BackgroundPauseTest : public ::testing::TestWithParam<PauseCase> {
 protected:
  void SetUp() override {
    Engine::Reset();
    Heard().clear();
    SceneObject::Create("Probe")->AddComponent<PauseProbe>();
  }
  void TearDown() override { Engine::Reset(); }
};

// The reasons to be away overlap: FocusLost then Minimized gives a single true, Restored alone
// gives nothing while focus is still lost, and FocusGained then gives the one false.
TEST_P(BackgroundPauseTest, PausesOncePerTripToTheBackground) {
  const PauseCase& c = GetParam();
  BackgroundPause background;
  for (T type : c.events) {
    PlatformEvent e;
    e.type = type;
    PlatformEvents::Deliver(e);
  }
  // The whole list is compared, so a repeated pause fails as surely as a missing one.
  EXPECT_EQ(Heard(), c.heard);
  EXPECT_EQ(background.paused(), c.pausedAtEnd);
  EXPECT_EQ(background.minimised(), c.minimisedAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, BackgroundPauseTest,
    ::testing::Values(
        PauseCase{"MinimiseAndRestore", {T::Minimized, T::Restored}, {true, false}, false},
        PauseCase{"Minimised", {T::FocusLost, T::Minimized}, {true}, true, true},
        PauseCase{"FocusLostAndRegained", {T::FocusLost, T::FocusGained}, {true, false}, false},
        PauseCase{
            "FocusLostThenMinimised", {T::FocusLost, T::Minimized, T::Restored, T::FocusGained}, {true, false}, false},
        PauseCase{"RestoredButStillOutOfFocus", {T::FocusLost, T::Minimized, T::Restored}, {true}, true},
        PauseCase{"HiddenAndShown", {T::Hidden, T::Shown}, {true, false}, false},
        PauseCase{"HiddenStaysHiddenWhenFocused", {T::Hidden, T::FocusLost, T::FocusGained}, {true}, true, true},
        PauseCase{"ShownButStillOutOfFocus", {T::FocusLost, T::Hidden, T::Shown}, {true}, true},
        PauseCase{"OtherEventsChangeNothing", {T::WindowResized, T::MouseMove, T::KeyDown}, {}, false}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

TEST(BackgroundPause, StopsListeningWhenGone) {
  Engine::Reset();
  Heard().clear();
  // The probe stays in the scene, so silence below comes from the destroyed BackgroundPause, not
  // from having nobody to tell.
  SceneObject::Create("Probe")->AddComponent<PauseProbe>();
  { BackgroundPause background; }
  PlatformEvent e;
  e.type = T::Minimized;
  PlatformEvents::Deliver(e);
  EXPECT_TRUE(Heard().empty());
  Engine::Reset();
}
}  // namespace
