#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/LocalAnalyticsSdk.h"

namespace fs = std::filesystem;

namespace {
// A fresh folder that is deleted with its contents at the end of the scope. Declare it before an
// SDK that writes into it, so that the SDK is destroyed, and has flushed, before the folder goes.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "cranetruck-analytics-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer, and the path can be
    // taken only afterwards.
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    path_ = pattern;
  }
  ~TempFolder() { fs::remove_all(path_); }
  fs::path operator/(const char* name) const { return path_ / name; }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Binary mode keeps line endings exact. A missing file reads as an empty string, so it shows up as
// a failed comparison.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr double kNeverOnItsOwn = 1e6;  // the writer only writes when asked
}  // namespace

TEST(AnalyticsLines, AreExactlyTheServiceFormat) {
  struct Case {
    std::string line, expected;
  };
  const Case cases[] = {
      {ProgressionEventLine(ProgressionStatus::Start, "level_001"),
       R"({"event":"progression","status":"start","progression":"level_001"})"},
      {ProgressionEventLine(ProgressionStatus::Complete, "level_042"),
       R"({"event":"progression","status":"complete","progression":"level_042"})"},
      {ProgressionEventLine(ProgressionStatus::Fail, "level_1000"),
       R"({"event":"progression","status":"fail","progression":"level_1000"})"},
      {DesignEventLine("restart:level_3"), R"({"event":"design","id":"restart:level_3"})"},
      {DesignEventLine("a\"b\\c\n"), R"({"event":"design","id":"a\"b\\c\n"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, c.expected);
}

TEST(LocalAnalyticsSdk, QueuesInMemoryAndWritesEverythingOnQuit) {
  TempFolder dir;
  {
    LocalAnalyticsSdk sdk(dir.Path(), kNeverOnItsOwn);
    sdk.Initialize();
    sdk.Initialize();  // harmless
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(sdk.InitializeCount(), 2);
    sdk.ProgressionEvent(ProgressionStatus::Start, "level_001");
    sdk.DesignEvent("restart:level_3");
    sdk.ProgressionEvent(ProgressionStatus::Complete, "level_001");
    EXPECT_EQ(sdk.PendingCount(), 3u);
    EXPECT_FALSE(fs::exists(dir / "analytics.jsonl"));  // a frame never waits for the disk
  }                                                     // the quit path: destruction flushes
  EXPECT_EQ(ReadText(dir / "analytics.jsonl"),
            "{\"event\":\"progression\",\"status\":\"start\",\"progression\":\"level_001\"}\n"
            "{\"event\":\"design\",\"id\":\"restart:level_3\"}\n"
            "{\"event\":\"progression\",\"status\":\"complete\",\"progression\":\"level_001\"}\n");
}

TEST(LocalAnalyticsSdk, FlushWritesAtOnceAndLaterRunsAppend) {
  TempFolder dir;
  {
    LocalAnalyticsSdk sdk(dir.Path(), kNeverOnItsOwn);
    sdk.Initialize();
    sdk.ProgressionEvent(ProgressionStatus::Start, "level_002");
    sdk.Flush();  // pause
    EXPECT_EQ(sdk.PendingCount(), 0u);
    EXPECT_EQ(ReadText(dir / "analytics.jsonl"),
              "{\"event\":\"progression\",\"status\":\"start\",\"progression\":\"level_002\"}\n");
    // The exact text compared at the end would show a blank or repeated line from this call.
    sdk.Flush();  // nothing queued: nothing written
  }
  // A run killed mid-write left half a line: the next run starts a fresh one.
  std::ofstream(dir / "analytics.jsonl", std::ios::app) << "{\"event\":\"prog";
  {
    LocalAnalyticsSdk sdk(dir.Path(), kNeverOnItsOwn);
    sdk.DesignEvent("restart:level_2");  // before Initialize: kept, written on flush
    sdk.Flush();
  }
  // The half line stays in the file, so whoever reads it must cope with a line that is not valid
  // JSON.
  EXPECT_EQ(ReadText(dir / "analytics.jsonl"),
            "{\"event\":\"progression\",\"status\":\"start\",\"progression\":\"level_002\"}\n"
            "{\"event\":\"prog\n"
            "{\"event\":\"design\",\"id\":\"restart:level_2\"}\n");
}

TEST(LocalAnalyticsSdk, WritesOnItsOwnEveryFewSeconds) {
  TempFolder dir;
  LocalAnalyticsSdk sdk(dir.Path(), 0.01);
  sdk.Initialize();
  sdk.DesignEvent("restart:level_9");
  // Waits for the writer thread, with no Flush; bounded so a broken writer fails.
  for (int i = 0; i < 1000 && sdk.PendingCount() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(sdk.PendingCount(), 0u);
  EXPECT_EQ(ReadText(dir / "analytics.jsonl"), "{\"event\":\"design\",\"id\":\"restart:level_9\"}\n");
}

TEST(LocalAnalyticsSdk, AnUnwritableFolderIsReportedOnceAndNothingIsLost) {
  TempFolder dir;
  std::ofstream(dir / "blocked") << "";  // a file where the folder should be
  LogCapture log;
  const fs::path target = dir / "blocked";
  {
    // The parent is a regular file, so the folder cannot be created whatever the user's rights;
    // permission bits would not stop root.
    LocalAnalyticsSdk sdk(target / "data", kNeverOnItsOwn);
    sdk.Initialize();
    sdk.ProgressionEvent(ProgressionStatus::Start, "level_001");
    sdk.Flush();
    sdk.ProgressionEvent(ProgressionStatus::Fail, "level_001");
    sdk.Flush();
    // Both events survive two failed flushes, and the second failure adds no further error.
    EXPECT_EQ(sdk.PendingCount(), 2u);
    ASSERT_EQ(log.CountErrors(), 1);
    EXPECT_NE(log.Errors()[0].find((target / "data" / "analytics.jsonl").string()), std::string::npos);

    // With the obstacle gone, the same SDK creates the folder on its next flush and writes the
    // kept events in their order.
    fs::remove(target);
    sdk.Flush();
    EXPECT_EQ(sdk.PendingCount(), 0u);
  }
  EXPECT_EQ(ReadText(target / "data" / "analytics.jsonl"),
            "{\"event\":\"progression\",\"status\":\"start\",\"progression\":\"level_001\"}\n"
            "{\"event\":\"progression\",\"status\":\"fail\",\"progression\":\"level_001\"}\n");
  EXPECT_EQ(log.CountErrors(), 1);
}

TEST(AnalyticsSdk, InstalledSdkReceivesTheCallsAndIsFlushedWhenReplaced) {
  // Install takes ownership and returns a reference of the concrete type, which lets the test read
  // the recorded fields. They are checked before the next Install replaces this SDK.
  auto& recording = AnalyticsSdk::Install(std::make_unique<RecordingAnalyticsSdk>());
  AnalyticsSdk::Get().Initialize();
  AnalyticsSdk::Get().DesignEvent("restart:level_1");
  EXPECT_EQ(recording.initializeCount, 1);
  EXPECT_EQ(recording.lines, std::vector<std::string>{R"({"event":"design","id":"restart:level_1"})"});

  TempFolder dir;
  auto& local = AnalyticsSdk::Install(std::make_unique<LocalAnalyticsSdk>(dir.Path(), kNeverOnItsOwn));
  local.DesignEvent("restart:level_4");
  // The event was neither flushed nor preceded by Initialize, so the shutdown has to write it. It
  // also empties the shared slot before the folder is deleted.
  AnalyticsSdk::Shutdown();  // quit
  EXPECT_FALSE(AnalyticsSdk::IsCreated());
  EXPECT_EQ(ReadText(dir / "analytics.jsonl"), "{\"event\":\"design\",\"id\":\"restart:level_4\"}\n");
}

// A run may be killed at any moment: each event reaches the file, flushed to
// disk, as it happens, with no Flush and no waiting for a batch.
TEST(LocalAnalyticsSdk, EachEventIsOnDiskSoonAfterItIsSentWithoutAFlush) {
  TempFolder dir;
  LocalAnalyticsSdk sdk(dir.Path());
  sdk.Initialize();
  const std::string first = ProgressionEventLine(ProgressionStatus::Start, "level_004");
  const std::string second = DesignEventLine("restart:level_4");
  auto waitWritten = [&] {
    // Bounded so a writer that waits for a batch fails (the old batch waited 3 s).
    for (int i = 0; i < 500 && sdk.PendingCount() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  sdk.ProgressionEvent(ProgressionStatus::Start, "level_004");
  waitWritten();
  EXPECT_EQ(ReadText(dir / "analytics.jsonl"), first + "\n");
  sdk.DesignEvent("restart:level_4");
  waitWritten();
  EXPECT_EQ(ReadText(dir / "analytics.jsonl"), first + "\n" + second + "\n");
}

// analytics.jsonl must be a regular file (or a link to one). A FIFO, a
// folder, a device is refused with one line and never written to: nothing
// blocks (a flush and the end return at once), nothing vanishes without a
// word (the end says how many events were lost), and what is there is left
// as it is.
struct NotAFileCase {
  const char* name;
  void (*make)(const fs::path& file, const fs::path& elsewhere);
  const char* says;
};
void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }

class NotARegularFile : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(NotARegularFile, IsRefusedWithOneLineAndTheLossIsSaidAtTheEnd) {
  TempFolder dir, elsewhere;
  const fs::path file = dir / "analytics.jsonl";
  GetParam().make(file, elsewhere.Path());
  const auto type = fs::symlink_status(file).type();
  LogCapture log;
  alarm(20);  // a writer that blocks ends the test here instead of hanging it
  {
    LocalAnalyticsSdk sdk(dir.Path(), kNeverOnItsOwn);
    sdk.Initialize();
    sdk.ProgressionEvent(ProgressionStatus::Start, "level_001");
    sdk.Flush();
    ASSERT_EQ(log.CountErrors(), 1);
    const std::string line = log.Errors()[0];
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().says), std::string::npos) << line;
    EXPECT_NE(line.find("; 1 event kept for the next try"), std::string::npos) << line;
    sdk.DesignEvent("restart:level_1");
    sdk.Flush();
    EXPECT_EQ(log.CountErrors(), 1);  // said once
    EXPECT_EQ(sdk.PendingCount(), 2u);
  }
  alarm(0);
  ASSERT_EQ(log.CountErrors(), 2);
  const std::string end = log.Errors()[1];
  EXPECT_NE(end.find("Analytics at the end of the run: 2 events lost, not written to " + file.string()),
            std::string::npos)
      << end;
  EXPECT_NE(end.find(GetParam().says), std::string::npos) << end;
  EXPECT_EQ(fs::symlink_status(file).type(), type);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotARegularFile,
    ::testing::Values(NotAFileCase{"Fifo",
                                   [](const fs::path& f, const fs::path&) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); },
                                   "it is a FIFO, not a regular file"},
                      NotAFileCase{"LinkToAFifo",
                                   [](const fs::path& f, const fs::path& e) {
                                     ASSERT_EQ(mkfifo((e / "pipe").c_str(), 0644), 0);
                                     fs::create_symlink(e / "pipe", f);
                                   },
                                   "it is a FIFO, not a regular file"},
                      NotAFileCase{"Folder", [](const fs::path& f, const fs::path&) { fs::create_directory(f); },
                                   "it is a folder, not a regular file"},
                      NotAFileCase{"LinkToADevice",
                                   [](const fs::path& f, const fs::path&) { fs::create_symlink("/dev/null", f); },
                                   "it is a device, not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// A link to a regular file is written through, as the store's is.
TEST(LocalAnalyticsSdk, ALinkToARegularFileIsWrittenThrough) {
  TempFolder dir, elsewhere;
  fs::create_symlink(elsewhere / "events.jsonl", dir / "analytics.jsonl");
  LogCapture log;
  {
    LocalAnalyticsSdk sdk(dir.Path(), kNeverOnItsOwn);
    sdk.Initialize();
    sdk.DesignEvent("restart:level_5");
  }
  EXPECT_EQ(log.CountErrors(), 0);
  EXPECT_TRUE(fs::is_symlink(dir / "analytics.jsonl"));
  EXPECT_EQ(ReadText(elsewhere / "events.jsonl"), "{\"event\":\"design\",\"id\":\"restart:level_5\"}\n");
}

// While the file cannot be written, at most kMaxQueued events wait; the
// oldest beyond are dropped and counted, and the end says how many in all.
TEST(LocalAnalyticsSdk, EventsBeyondTheQueuesLimitAreDroppedAndCounted) {
  TempFolder dir;
  std::ofstream(dir / "blocked") << "";
  LogCapture log;
  {
    LocalAnalyticsSdk sdk(dir / "blocked", kNeverOnItsOwn);
    sdk.Initialize();
    for (size_t i = 0; i < LocalAnalyticsSdk::kMaxQueued + 5; ++i)
      sdk.DesignEvent("restart:level_" + std::to_string(i));
    sdk.Flush();
    EXPECT_EQ(sdk.PendingCount(), LocalAnalyticsSdk::kMaxQueued);
    EXPECT_EQ(sdk.DroppedCount(), 5u);
    ASSERT_EQ(log.CountErrors(), 1);
#ifdef __EMSCRIPTEN__
    // A page writes event by event: its first failed write held one event.
    const size_t keptAtFirstFailure = 1;
#else
    const size_t keptAtFirstFailure = LocalAnalyticsSdk::kMaxQueued;
#endif
    EXPECT_NE(log.Errors()[0].find(LocalAnalyticsSdk::Events(keptAtFirstFailure) + " kept for the next try"),
              std::string::npos)
        << log.Errors()[0];
  }
  ASSERT_EQ(log.CountErrors(), 2);
  EXPECT_NE(log.Errors()[1].find(LocalAnalyticsSdk::Events(LocalAnalyticsSdk::kMaxQueued + 5) + " lost"),
            std::string::npos)
      << log.Errors()[1];
}

TEST(LocalAnalyticsSdk, CountsAreWordedForOneAndForMany) {
  EXPECT_EQ(LocalAnalyticsSdk::Events(0), "0 events");
  EXPECT_EQ(LocalAnalyticsSdk::Events(1), "1 event");
  EXPECT_EQ(LocalAnalyticsSdk::Events(2), "2 events");
}

// An event's line as appended to a kept buffer is the line nlohmann::json
// writes, whatever the name holds.
TEST(AnalyticsLines, AppendedLinesAreTheJsonLines) {
  const std::string names[] = {"level_001",
                               "restart:level_3",
                               "",
                               "say \"hi\"",
                               "a\\b",
                               "über",
                               std::string("\x01\x7f", 2),
                               std::string("\xff ok", 4)};
  for (const std::string& name : names) {
    for (ProgressionStatus status : {ProgressionStatus::Start, ProgressionStatus::Complete, ProgressionStatus::Fail}) {
      std::string line = "kept ";
      AppendProgressionEventLine(line, status, name);
      EXPECT_EQ(line, "kept " + ProgressionEventLine(status, name)) << name;
    }
    std::string line;
    AppendDesignEventLine(line, name);
    EXPECT_EQ(line, DesignEventLine(name)) << name;
  }
}
