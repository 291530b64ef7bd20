#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/PreferencesModule.h"
#include "platform/storage/PreferencesStore.h"
#include "tests/platform/storage/TempFolder.h"

namespace fs = std::filesystem;

TEST(PreferencesStore, ValuesSurviveARestart) {
  TempFolder dir;
  {
    PreferencesStore store(dir / "prefs.json");
    store.Load();
    store.SetInt("currentLevel", 7);
    store.SetInt("currentCoins", -3);
    store.SetString("com.example.crane_version_0987654321", "1.0.0 \"beta\" ü");
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.IsDirty());
  }
  PreferencesStore reopened(dir / "prefs.json");
  reopened.Load();
  EXPECT_EQ(reopened.GetInt("currentLevel", 1), 7);
  EXPECT_EQ(reopened.GetInt("currentCoins"), -3);
  EXPECT_EQ(reopened.GetString("com.example.crane_version_0987654321"), "1.0.0 \"beta\" ü");
  EXPECT_EQ(reopened.Count(), 3u);

  // One JSON object of key -> integer or string, and no temporary file left.
  auto doc = nlohmann::json::parse(ReadText(dir / "prefs.json"));
  EXPECT_EQ(doc,
            nlohmann::json::parse(
                R"({"currentLevel":7,"currentCoins":-3,"com.example.crane_version_0987654321":"1.0.0 \"beta\" ü"})"));
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

TEST(PreferencesStore, MissingKeysGiveTheirDefaultsQuietly) {
  TempFolder dir;
  LogCapture log;
  PreferencesStore store(dir / "prefs.json");
  store.Load();
  EXPECT_EQ(store.GetInt("currentLevel", 1), 1);
  EXPECT_EQ(store.GetInt("currentCoins"), 0);
  EXPECT_EQ(store.GetInt("Vibration", 1), 1);
  EXPECT_EQ(store.GetString("version"), "");
  EXPECT_EQ(store.GetString("version", "none"), "none");
  EXPECT_FALSE(store.HasKey("currentLevel"));
  EXPECT_TRUE(store.Save());  // nothing to write: no file appears
  EXPECT_FALSE(fs::exists(dir / "prefs.json"));
  EXPECT_TRUE(log.Lines().empty());
}

TEST(PreferencesStore, HasKeyDeleteKeyAndDeleteAll) {
  TempFolder dir;
  PreferencesStore store(dir / "prefs.json");
  store.SetInt("a", 1);
  store.SetString("b", "x");
  EXPECT_TRUE(store.HasKey("a"));
  store.DeleteKey("a");
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_TRUE(store.HasKey("b"));
  store.Save();
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_TRUE(store.Save());

  PreferencesStore reopened(dir / "prefs.json");
  reopened.Load();
  EXPECT_EQ(reopened.Count(), 0u);
  EXPECT_EQ(nlohmann::json::parse(ReadText(dir / "prefs.json")), nlohmann::json::object());
}

TEST(PreferencesStore, SettingAKeyToTheOtherTypeReplacesIt) {
  TempFolder dir;
  PreferencesStore store(dir / "prefs.json");
  store.SetString("k", "text");
  store.SetInt("k", 4);
  EXPECT_EQ(store.GetInt("k"), 4);
  store.SetString("k", "again");
  EXPECT_EQ(store.GetString("k"), "again");
}

struct CorruptCase {
  const char* name;
  const char* contents;
  const char* reason;  // fragment of the error line
};
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

// A store file written with the given text and loaded, its lines captured:
// the set-up the damaged-file cases share.
class LoadedFile {
 protected:
  void Load(const std::string& contents) {
    WriteText(file, contents);
    store.Load();
  }
  // The one error line of the load names the file, the fault and the copy
  // kept aside.
  void ExpectOneLineNaming(const std::string& fault) {
    ASSERT_EQ(log.CountErrors(), 1);
    const std::string line = log.Errors()[0];
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(fault), std::string::npos) << line;
    EXPECT_NE(line.find("prefs.json.corrupt"), std::string::npos) << line;
  }

  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  LogCapture log;
  PreferencesStore store{file};
};

class CorruptFile : public ::testing::TestWithParam<CorruptCase>, protected LoadedFile {};

TEST_P(CorruptFile, IsReportedOnceKeptAsideAndDefaultsAreUsed) {
  const CorruptCase& c = GetParam();
  Load(c.contents);
  ASSERT_NO_FATAL_FAILURE(ExpectOneLineNaming(c.reason));

  EXPECT_EQ(store.GetInt("currentLevel", 1), 1);
  EXPECT_EQ(store.GetInt("currentCoins"), 0);
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), c.contents);

  // The game goes on and saves normally; the next run is clean.
  store.SetInt("currentLevel", 2);
  EXPECT_TRUE(store.Save());
  PreferencesStore next(file);
  next.Load();
  EXPECT_EQ(next.GetInt("currentLevel", 1), 2);
  EXPECT_EQ(log.CountErrors(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptFile,
    ::testing::Values(CorruptCase{"Truncated", R"({"currentLevel": 3, "curr)", "is not valid JSON"},
                      CorruptCase{"Empty", "", "is not valid JSON"},
                      CorruptCase{"Garbage", "\x01\x02 not json", "is not valid JSON"},
                      CorruptCase{"Array", "[1, 2, 3]", "not an object"}, CorruptCase{"Number", "42", "not an object"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferencesStore, AFileLargerThanAnyStoreIsMovedAsideWhole) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  const std::string huge =
      "{\"currentLevel\": 3, \"pad\": \"" + std::string(PreferencesStore::kMaxFileSize, 'x') + "\"}";
  WriteText(file, huge);
  LogCapture log;
  PreferencesStore store(file);
  store.Load();
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_NE(log.Errors()[0].find("larger than"), std::string::npos) << log.Errors()[0];
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), huge);
}

// One key of a type the store does not hold costs that key alone: the others
// are kept, the file as loaded is copied aside, and the next save drops it.
struct BadKeyCase {
  const char* name;
  const char* contents;
  const char* badKey;
  const char* reason;  // fragment of the error line
};
void PrintTo(const BadKeyCase& c, std::ostream* os) { *os << c.name; }

class KeyOfAnotherType : public ::testing::TestWithParam<BadKeyCase>, protected LoadedFile {};

TEST_P(KeyOfAnotherType, IsSetAsideAloneAndEveryOtherKeyIsKept) {
  const BadKeyCase& c = GetParam();
  Load(c.contents);
  ASSERT_NO_FATAL_FAILURE(ExpectOneLineNaming(c.reason));
  EXPECT_NE(log.Errors()[0].find("\"" + std::string(c.badKey) + "\""), std::string::npos) << log.Errors()[0];

  EXPECT_EQ(store.GetInt("currentLevel", 1), 7);  // the player's level survives
  EXPECT_EQ(store.GetString("name"), "ann");
  EXPECT_FALSE(store.HasKey(c.badKey));
  EXPECT_EQ(store.GetInt(c.badKey, 1), 1);
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), c.contents);
  EXPECT_EQ(ReadText(file), c.contents);  // untouched until the game saves

  EXPECT_TRUE(store.Save());
  PreferencesStore next(file);
  next.Load();
  EXPECT_EQ(next.GetInt("currentLevel", 1), 7);
  EXPECT_EQ(next.Count(), 2u);
  EXPECT_EQ(log.CountErrors(), 1);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt.1"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyOfAnotherType,
    ::testing::Values(
        BadKeyCase{"Bool", R"({"currentLevel": 7, "Vibration": true, "name": "ann"})", "Vibration", "a boolean"},
        BadKeyCase{"Fraction", R"({"currentLevel": 7, "currentCoins": 2.5, "name": "ann"})", "currentCoins",
                   "a fractional number"},
        BadKeyCase{"Null", R"({"currentLevel": 7, "currentCoins": null, "name": "ann"})", "currentCoins", "null"},
        BadKeyCase{"Nested", R"({"currentLevel": 7, "Vibration": {"n": 1}, "name": "ann"})", "Vibration", "an object"},
        BadKeyCase{"TooBig", R"({"currentLevel": 7, "currentCoins": 99999999999, "name": "ann"})", "currentCoins",
                   "an integer out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

// Something that is there but is not a store we can read is left exactly as
// it is: one line, and the game plays on in memory.
struct UnreadableCase {
  const char* name;
  void (*make)(const fs::path& file);
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableStore : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableStore, IsNeverMovedNorWrittenOverAndTheGamePlaysOnInMemory) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  GetParam().make(file);
  const auto type = fs::symlink_status(file).type();

  LogCapture log;
  PreferencesStore store(file);
  store.Load();  // returns at once: a FIFO without a writer never blocks it
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_NE(log.Errors()[0].find("cannot be read"), std::string::npos) << log.Errors()[0];
  EXPECT_NE(log.Errors()[0].find("kept in memory only"), std::string::npos) << log.Errors()[0];
  EXPECT_TRUE(store.InMemoryOnly());

  store.SetInt("currentLevel", 4);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.GetInt("currentLevel", 1), 4);
  EXPECT_EQ(log.CountErrors(), 1);
  EXPECT_EQ(fs::symlink_status(file).type(), type);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt"));
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableStore,
    ::testing::Values(UnreadableCase{"Folder", [](const fs::path& f) { fs::create_directory(f); }},
                      UnreadableCase{"Fifo", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }},
                      UnreadableCase{"LinkToADevice", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
                      UnreadableCase{"LinkLoop", [](const fs::path& f) { fs::create_symlink(f, f); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferencesStore, AFileWithoutReadPermissionIsLeftAsItIs) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  WriteText(file, R"({"currentLevel": 9})");
  fs::permissions(file, fs::perms::none);
  LogCapture log;
  PreferencesStore store(file);
  store.Load();
  EXPECT_TRUE(store.InMemoryOnly());
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_NE(log.Errors()[0].find("Permission denied"), std::string::npos) << log.Errors()[0];
  store.SetInt("currentLevel", 2);
  EXPECT_FALSE(store.Save());
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadText(file), R"({"currentLevel": 9})");
}

TEST(PreferencesStore, CorruptCopiesNeverReplaceOneAnother) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  // Every name up to .corrupt.1000 taken, one of them by a folder.
  WriteText(dir / "prefs.json.corrupt", "old");
  for (int n = 1; n <= 1000; ++n) WriteText(dir / ("prefs.json.corrupt." + std::to_string(n)), "old");
  fs::remove(dir / "prefs.json.corrupt.500");
  fs::create_directory(dir / "prefs.json.corrupt.500");
  LogCapture log;
  for (int i = 0; i < 2; ++i) {
    WriteText(file, "broken " + std::to_string(i));
    PreferencesStore store(file);
    store.Load();
  }
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt.1001"), "broken 0");
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt.1002"), "broken 1");
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt.999"), "old");
  EXPECT_TRUE(fs::is_directory(dir / "prefs.json.corrupt.500"));
  EXPECT_EQ(log.CountErrors(), 2);
}

TEST(PreferencesStore, AStoreThatIsALinkKeepsItsLinkAndSavesWhereItPoints) {
  TempFolder dir;
  fs::create_directory(dir / "synced");
  const fs::path target = dir / "synced" / "store.json";
  const fs::path file = dir / "prefs.json";
  fs::create_symlink("synced/store.json", file);  // relative, dangling at first

  PreferencesStore store(file);
  store.Load();
  EXPECT_EQ(store.TargetPath(), target);
  store.SetInt("currentLevel", 3);
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(nlohmann::json::parse(ReadText(target)).value("currentLevel", 0), 3);

  store.SetInt("currentLevel", 4);
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_FALSE(fs::exists(dir / "synced" / "store.json.tmp"));
  PreferencesStore reopened(file);
  reopened.Load();
  EXPECT_EQ(reopened.GetInt("currentLevel", 1), 4);

  // A broken target is moved aside next to itself; the link stays.
  WriteText(target, "broken");
  LogCapture log;
  PreferencesStore broken(file);
  broken.Load();
  EXPECT_EQ(ReadText(dir / "synced" / "store.json.corrupt"), "broken");
  EXPECT_TRUE(fs::is_symlink(file));
  broken.SetInt("currentLevel", 1);
  ASSERT_TRUE(broken.Save());
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_TRUE(fs::is_regular_file(target));
}

TEST(PreferencesStore, EachCorruptFileIsKeptUnderItsOwnName) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    WriteText(file, "broken " + std::to_string(i));
    PreferencesStore store(file);
    store.Load();
  }
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), "broken 0");
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt.1"), "broken 1");
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt.2"), "broken 2");
  ASSERT_EQ(log.CountErrors(), 3);
  EXPECT_NE(log.Errors()[2].find("prefs.json.corrupt.2"), std::string::npos);
}

TEST(PreferencesStore, ReadingAValueAsTheWrongTypeIsReportedOnceAndKeepsACopy) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  const std::string original = R"({"currentLevel": "five", "currentCoins": 12})";
  WriteText(file, original);
  LogCapture log;
  PreferencesStore store(file);
  store.Load();
  EXPECT_EQ(log.CountErrors(), 0);

  EXPECT_EQ(store.GetInt("currentLevel", 1), 1);
  EXPECT_EQ(store.GetInt("currentLevel", 1), 1);
  EXPECT_EQ(store.GetString("currentCoins", "none"), "none");
  EXPECT_EQ(store.GetInt("currentCoins"), 12);

  ASSERT_EQ(log.CountErrors(), 2);  // one per key
  const std::string line = log.Errors()[0];
  EXPECT_NE(line.find(file.string()), std::string::npos) << line;
  EXPECT_NE(line.find("\"currentLevel\""), std::string::npos) << line;
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), original);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt.1"));  // one copy per load
}

TEST(PreferencesStore, AnUnwritableFolderIsReportedOnceAndTheGameGoesOn) {
  TempFolder dir;
  // A regular file where the folder should be: cannot be written even as root.
  WriteText(dir / "blocked", "");
  const fs::path file = dir / "blocked" / "data" / "prefs.json";

  LogCapture log;
  PreferencesStore store(file);
  store.Load();
  store.SetInt("currentLevel", 4);
  EXPECT_FALSE(store.Save());
  store.SetInt("currentLevel", 5);
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(store.Save());
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_NE(log.Errors()[0].find(file.string()), std::string::npos) << log.Errors()[0];
  EXPECT_EQ(store.GetInt("currentLevel", 1), 5);  // still in memory

  // Once the folder can be written the kept values reach the disk.
  fs::remove(dir / "blocked");
  EXPECT_TRUE(store.Save());
  PreferencesStore reopened(file);
  reopened.Load();
  EXPECT_EQ(reopened.GetInt("currentLevel", 1), 5);
  EXPECT_EQ(log.CountErrors(), 1);
}

TEST(Preferences, UsesTheOpenedFolderAndSavesBeforeSwitching) {
  TempFolder first, second;
  Preferences::Open(first.Path());
  EXPECT_EQ(Preferences::GetInt("currentLevel", 1), 1);
  Preferences::SetInt("currentLevel", 3);
  Preferences::SetString("name", "crane");
  EXPECT_TRUE(Preferences::HasKey("name"));

  Preferences::Open(second.Path());  // unsaved values of the first store are written
  EXPECT_FALSE(Preferences::HasKey("name"));
  Preferences::SetInt("currentCoins", 9);
  Preferences::Save();
  Preferences::DeleteAll();
  EXPECT_FALSE(Preferences::HasKey("currentCoins"));
  Preferences::Close();
  EXPECT_FALSE(Preferences::IsOpen());

  Preferences::Open(first.Path());
  EXPECT_EQ(Preferences::GetInt("currentLevel", 1), 3);
  EXPECT_EQ(Preferences::GetString("name"), "crane");
  Preferences::Open(second.Path());
  EXPECT_FALSE(Preferences::HasKey("currentCoins"));  // DeleteAll was saved by Close
  Preferences::Close();
}

TEST(Preferences, OpensTheDataDirectoryOnFirstUse) {
  TempFolder dir;
  Preferences::Close();
  DataDirectory::Set(dir / "nested" / "data");
  Preferences::SetInt("currentLevel", 2);
  Preferences::Save();
  EXPECT_TRUE(fs::exists(dir / "nested" / "data" / "prefs.json"));
  Preferences::Close();
  DataDirectory::Set({});
}

TEST(PreferencesModule, SavesWhenTheAppGoesToTheBackgroundAndOnQuitOnly) {
  TempFolder dir;
  Preferences::Open(dir.Path());
  auto onDisk = [&] {
    PreferencesStore disk(dir / "prefs.json");
    disk.Load();
    return disk.GetInt("currentLevel", 1);
  };
  Preferences::SetInt("currentLevel", 2);
  Engine::Get().DeliverApplicationPause(true);
  EXPECT_EQ(onDisk(), 2);

  Preferences::SetInt("currentLevel", 3);
  Engine::Get().DeliverApplicationPause(false);  // back to the foreground: nothing written
  EXPECT_EQ(onDisk(), 2);

  Engine::Get().DeliverApplicationQuit();
  EXPECT_EQ(onDisk(), 3);
  EXPECT_EQ(Engine::Get().Module<PreferencesModule>().saves, 2);
  Engine::Reset();
  Preferences::Close();
}
