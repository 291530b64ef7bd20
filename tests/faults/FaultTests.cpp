// The store's and the analytics writer's files when the system says no, or
// never answers, at each step of a write: nothing a player saved is lost or
// torn, nothing is left half-written under a name that looks whole, every
// failure is one line naming the file, and the game never waits long.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "FaultInjection.h"
#include "platform/core/Log.h"
#include "platform/services/LocalAnalyticsSdk.h"
#include "platform/storage/PreferencesStore.h"
#include "tests/platform/storage/TempFolder.h"

namespace fs = std::filesystem;

namespace {
struct FaultCase {
  const char* name;
  Fault fault;
  // Calls it makes fail: a short write fails once more, on the rest.
  int Hits() const { return fault.partial > 0 ? 2 : 1; }
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class Disarmed : public ::testing::Test {
 protected:
  void TearDown() override { Faults::Clear(); }
};

const char* const kGood = "{\n  \"currentCoins\": 40,\n  \"currentLevel\": 3\n}\n";

// --- The store's save ---------------------------------------------------------

class SaveFault : public Disarmed, public ::testing::WithParamInterface<FaultCase> {};
}  // namespace

// Any step of a save that fails leaves the store on disk as it was, no
// temporary file behind, one line naming the file and the failure; the
// values stay in memory and the next save, once the disk is back, writes them.
TEST_P(SaveFault, LeavesTheStoreAsItWasAndTheNextSaveWritesIt) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  WriteText(file, kGood);
  LogCapture log;
  PreferencesStore store(file);
  store.Load();
  store.SetInt("currentLevel", 4);

  Faults::Arm(GetParam().fault);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(Faults::Hits(), GetParam().Hits());
  Faults::Clear();
  EXPECT_EQ(ReadText(file), kGood);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "prefs.json.tmp")));
  ASSERT_EQ(log.CountErrors(), 1);
  const std::string line = log.Errors()[0];
  EXPECT_NE(line.find("Could not save preferences to " + file.string()), std::string::npos) << line;
  EXPECT_NE(line.find(std::strerror(GetParam().fault.error)), std::string::npos) << line;
  EXPECT_EQ(store.GetInt("currentLevel", 1), 4);

  EXPECT_TRUE(store.Save());
  EXPECT_EQ(nlohmann::json::parse(ReadText(file)).value("currentLevel", 0), 4);
  EXPECT_EQ(log.CountErrors(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFault,
    ::testing::Values(FaultCase{"StaleFileCannotBeRemoved", {Call::Unlink, "prefs.json.tmp", EACCES}},
                      FaultCase{"CreatingTheTemporaryFile", {Call::Open, "prefs.json.tmp", ENOSPC}},
                      FaultCase{"Writing", {Call::Write, "prefs.json.tmp", ENOSPC}},
                      FaultCase{"WritingHalfThenNoSpace", {Call::Write, "prefs.json.tmp", ENOSPC, 0, 1, false, 9}},
                      FaultCase{"Fsync", {Call::Fsync, "prefs.json.tmp", EIO}},
                      FaultCase{"Close", {Call::Close, "prefs.json.tmp", EIO}},
                      FaultCase{"Rename", {Call::Rename, "prefs.json.tmp", EXDEV}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The copy of a damaged store kept aside -----------------------------------

namespace {
class CopyFault : public Disarmed, public ::testing::WithParamInterface<FaultCase> {};
const char* const kWrongTyped = "{\"currentLevel\": 7, \"Vibration\": true}";
}  // namespace

// A copy that cannot be made whole leaves no .corrupt file (nor its
// temporary one), and then the damaged store is not written over: the game
// plays on in memory.
TEST_P(CopyFault, LeavesNoCopyAndTheStoreIsNotWrittenOver) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  WriteText(file, kWrongTyped);
  LogCapture log;
  Faults::Arm(GetParam().fault);
  PreferencesStore store(file);
  store.Load();
  EXPECT_EQ(Faults::Hits(), GetParam().Hits());
  Faults::Clear();
  for (const char* name : {"prefs.json.corrupt", "prefs.json.corrupt.tmp", "prefs.json.corrupt.1"})
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / name))) << name;
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_NE(log.Errors()[0].find("could not be copied aside"), std::string::npos) << log.Errors()[0];
  EXPECT_EQ(store.GetInt("currentLevel", 1), 7);
  EXPECT_TRUE(store.InMemoryOnly());
  store.SetInt("currentLevel", 8);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(ReadText(file), kWrongTyped);
}

INSTANTIATE_TEST_SUITE_P(Steps, CopyFault,
                         ::testing::Values(FaultCase{"CreatingTheTemporaryCopy",
                                                     {Call::Open, "prefs.json.corrupt.tmp", EMFILE}},
                                           FaultCase{"Writing", {Call::Write, "prefs.json.corrupt.tmp", ENOSPC}},
                                           FaultCase{"WritingHalfThenNoSpace",
                                                     {Call::Write, "prefs.json.corrupt.tmp", ENOSPC, 0, 1, false, 5}},
                                           FaultCase{"Fsync", {Call::Fsync, "prefs.json.corrupt.tmp", EIO}},
                                           FaultCase{"Close", {Call::Close, "prefs.json.corrupt.tmp", EIO}},
                                           FaultCase{"Rename", {Call::Rename, "prefs.json.corrupt.tmp", EIO}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Killed while it writes the copy (half of it on disk): no .corrupt file
// that looks like the real copy; the next run removes the half-written one
// and keeps a whole copy.
TEST_F(Disarmed, AKillWhileACopyIsWrittenLeavesNoCopyThatLooksWhole) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  WriteText(file, kWrongTyped);
  pid_t pid = fork();
  if (pid == 0) {
    Faults::Arm(Fault{Call::Write, "prefs.json.corrupt.tmp", 0, 0, 1, false, 10, /*killProcess=*/true});
    LogCapture quiet;
    PreferencesStore store(file);
    store.Load();
    _exit(0);  // not reached: the write above ends the process
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 9) << "the kill came at the copy's write";
  EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt"));
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt.tmp"), std::string(kWrongTyped).substr(0, 10));
  EXPECT_EQ(ReadText(file), kWrongTyped);

  LogCapture log;
  PreferencesStore store(file);
  store.Load();
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), kWrongTyped);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt.tmp"));
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(nlohmann::json::parse(ReadText(file)).value("currentLevel", 0), 7);
}

// Killed half-way through a save: the store is the old one, whole.
TEST_F(Disarmed, AKillHalfWayThroughASaveLeavesTheOldStoreWhole) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  WriteText(file, kGood);
  pid_t pid = fork();
  if (pid == 0) {
    Faults::Arm(Fault{Call::Write, "prefs.json.tmp", 0, 0, 1, false, 12, /*killProcess=*/true});
    PreferencesStore store(file);
    store.Load();
    store.SetInt("currentLevel", 9);
    store.Save();
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 9);
  EXPECT_EQ(ReadText(file), kGood);
  LogCapture log;
  PreferencesStore store(file);
  store.Load();
  EXPECT_EQ(log.CountErrors(), 0);
  EXPECT_EQ(store.GetInt("currentLevel", 1), 3);
  store.SetInt("currentLevel", 10);
  EXPECT_TRUE(store.Save());  // the half-written temporary file is replaced
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
  EXPECT_EQ(nlohmann::json::parse(ReadText(file)).value("currentLevel", 0), 10);
}

// --- The analytics writer -------------------------------------------------------

namespace {
constexpr double kNeverOnItsOwn = 1e6;
const std::string kStart = ProgressionEventLine(ProgressionStatus::Start, "level_001");
const std::string kRestart = DesignEventLine("restart:level_1");

class AnalyticsWriteFault : public Disarmed, public ::testing::WithParamInterface<FaultCase> {};
}  // namespace

// A failed open or write keeps the events (one line, "1 event kept"), and
// once the disk is back they are written once each, none twice.
TEST_P(AnalyticsWriteFault, KeepsTheEventsAndWritesEachOnceWhenTheDiskIsBack) {
  TempFolder dir;
  const fs::path file = dir / "analytics.jsonl";
  LogCapture log;
  {
    LocalAnalyticsSdk sdk(dir.Path(), kNeverOnItsOwn);
    sdk.Initialize();
    sdk.ProgressionEvent(ProgressionStatus::Start, "level_001");
    Faults::Arm(GetParam().fault);
    sdk.Flush();
    EXPECT_EQ(Faults::Hits(), GetParam().Hits());
    Faults::Clear();
    ASSERT_EQ(log.CountErrors(), 1);
    EXPECT_NE(log.Errors()[0].find("Could not write analytics events to " + file.string()), std::string::npos)
        << log.Errors()[0];
    EXPECT_NE(log.Errors()[0].find("; 1 event kept for the next try"), std::string::npos) << log.Errors()[0];
    sdk.DesignEvent("restart:level_1");
    sdk.Flush();
    EXPECT_EQ(sdk.PendingCount(), 0u);
  }
  // A line cut short by the failed write stays on its own line.
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> out;
    std::istringstream in(ReadText(file));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], kStart);
  EXPECT_EQ(lines.back(), kRestart);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kStart), 1);
  EXPECT_EQ(log.CountErrors(), 1);  // nothing lost at the end
}

INSTANTIATE_TEST_SUITE_P(Steps, AnalyticsWriteFault,
                         ::testing::Values(FaultCase{"Open", {Call::Open, "analytics.jsonl", EMFILE}},
                                           FaultCase{"Write", {Call::Write, "analytics.jsonl", ENOSPC}},
                                           FaultCase{"WritePartOfALine",
                                                     {Call::Write, "analytics.jsonl", ENOSPC, 0, 1, false, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
class AnalyticsSyncFault : public Disarmed, public ::testing::WithParamInterface<FaultCase> {};
}  // namespace

// Written, but fdatasync or close failed: the disk has not confirmed the
// events. Said at once (once), never written twice, and said again at the end.
TEST_P(AnalyticsSyncFault, IsSaidAndTheEndCountsTheEventsAsUnconfirmed) {
  TempFolder dir;
  const fs::path file = dir / "analytics.jsonl";
  LogCapture log;
  {
    LocalAnalyticsSdk sdk(dir.Path(), kNeverOnItsOwn);
    sdk.Initialize();
    Faults::Arm(GetParam().fault);
    sdk.ProgressionEvent(ProgressionStatus::Start, "level_001");
    sdk.Flush();
    sdk.DesignEvent("restart:level_1");
    sdk.Flush();  // a second failure is not said again
    EXPECT_EQ(Faults::Hits(), 2);
    Faults::Clear();
    EXPECT_EQ(sdk.PendingCount(), 0u);
    EXPECT_EQ(sdk.UnconfirmedCount(), 2u);
    ASSERT_EQ(log.CountErrors(), 1);
    const std::string line = log.Errors()[0];
    EXPECT_NE(line.find("Analytics events written to " + file.string() + " were not confirmed on disk"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(GetParam().name), std::string::npos) << line;
    EXPECT_NE(line.find("1 event may be lost"), std::string::npos) << line;
  }
  EXPECT_EQ(ReadText(file), kStart + "\n" + kRestart + "\n");
  ASSERT_EQ(log.CountErrors(), 2);
  EXPECT_NE(log.Errors()[1].find("Analytics at the end of the run: 2 events written to " + file.string() +
                                 " but not confirmed on disk"),
            std::string::npos)
      << log.Errors()[1];
}

INSTANTIATE_TEST_SUITE_P(Steps, AnalyticsSyncFault,
                         ::testing::Values(FaultCase{"fdatasync", {Call::Fdatasync, "analytics.jsonl", EIO, 0, 2}},
                                           FaultCase{"close", {Call::Close, "analytics.jsonl", EIO, 0, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that never answers (a write that hangs): the flush at quit waits
// its limit and the game goes on; the end does not wait again, and says the
// events are lost.
TEST_F(Disarmed, AWriteThatHangsHoldsTheQuitNoLongerThanTheFlushLimit) {
  TempFolder dir;
  LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  {
    LocalAnalyticsSdk sdk(dir.Path(), kNeverOnItsOwn, /*flushLimitSeconds=*/0.3);
    sdk.Initialize();
    Faults::Arm(Fault{Call::Write, "analytics.jsonl", 0, 0, -1, /*hang=*/true});
    sdk.ProgressionEvent(ProgressionStatus::Start, "level_001");
    sdk.Flush();  // pause
    sdk.Flush();  // quit: the same write still hangs
    EXPECT_EQ(sdk.PendingCount(), 1u);
  }  // the end
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 1.5);
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_NE(log.Errors()[0].find("Analytics at the end of the run: 1 event lost, not written to " +
                                 (dir / "analytics.jsonl").string() + " (the disk did not answer in time)"),
            std::string::npos)
      << log.Errors()[0];
  Faults::ReleaseHangs();  // the writer left behind ends on its own
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}
