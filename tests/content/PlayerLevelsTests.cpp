// The player's levels folder: files saved whole, listed in order, new ones
// numbered and titled apart, a code imported once, a bad code leaving the
// folder as it was, and a draft the bot won marked without losing the file's
// own layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "content/EditorLevel.h"
#include "content/LevelFile.h"
#include "content/PlayerLevels.h"
#include "content/ShareCode.h"
#include "platform/core/Application.h"

namespace fs = std::filesystem;
using content::EditorLevel;
namespace PlayerLevels = content::PlayerLevels;

namespace {
class PlayerLevelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "cranetruck-levels-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Application::SetPersistentDataPath(dir.string());
  }
  void TearDown() override {
    Application::SetPersistentDataPath("");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static content::Level Cleared(const std::string& title) {
    EditorLevel e(EditorLevel::NewLevel(title));
    e.Place("start", {0, 2});
    e.Place("barrel", {-3, -4});
    e.Place("container", {4, -4});
    e.MarkCleared(content::kClearedByTestPlay, 40);
    return e.level();
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};
}  // namespace

TEST_F(PlayerLevelsTest, LevelsAreSavedListedNumberedAndTitledApart) {
  EXPECT_TRUE(PlayerLevels::List().empty());
  EXPECT_EQ(PlayerLevels::NewTitle(), "My level 1");
  const std::string first = PlayerLevels::NewPath();
  EXPECT_EQ(first, (dir / "levels" / "level-001.json").string());
  std::string error;
  ASSERT_TRUE(PlayerLevels::Save(EditorLevel::NewLevel("My level 1"), first, error)) << error;
  ASSERT_TRUE(PlayerLevels::Save(Cleared("Barrel run"), PlayerLevels::NewPath(), error)) << error;
  std::ofstream(dir / "levels" / "level-003.json") << "{ broken";
  EXPECT_EQ(PlayerLevels::NewTitle(), "My level 2");
  EXPECT_EQ(PlayerLevels::NewPath(), (dir / "levels" / "level-004.json").string());
  const std::vector<content::PlayerLevelFile> files = PlayerLevels::List();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].title, "My level 1");
  EXPECT_FALSE(files[0].Cleared());
  EXPECT_EQ(files[1].title, "Barrel run");
  EXPECT_TRUE(files[1].Cleared());
  EXPECT_EQ(files[2].title, "level-003");
  EXPECT_NE(files[2].error.find("level-003.json"), std::string::npos) << files[2].error;
  EXPECT_FALSE(fs::exists(first + ".tmp"));
  // A folder that cannot be made says so in one line.
  std::ofstream(dir / "blocked") << "a file, not a folder";
  EXPECT_FALSE(PlayerLevels::Save(Cleared("x"), (dir / "blocked" / "x.json").string(), error));
  EXPECT_NE(error.find("could not be saved"), std::string::npos) << error;
}

TEST_F(PlayerLevelsTest, ACodeIsImportedOnceAndABadOneChangesNothing) {
  const std::string code = PlayerLevels::ShareCode(Cleared("Barrel run"));
  std::string error;
  for (const char* bad : {"", "hello", "CT1-AAAA", "CT2-abcd"}) {
    EXPECT_FALSE(PlayerLevels::Import(bad, error)) << bad;
    EXPECT_EQ(error.rfind("Level code: ", 0), 0u) << error;
  }
  // A code whose level has a fault names the field.
  EXPECT_FALSE(PlayerLevels::Import(content::ShareCodeOf(R"({"format": 1})"), error));
  EXPECT_EQ(error, "Level file 'level code': title is missing");
  EXPECT_FALSE(fs::exists(dir / "levels"));

  std::optional<std::string> path = PlayerLevels::Import(code, error);
  ASSERT_TRUE(path) << error;
  EXPECT_EQ(*path, (dir / "levels" / "level-001.json").string());
  EXPECT_EQ(PlayerLevels::Import(code, error), path);  // the same level: the same file
  // Another level of the same title is numbered apart.
  content::Level other = Cleared("Barrel run");
  other.parTime = 99;
  std::optional<std::string> second = PlayerLevels::Import(PlayerLevels::ShareCode(other), error);
  ASSERT_TRUE(second) << error;
  const std::vector<content::PlayerLevelFile> files = PlayerLevels::List();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1].title, "Barrel run (2)");
}

// What a player types as a title becomes one line every screen shows.
TEST(LevelTitle, ATypedTitleIsOneLineOfAtMost32CharactersTheGameCanDraw) {
  const struct {
    std::string typed, title;
    int leftOut;
  } cases[] = {
      {"Barrel run", "Barrel run", 0},
      {"   Over   the  bridge  ", "Over the bridge", 0},
      {"Line\nbreak\tand\x01 bell\x7F", "Linebreakand bell", 4},
      {"Caf\xC3\xA9 \xC3\x96l \xCE\xA9 \xD0\x96", "Caf\xC3\xA9 \xC3\x96l \xCE\xA9 \xD0\x96",
       0},                                                        // Latin, Greek, Cyrillic
      {"Smile \xF0\x9F\x98\x80!", "Smile \xF0\x9F\x98\x80!", 0},  // the font draws this emoji
      {"Rocket \xF0\x9F\x9A\x80!", "Rocket !", 1},                // and not this one
      {"\xE6\xA9\x8B bridge", "bridge", 1},                       // nor CJK
      {"bad \xFF\xC3 bytes", "bad bytes", 2},
      {"\xEF\xBB\xBFzero\xE2\x80\x8B"
       "width\xE2\x80\xAE"
       "flip",
       "zerowidthflip", 3},
      {std::string(500, 'a'), std::string(32, 'a'), 468},
      {"<script>\"quotes\" & \\back</script>", "<script>\"quotes\" & \\back</script", 1},
      {" \n\t ", "", 2},
  };
  for (const auto& c : cases) {
    int leftOut = -1;
    EXPECT_EQ(content::CleanTitle(c.typed, &leftOut), c.title) << c.typed;
    EXPECT_EQ(leftOut, c.leftOut) << c.typed;
  }
}

// A level file's title is one line of at most 64 characters; a code that
// carries another is refused in one line.
TEST_F(PlayerLevelsTest, ALevelWhoseTitleIsNoOneShortLineIsRefused) {
  std::string error;
  content::Level level = Cleared(std::string(64, 'x'));
  EXPECT_TRUE(PlayerLevels::Import(PlayerLevels::ShareCode(level), error)) << error;
  level.title = std::string(65, 'x');
  EXPECT_FALSE(PlayerLevels::Import(PlayerLevels::ShareCode(level), error));
  EXPECT_EQ(error, "Level file 'level code': title is 65 characters long; at most 64");
  level.title = "Two\nlines";
  EXPECT_FALSE(PlayerLevels::Import(PlayerLevels::ShareCode(level), error));
  EXPECT_EQ(error, "Level file 'level code': title has a control character (a title is one line of text)");
  EXPECT_EQ(PlayerLevels::List().size(), 1u);
}

TEST_F(PlayerLevelsTest, ADraftTheBotWonIsMarkedClearedInItsOwnText) {
  fs::create_directories(dir / "levels");
  content::Level draft = Cleared("Hand made");
  draft.cleared = content::kDraft;
  std::string text = R"({"format": 1, "title": "Hand made",   "parTime": 60, "cleared" :  "no",
  "truck": {"at": [0, 0.4, 2], "yaw": 0},
  "camera": {"offset": [0, 22, 14], "look": [0, -1, 1]},
  "yard": [{"kind": "ground", "at": [0, 0, 0], "size": [32, 32]}],
  "items": [{"kind": "barrel", "at": [-3, 0.5, -4]}],
  "objective": {"kind": "container", "count": 1, "container": {"at": [4, 0, -4]}},
  "playArea": {"at": [0, 0, 0], "size": [32, 32]}}
)";
  const fs::path file = dir / "levels" / "hand.json";
  std::ofstream(file) << text;
  std::string error;
  ASSERT_TRUE(PlayerLevels::MarkCleared(file.string(), content::kClearedByBot, error)) << error;
  std::string expected = text;
  expected.replace(expected.find("\"cleared\" :  \"no\""), 17, "\"cleared\": \"bot\"");
  EXPECT_EQ(Read(file), expected);
  // A cleared level, or a pack level that says nothing, is left alone.
  ASSERT_TRUE(PlayerLevels::MarkCleared(file.string(), content::kClearedByTestPlay, error));
  EXPECT_EQ(Read(file), expected);
}
