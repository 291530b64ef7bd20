// A child process saves in a loop and is killed with SIGKILL at random
// moments. After every kill the file must parse and hold a value that was
// saved: the last one the child reported as saved, or the one it was saving.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "platform/storage/PreferencesStore.h"
#include "tests/platform/storage/TempFolder.h"

namespace {
[[noreturn]] void SaveForever(const std::filesystem::path& file, int reportFd) {
  PreferencesStore store(file);
  store.Load();
  int counter = store.GetInt("counter", 0);
  for (;;) {
    ++counter;
    store.SetInt("counter", counter);
    // A paired value and some bulk, so a torn or mixed file would show.
    store.SetString("stamp", "saved-" + std::to_string(counter));
    store.SetString("padding", std::string(static_cast<size_t>(2000 + counter % 3000), 'x'));
    if (!store.Save()) _exit(3);
    if (write(reportFd, &counter, sizeof counter) != sizeof counter) _exit(4);
  }
}

// Reads every counter the child reported; returns the last one (or `last`).
int DrainReports(int fd, int last) {
  int value;
  for (;;) {
    ssize_t n = read(fd, &value, sizeof value);
    if (n == sizeof value) {
      last = value;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return last;
    }
  }
}
}  // namespace

TEST(PreferencesCrashSafety, KilledWhileSavingLeavesASavedStore) {
  TempFolder dir;
  const auto file = dir / "prefs.json";
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delayMicros(0, 15000);

  int lastReported = 0;  // the file starts absent: counter 0
  const int rounds = 200;
  for (int round = 0; round < rounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      SaveForever(file, fds[1]);
    }
    close(fds[1]);
    // Kill only once the child has saved at least once, so the test still
    // proves progress on a slow or busy disk; the first report is kept.
    int first = lastReported;
    while (read(fds[0], &first, sizeof first) < 0 && errno == EINTR) {
    }
    usleep(static_cast<useconds_t>(delayMicros(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;
    const int reported = DrainReports(fds[0], first);
    close(fds[0]);

    if (!std::filesystem::exists(file)) {
      ASSERT_EQ(reported, 0) << "round " << round << ": the store vanished";
      continue;
    }
    const std::string text = ReadText(file);
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "round " << round << ": torn file\n" << text.substr(0, 200);
    const int counter = doc.at("counter").get<int>();
    ASSERT_TRUE(counter == reported || counter == reported + 1)
        << "round " << round << ": file holds " << counter << ", last saved " << reported;
    ASSERT_EQ(doc.at("stamp").get<std::string>(), "saved-" + std::to_string(counter));
    ASSERT_EQ(doc.at("padding").get<std::string>().size(), static_cast<size_t>(2000 + counter % 3000));
    lastReported = counter;  // the next child carries on from the file
  }
  EXPECT_GE(lastReported, rounds);  // every child saved at least once
}
