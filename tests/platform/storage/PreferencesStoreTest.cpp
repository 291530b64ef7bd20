#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <variant>
#include <vector>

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
  // The key b is on disk before DeleteAll, so the next save has to write even though the store is
  // now empty. Skipping it would bring b back in the reopened store.
  store.Save();
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_TRUE(store.Save());

  PreferencesStore reopened(dir / "prefs.json");
  reopened.Load();
  EXPECT_EQ(reopened.Count(), 0u);
  // An emptied store leaves a file holding an empty object; the file is not removed.
  EXPECT_EQ(nlohmann::json::parse(ReadText(dir / "prefs.json")), nlohmann::json::object());
}

TEST(PreferencesStore, SettingAKeyToTheOtherTypeReplacesIt) {
  TempFolder dir;
  PreferencesStore store(dir / "prefs.json");
  store.SetString("k", "text");
  // A key has one value of one type, so the integer takes the place of the string instead of being
  // stored beside it.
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
// GoogleTest finds this overload by argument-dependent lookup and prints the case name; without it
// a failure would show the struct as raw bytes.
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
    // A failed ASSERT returns from this helper alone. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE so that their own body stops too.
    ASSERT_EQ(log.CountErrors(), 1);
    const std::string line = log.Errors()[0];
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(fault), std::string::npos) << line;
    EXPECT_NE(line.find("prefs.json.corrupt"), std::string::npos) << line;
  }

  // The order of these members matters. They are initialised from top to bottom, so file can use
  // dir and store can use file, and the log is already capturing when the store is built.
  // Destruction runs the other way, with the store going before the folder.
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
  // A file that is unusable as a whole is moved, so the original name is free again and the bytes
  // are found under the .corrupt name.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), c.contents);

  // The game goes on and saves normally; the next run is clean.
  store.SetInt("currentLevel", 2);
  EXPECT_TRUE(store.Save());
  PreferencesStore next(file);
  next.Load();
  EXPECT_EQ(next.GetInt("currentLevel", 1), 2);
  // Still the one line from the first load: neither the save nor the next load reported anything.
  EXPECT_EQ(log.CountErrors(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptFile,
    ::testing::Values(CorruptCase{"Truncated", R"({"currentLevel": 3, "curr)", "is not valid JSON"},
                      CorruptCase{"CutOnItsThirdLine", "{\n  \"currentLevel\": 3,\n  \"curr",
                                  "is not valid JSON (line 3: the file ends inside a string)"},
                      CorruptCase{"TrailingComma", "{\"currentLevel\": 3,\n}", "is not valid JSON (line 2: "},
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

  // The fallback 1 differs from the stored 7, so a lost level would show.
  EXPECT_EQ(store.GetInt("currentLevel", 1), 7);  // the player's level survives
  EXPECT_EQ(store.GetString("name"), "ann");
  EXPECT_FALSE(store.HasKey(c.badKey));
  EXPECT_EQ(store.GetInt(c.badKey, 1), 1);
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), c.contents);
  EXPECT_EQ(ReadText(file), c.contents);  // untouched until the game saves

  // The game has set nothing since the load, yet this save must still write, because the file
  // holds the rejected key. The next load then finds two of the three keys and logs nothing.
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
                   "an integer out of range"},
        BadKeyCase{"TooSmall", R"({"currentLevel": 7, "currentCoins": -99999999999999999999, "name": "ann"})",
                   "currentCoins", "an integer out of range for key \"currentCoins\" (line 1)"},
        BadKeyCase{"Overflow", R"({"currentLevel": 7, "currentCoins": 1e309, "name": "ann"})", "currentCoins",
                   "a number out of range for key \"currentCoins\" (line 1)"},
        BadKeyCase{"Exponent", R"({"currentLevel": 7, "currentCoins": 1e2, "name": "ann"})", "currentCoins",
                   "a number with an exponent"},
        BadKeyCase{"Array", R"({"currentLevel": 7, "Vibration": [1, [2]], "name": "ann"})", "Vibration", "an array"}),
    [](const auto& info) { return std::string(info.param.name); });

// A single bad byte in a string costs nothing but that byte: it is read as
// U+FFFD, every key (its own too) is kept, one line names the fault and its
// line, the file as it was is copied aside, and the next save writes the
// store mended.
struct BadByteCase {
  const char* name;
  std::string name2;  // the text of key "name" on the file's third line, between its quotes
  std::string read;   // what it reads as
  const char* fault;  // fragment of the error line
};
void PrintTo(const BadByteCase& c, std::ostream* os) { *os << c.name; }

class BadByte : public ::testing::TestWithParam<BadByteCase>, protected LoadedFile {};

TEST_P(BadByte, IsReadAsAReplacementAndEveryKeyIsKept) {
  const BadByteCase& c = GetParam();
  const std::string contents =
      "{\n  \"currentLevel\": 7,\n  \"name\": \"" + c.name2 + "\",\n  \"currentCoins\": 12\n}\n";
  Load(contents);
  ASSERT_NO_FATAL_FAILURE(ExpectOneLineNaming(c.fault));
  EXPECT_NE(log.Errors()[0].find("(line 3)"), std::string::npos) << log.Errors()[0];
  EXPECT_EQ(log.Errors()[0].find("not valid JSON"), std::string::npos) << log.Errors()[0];

  EXPECT_EQ(store.GetInt("currentLevel", 1), 7);
  EXPECT_EQ(store.GetInt("currentCoins"), 12);
  EXPECT_EQ(store.GetString("name"), c.read);
  EXPECT_FALSE(store.InMemoryOnly());
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), contents);
  EXPECT_EQ(ReadText(file), contents);  // untouched until the game saves

  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(nlohmann::json::parse(ReadText(file), nullptr, false).is_discarded()) << ReadText(file);
  PreferencesStore next(file);
  next.Load();
  EXPECT_EQ(next.GetString("name"), c.read);
  EXPECT_EQ(next.GetInt("currentLevel", 1), 7);
  EXPECT_EQ(next.Count(), 3u);
  EXPECT_EQ(log.CountErrors(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadByte,
    ::testing::Values(
        BadByteCase{"TruncatedUtf8", "ann\xE2\x98", "ann\xEF\xBF\xBD", "bytes that are not UTF-8 in a string"},
        BadByteCase{"StrayContinuationByte", "a\x80nn", "a\xEF\xBF\xBDnn", "bytes that are not UTF-8"},
        BadByteCase{"EncodedSurrogate", "ann\xED\xA0\x80", "ann\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "not UTF-8"},
        BadByteCase{"RawNul", std::string("a\0nn", 4), "a\xEF\xBF\xBDnn", "a raw control character (byte 0x00)"},
        BadByteCase{"RawTab", "a\tnn", "a\xEF\xBF\xBDnn", "a raw control character (byte 0x09)"},
        BadByteCase{"UnpairedHighSurrogate", "ann\\ud800", "ann\xEF\xBF\xBD", "an unpaired surrogate escape \\ud800"},
        BadByteCase{"LowSurrogateAlone", "\\udc00ann",
                    "\xEF\xBF\xBD"
                    "ann",
                    "an unpaired surrogate escape \\udc00"},
        BadByteCase{"UnknownEscape", "a\\qnn", "a\xEF\xBF\xBDnn", "an unknown escape \\q"},
        BadByteCase{"ShortUnicodeEscape", "a\\u12",
                    "a\xEF\xBF\xBD"
                    "12",
                    "without four hex digits"}),
    [](const auto& info) { return std::string(info.param.name); });

// Good text with every kind of escape reads as written, and says nothing.
TEST(PreferencesStore, EscapesAndMultiByteTextReadAsWritten) {
  TempFolder dir;
  WriteText(dir / "prefs.json",
            "\xEF\xBB\xBF{\"a\": \"\\\"\\\\\\/\\b\\f\\n\\r\\t\", \"b\": \"\\u00fc\\ud83d\\ude00\xE2\x98\x85\", "
            "\"c\": -2147483648, \"c\": 2147483647, \"d\": \"\\u0000\"}");
  LogCapture log;
  PreferencesStore store(dir / "prefs.json");
  store.Load();
  EXPECT_EQ(log.CountErrors(), 0);
  EXPECT_EQ(store.GetString("a"), "\"\\/\b\f\n\r\t");
  EXPECT_EQ(store.GetString("b"), "\xC3\xBC\xF0\x9F\x98\x80\xE2\x98\x85");
  EXPECT_EQ(store.GetInt("c"), 2147483647);  // the last of a key twice
  EXPECT_EQ(store.GetString("d"), std::string(1, '\0'));
  EXPECT_FALSE(store.IsDirty());
}

// The files the store writes beside itself are made anew: whatever is found
// under their names is removed, never followed or opened. A link there does
// not carry the save (or the copy kept aside) to its target outside the
// folder, a FIFO does not stop the game, a stale file is replaced; only a
// folder in the way stops the save, with one line naming it.
struct InTheWayCase {
  const char* name;
  const char* file;  // beside the store
  void (*make)(const fs::path& path, const fs::path& outside);
  bool saves;
};
void PrintTo(const InTheWayCase& c, std::ostream* os) { *os << c.name; }

class LeftInTheWay : public ::testing::TestWithParam<InTheWayCase> {};

TEST_P(LeftInTheWay, IsRemovedNeverFollowedNorOpened) {
  const InTheWayCase& c = GetParam();
  TempFolder dir, elsewhere;
  const fs::path file = dir / "prefs.json";
  const fs::path outside = elsewhere / "important.txt";
  WriteText(outside, "not the game's");
  // A broken store, for the copy kept aside.
  WriteText(file, R"({"currentLevel": 7, "Vibration": true})");
  c.make(dir / c.file, outside);

  alarm(20);  // a save that blocks ends the test here instead of hanging it
  LogCapture log;
  PreferencesStore store(file);
  store.Load();
  store.SetInt("currentLevel", 8);
  const bool saved = store.Save();
  alarm(0);

  EXPECT_EQ(ReadText(outside), "not the game's");
  EXPECT_EQ(saved, c.saves);
  if (c.saves) {
    EXPECT_EQ(nlohmann::json::parse(ReadText(file)).value("currentLevel", 0), 8);
    EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), R"({"currentLevel": 7, "Vibration": true})");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / c.file))) << "left behind";
    EXPECT_EQ(log.CountErrors(), 1);  // the boolean set aside
  } else {
    EXPECT_EQ(ReadText(file), R"({"currentLevel": 7, "Vibration": true})");
    ASSERT_GE(log.CountErrors(), 1);
    EXPECT_NE(log.Errors().back().find((dir / c.file).string()), std::string::npos) << log.Errors().back();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeftInTheWay,
    ::testing::Values(
        InTheWayCase{"LinkOutsideForTheSave", "prefs.json.tmp",
                     [](const fs::path& p, const fs::path& outside) { fs::create_symlink(outside, p); }, true},
        InTheWayCase{"LinkOutsideForTheCopy", "prefs.json.corrupt.tmp",
                     [](const fs::path& p, const fs::path& outside) { fs::create_symlink(outside, p); }, true},
        InTheWayCase{
            "DanglingLink", "prefs.json.tmp",
            [](const fs::path& p, const fs::path& outside) { fs::create_symlink(outside.string() + ".no", p); }, true},
        InTheWayCase{"FifoForTheSave", "prefs.json.tmp",
                     [](const fs::path& p, const fs::path&) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, true},
        InTheWayCase{"FifoForTheCopy", "prefs.json.corrupt.tmp",
                     [](const fs::path& p, const fs::path&) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, true},
        InTheWayCase{"StaleTemporaryFile", "prefs.json.tmp",
                     [](const fs::path& p, const fs::path&) { WriteText(p, "{\"currentLevel\": 99, \"cut"); }, true},
        InTheWayCase{"StaleHalfCopy", "prefs.json.corrupt.tmp",
                     [](const fs::path& p, const fs::path&) { WriteText(p, "{\"curr"); }, true},
        InTheWayCase{"FolderForTheSave", "prefs.json.tmp",
                     [](const fs::path& p, const fs::path&) { fs::create_directory(p); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A value of the wrong type that cannot be copied aside (here a folder
// stands where the copy is made) is not written over: the store plays on in
// memory, whether the game reads the key first or writes it straight away.
TEST(PreferencesStore, AWrongTypedValueThatCannotBeCopiedAsideIsNeverWrittenOver) {
  for (bool readFirst : {true, false}) {
    SCOPED_TRACE(readFirst ? "read, then written" : "written without a read");
    TempFolder dir;
    const fs::path file = dir / "prefs.json";
    const std::string original = "{\n  \"currentLevel\": \"five\",\n  \"currentCoins\": 12\n}";
    WriteText(file, original);
    fs::create_directory(dir / "prefs.json.corrupt.tmp");
    LogCapture log;
    PreferencesStore store(file);
    store.Load();
    EXPECT_EQ(log.CountErrors(), 0);
    if (readFirst) {
      EXPECT_EQ(store.GetInt("currentLevel", 1), 1);
    }
    store.SetInt("currentLevel", 2);
    ASSERT_EQ(log.CountErrors(), 1);
    const std::string line = log.Errors()[0];
    EXPECT_NE(line.find("\"currentLevel\" (line 2)"), std::string::npos) << line;
    EXPECT_NE(line.find("could not be copied aside"), std::string::npos) << line;
    EXPECT_NE(line.find("not written over"), std::string::npos) << line;
    EXPECT_TRUE(store.InMemoryOnly());
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadText(file), original);
    EXPECT_EQ(store.GetInt("currentLevel", 1), 2);  // the run goes on with it
  }
}

// Written without a read, a loaded value of the other type is kept aside first.
TEST(PreferencesStore, ReplacingALoadedValueOfTheOtherTypeKeepsACopyFirst) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  const std::string original = R"({"currentLevel": "five", "currentCoins": 12})";
  WriteText(file, original);
  LogCapture log;
  PreferencesStore store(file);
  store.Load();
  store.SetInt("currentLevel", 3);
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_NE(log.Errors()[0].find("the new value replaces it"), std::string::npos) << log.Errors()[0];
  EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), original);
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(nlohmann::json::parse(ReadText(file)).value("currentLevel", 0), 3);
  store.SetString("name", "x");
  store.SetInt("name", 1);  // set in this run, not loaded: no copy, no line
  EXPECT_EQ(log.CountErrors(), 1);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt.1"));
}

// Something that is there but is not a store we can read is left exactly as
// it is: one line, and the game plays on in memory.
struct UnreadableCase {
  const char* name;
  // A plain function pointer, so the lambdas that fill it cannot capture anything; the path comes
  // in as the argument.
  void (*make)(const fs::path& file);
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableStore : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableStore, IsNeverMovedNorWrittenOverAndTheGamePlaysOnInMemory) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  GetParam().make(file);
  // symlink_status looks at the link itself and does not follow it. It therefore works for a link
  // that loops, and the comparison below would notice a link replaced by a regular file.
  const auto type = fs::symlink_status(file).type();

  LogCapture log;
  PreferencesStore store(file);
  store.Load();  // returns at once: a FIFO without a writer never blocks it
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_NE(log.Errors()[0].find("cannot be read"), std::string::npos) << log.Errors()[0];
  EXPECT_NE(log.Errors()[0].find("kept in memory only"), std::string::npos) << log.Errors()[0];
  EXPECT_TRUE(store.InMemoryOnly());

  store.SetInt("currentLevel", 4);
  // The save is refused without a second error line, and the value set above can still be read
  // from memory.
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.GetInt("currentLevel", 1), 4);
  EXPECT_EQ(log.CountErrors(), 1);
  EXPECT_EQ(fs::symlink_status(file).type(), type);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt"));
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

// Each case would trap a plain open and read in its own way: a folder has no bytes to read, a FIFO
// without a writer blocks the open, /dev/zero has no end, and a link to itself cannot be resolved.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableStore,
    ::testing::Values(UnreadableCase{"Folder", [](const fs::path& f) { fs::create_directory(f); }},
                      UnreadableCase{"Fifo", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }},
                      UnreadableCase{"LinkToADevice", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
                      UnreadableCase{"LinkLoop", [](const fs::path& f) { fs::create_symlink(f, f); }}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
// A store file in `dir` that its player may not read.
void AFileWithoutReadPermissionIn(const fs::path& dir) {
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

#ifndef __EMSCRIPTEN__
// Root reads any file, as CI's tests run: `checks` run in a child process as
// the unprivileged user nobody, in `dir` (handed to that user). The child's
// failures are printed as they happen; its exit status says whether it had
// any.
void AsAnUnprivilegedUser(const fs::path& dir, const std::function<void()>& checks) {
  const passwd* nobody = getpwnam("nobody");
  const uid_t uid = nobody ? nobody->pw_uid : 65534;
  const gid_t gid = nobody ? nobody->pw_gid : 65534;
  ASSERT_EQ(chown(dir.c_str(), uid, gid), 0) << std::strerror(errno);
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0) << std::strerror(errno);
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0) {
      std::fprintf(stderr, "cannot become user %d: %s\n", static_cast<int>(uid), std::strerror(errno));
      std::_Exit(2);
    }
    checks();
    std::fflush(stdout);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks failed as user " << uid << " (see above)";
}
#endif
}  // namespace

TEST(PreferencesStore, AFileWithoutReadPermissionIsLeftAsItIs) {
  TempFolder dir;
  if (geteuid() != 0) {
    AFileWithoutReadPermissionIn(dir.Path());
    return;
  }
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "root reads any file, and the browser build has no other user to run as";
#else
  AsAnUnprivilegedUser(dir.Path(), [&] { AFileWithoutReadPermissionIn(dir.Path()); });
#endif
}

TEST(PreferencesStore, CorruptCopiesNeverReplaceOneAnother) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  // Every name up to .corrupt.1000 taken, one of them by a folder.
  WriteText(dir / "prefs.json.corrupt", "old");
  // With the unnumbered name and .1 to .1000 taken, the first free number is 1001, and the second
  // pass gets 1002. A search that stopped at 1000 would fail here.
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
  // A folder counts as a taken name: it is neither replaced nor used as a place for the copy.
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
  // The relative link is resolved against the folder that holds it, not the working directory, and
  // this has to work while the target does not exist yet.
  EXPECT_EQ(store.TargetPath(), target);
  store.SetInt("currentLevel", 3);
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(nlohmann::json::parse(ReadText(target)).value("currentLevel", 0), 3);

  // The first save created the target; this one replaces an existing file, and the link must
  // survive that as well.
  store.SetInt("currentLevel", 4);
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(fs::is_symlink(file));
  // The check looks beside the target, because a temporary file has to be on the target's file
  // system to be renamed over it.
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
  // A new store per pass stands for three runs in a row, each meeting a broken file. The copies
  // are numbered from the second one on: .corrupt, .corrupt.1, .corrupt.2.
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
  // A string is a type the store can hold, so loading accepts it under any key. The mismatch comes
  // to light when a getter asks for the other type.
  EXPECT_EQ(log.CountErrors(), 0);

  EXPECT_EQ(store.GetInt("currentLevel", 1), 1);
  EXPECT_EQ(store.GetInt("currentLevel", 1), 1);
  EXPECT_EQ(store.GetString("currentCoins", "none"), "none");
  EXPECT_EQ(store.GetInt("currentCoins"), 12);

  // Three reads asked for the wrong type, but two of them were for currentLevel, so two lines are
  // logged.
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
  // Three saves failed and one line was logged, so a game that saves often does not flood the log.
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_NE(log.Errors()[0].find(file.string()), std::string::npos) << log.Errors()[0];
  EXPECT_EQ(store.GetInt("currentLevel", 1), 5);  // still in memory

  // Once the folder can be written the kept values reach the disk.
  fs::remove(dir / "blocked");
  // No value was set since the last failure, so this writes only if a failed save leaves the store
  // marked as changed. It also has to create both missing folders, blocked and data.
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

// A save writes the text nlohmann::json writes for the same values (two
// spaces an indent, keys in order, invalid UTF-8 replaced), whichever way
// the store makes it: plain keys and strings written directly, anything that
// needs escaping through nlohmann::json.
TEST(PreferencesStore, TheSavedTextIsJsonAsNlohmannWritesIt) {
  using Values = std::vector<std::pair<std::string, std::variant<int, std::string>>>;
  const Values cases[] = {
      {},
      {{"currentLevel", 7}},
      {{"a", -3}, {"b", INT_MIN}, {"c", INT_MAX}, {"currentCoins", 0}},
      {{"version", "1.0.0"}, {"name", "Crane Truck ~ {}[]:,"}},
      {{"quoted", "say \"hi\""}, {"slash", "a\\b"}, {"level", 2}},
      {{"umlaut", "über"}, {"tab", "a\tb"}, {"control", std::string("\x01", 1)}},
      {{"bad", std::string("\xff\xfe ok", 5)}, {"k\xc3\xa9y", 1}},
  };
  for (const Values& values : cases) {
    TempFolder dir;
    PreferencesStore store(dir / "prefs.json");
    store.Load();
    nlohmann::json expected = nlohmann::json::object();
    for (const auto& [key, value] : values) {
      if (const int* i = std::get_if<int>(&value)) {
        store.SetInt(key, *i);
        expected[key] = *i;
      } else {
        store.SetString(key, std::get<std::string>(value));
        expected[key] = std::get<std::string>(value);
      }
    }
    // An empty store is written too, once made dirty and cleared.
    if (values.empty()) {
      store.SetInt("x", 1);
      store.DeleteKey("x");
    }
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadText(dir / "prefs.json"),
              expected.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n")
        << expected.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}
