#include <gtest/gtest.h>
#include <signal.h>

#include "platform/core/Application.h"

// A headless run ends on SIGINT or SIGTERM the way a player closing the game
// ends it: the signal only asks for the quit, the frame loop does the rest.
class QuitSignals : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override {
    Application::DefaultSignals();
    Application::ClearQuitRequest();
  }
};

TEST_P(QuitSignals, ASignalAsksTheAppToQuitInsteadOfEndingTheProcess) {
  Application::ClearQuitRequest();
  Application::QuitOnSignals();
  EXPECT_FALSE(Application::quitRequested());
  ASSERT_EQ(raise(GetParam()), 0);  // the process is still here
  EXPECT_TRUE(Application::quitRequested());
  Application::ClearQuitRequest();
  EXPECT_FALSE(Application::quitRequested());

  // The handler runs once: a second signal takes the default road again.
  struct sigaction now {};
  sigaction(GetParam(), nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(IntAndTerm, QuitSignals, ::testing::Values(SIGINT, SIGTERM));
