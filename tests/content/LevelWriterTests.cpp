// A level written back as its file reads as the same level: every file of
// the pack and the README's example, on disk and on one line; a draft from
// the editor keeps its place in the format.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "content/EditorLevel.h"
#include "content/LevelFile.h"
#include "content/LevelWriter.h"
#include "platform/core/Assets.h"

namespace {
std::vector<std::string> Files() {
  std::vector<std::string> files = content::LevelPackFiles();
  files.push_back(AssetPath("../docs/example-level.json"));
  return files;
}
}  // namespace

TEST(LevelWriter, EveryLevelFileReadsBackAsTheSameLevel) {
  ASSERT_GE(content::LevelPackFiles().size(), 6u);
  for (const std::string& file : Files()) {
    SCOPED_TRACE(file);
    std::string error;
    std::optional<content::Level> level = content::ReadLevelFile(file, error);
    ASSERT_TRUE(level) << error;
    for (bool compact : {false, true}) {
      const std::string text = content::LevelFileText(*level, compact);
      std::optional<content::Level> again = content::ParseLevel(text, file, error);
      ASSERT_TRUE(again) << error << "\n" << text;
      // The same level: written again it is the very same text.
      EXPECT_EQ(content::LevelFileText(*again, compact), text);
      EXPECT_EQ(again->yard.size(), level->yard.size());
      EXPECT_EQ(again->items.size(), level->items.size());
      EXPECT_EQ(again->objective.kind, level->objective.kind);
      EXPECT_EQ(again->title, level->title);
      EXPECT_EQ(again->walkthrough, level->walkthrough);
      for (size_t i = 0; i < level->yard.size(); ++i) {
        EXPECT_EQ(again->yard[i].name, level->yard[i].name);
        EXPECT_TRUE(again->yard[i].color == level->yard[i].color) << i;
        EXPECT_EQ(again->yard[i].pose.at, level->yard[i].pose.at);
      }
      for (size_t i = 0; i < level->items.size(); ++i) {
        EXPECT_EQ(again->items[i].name, level->items[i].name);
        EXPECT_EQ(again->items[i].mass, level->items[i].mass);
      }
      if (compact) {
        EXPECT_EQ(text.find('\n'), std::string::npos);
      }
    }
  }
}

TEST(LevelWriter, NumbersAreWrittenShortAndDefaultsAreLeftOut) {
  content::EditorLevel e;
  e.Place("start", {0, 2});
  e.Place("gem", {-3, -4});
  e.Place("cart", {4, -4});
  const std::string text = content::LevelFileText(e.level());
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
  EXPECT_EQ(j["truck"]["at"].dump(), "[0,0.4,2]");
  EXPECT_EQ(j["items"][0].dump(), R"({"kind":"gem","at":[-3,0.36,-4],"yaw":0})");
  EXPECT_FALSE(j["yard"][0].contains("color"));  // grass is the ground's own
  EXPECT_FALSE(j["yard"][0].contains("name"));
  EXPECT_EQ(j["cleared"], "no");
  // One line a piece, as the README shows a file.
  EXPECT_NE(text.find("\n    {\"kind\": \"ground\", \"at\": [0, 0, 0], \"yaw\": 0, \"size\": [32, 32]}\n"),
            std::string::npos)
      << text;
}

TEST(LevelWriter, ADraftMayLackItsStartAndGoalButAPlayedLevelMayNot) {
  const content::Level draft = content::EditorLevel::NewLevel("Drafty");
  const std::string text = content::LevelFileText(draft);
  EXPECT_EQ(text.find("\"truck\""), std::string::npos);
  EXPECT_EQ(text.find("\"objective\""), std::string::npos);
  std::string error;
  std::optional<content::Level> read = content::ParseLevel(text, "draft.json", error);
  ASSERT_TRUE(read) << error;
  EXPECT_FALSE(read->hasTruck);
  EXPECT_EQ(read->objective.kind, "");
  EXPECT_EQ(read->cleared, "no");
  // A draft's goal may still want its items.
  content::EditorLevel e(draft);
  e.Place("cart", {2, 2});
  ASSERT_TRUE(content::ParseLevel(content::LevelFileText(e.level()), "draft.json", error)) << error;

  // The same text without "cleared": "no" is no level to play.
  nlohmann::json j = nlohmann::json::parse(text);
  j.erase("cleared");
  EXPECT_FALSE(content::ParseLevel(j.dump(), "played.json", error));
  EXPECT_EQ(error, "Level file 'played.json': truck is missing");
  j["cleared"] = "maybe";
  EXPECT_FALSE(content::ParseLevel(j.dump(), "played.json", error));
  EXPECT_EQ(error, "Level file 'played.json': cleared \"maybe\" is not a word for cleared (no, test-play, bot)");
}
