#pragma once
// The player's own levels: level files in the data folder's levels/ (a
// page keeps that folder in IndexedDB with the rest of the data folder),
// each written atomically as the preferences are, so a crash or a kill at
// any moment leaves the last saved file whole. "My levels" lists them;
// a cleared one packs into a share code, and a code makes one.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/LevelFile.h"

namespace content {
struct PlayerLevelFile {
  std::string path;
  std::string title;    // the file's name when it cannot be read
  std::string cleared;  // "no" (a draft), "test-play" or "bot"
  std::string error;    // one line, when the file cannot be read
  bool Cleared() const { return error.empty() && !cleared.empty() && cleared != kDraft; }
};

// A level's title as a player types it, made one that every screen shows:
// at most kTitleLength characters of one line, each one the game's font
// draws. Bytes that are no UTF-8, control characters (line breaks, tabs),
// invisible format characters (zero widths, right-to-left overrides),
// private-use ones and characters the font has no glyph for (most emoji,
// most scripts beyond Latin, Greek and Cyrillic) are left out, counted in
// `leftOut`; runs of spaces become one; spaces at either end go.
inline constexpr size_t kTitleLength = 32;
std::string CleanTitle(std::string_view typed, int* leftOut = nullptr);
// UTF-8 of one code point, appended.
void AppendUtf8(std::string& out, uint32_t codepoint);

namespace PlayerLevels {
// <data folder>/levels
std::filesystem::path Folder();
// Every .json file of the folder, by name (the order they were made in).
std::vector<PlayerLevelFile> List();
// "My level N": the first N no level of the folder is titled with.
std::string NewTitle();
// The first free "level-NNN.json" of the folder.
std::string NewPath();
// Writes the level's file (the folder made when missing); false with one
// line in `error`, the old file untouched, when it cannot be.
bool Save(const Level& level, const std::string& path, std::string& error);
// Reads a player's level (a draft may still lack its start and its goal).
std::optional<Level> Read(const std::string& path, std::string& error);
// Records in a level's file that it was won ("cleared": "bot" or
// "test-play") where the file says it is a draft; everything else in the
// file stays as it was. False, with one line, when the file cannot be
// written; true and nothing written when it was no draft.
bool MarkCleared(const std::string& path, const char* by, std::string& error);
// A level's share code.
std::string ShareCode(const Level& level);
// Makes a code's level a file of the folder and returns its path; the very
// same level already there is not written again (its path is returned). A
// code that is none, or whose level has a fault, gives one line in `error`
// and changes nothing.
std::optional<std::string> Import(std::string_view code, std::string& error);
}  // namespace PlayerLevels
}  // namespace content
