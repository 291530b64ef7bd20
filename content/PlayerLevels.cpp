/*
 * Cleans typed titles and keeps levels as .json files in one folder. The folder is the only
 * record: List reads its level files again on each call, and NewTitle, NewPath and Import look
 * there for what is taken, so nothing is remembered between calls. Writing goes through
 * WriteFileAtomically, from Save for a whole level and from MarkCleared for one changed word.
 * Import takes the longest path: unpack, parse, compare with the files there, number the title,
 * then NewPath and Save.
 */
#include "content/PlayerLevels.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "content/LevelWriter.h"
#include "content/ShareCode.h"
#include "platform/core/Report.h"
#include "platform/render/Font.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataDirectory.h"

namespace fs = std::filesystem;

namespace content {
// Each continuation byte carries six bits under an 0x80 mark and the lead byte takes what is left,
// so U+00E9 becomes 0xC3 0xA9. The value is taken as it is: CleanTitle drops surrogates and
// everything from 0xF0000 up before it calls this.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string CleanTitle(std::string_view typed, int* leftOut) {
  const std::shared_ptr<Font> font = Font::Default();
  std::string title;
  size_t characters = 0;
  int dropped = 0;
  bool space = false;  // a space is owed before the next character
  // The loop has no step of its own; DecodeUtf8 must move `i` past what it read.
  for (size_t i = 0; i < typed.size();) {
    const size_t at = i;
    const uint32_t c = Font::DecodeUtf8(typed, i);
    // U+FFFD stands for bytes that did not decode, but it can also be typed; only the bytes EF BF
    // BD at this place tell the real character from broken input.
    const bool malformed = c == 0xFFFD && typed.compare(at, 3, "\xEF\xBF\xBD") != 0;
    if (c == ' ' || c == 0xA0 || c == 0x3000) {
      // Nothing is owed before the first kept character, and a space still owed at the end is
      // never written, which trims both ends. Spaces skipped here do not count as dropped.
      space = !title.empty();
      continue;
    }
    // Invisible format characters (zero widths, the ones that turn text
    // right to left, a byte-order mark) go too: what is drawn is the title.
    const bool format = c == 0xAD || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
                        (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
                        (c >= 0xE0000 && c <= 0xE007F);
    if (malformed || format || c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 ||
        (c >= 0xD800 && c < 0xE000) || (c >= 0xE000 && c < 0xF900) || c >= 0xF0000 || !(font && font->HasGlyph(c))) {
      ++dropped;
      continue;
    }
    // An owed space needs room too: at 31 characters a letter straight after still fits, but one
    // after a space would be the 33rd and is dropped, so a title never ends in a space.
    if (characters + (space ? 1 : 0) >= kTitleLength) {
      ++dropped;
      continue;
    }
    if (space) {
      title += ' ';
      ++characters;
      space = false;
    }
    AppendUtf8(title, c);
    ++characters;
  }
  if (leftOut) *leftOut = dropped;
  return title;
}
}  // namespace content

namespace content::PlayerLevels {
fs::path Folder() { return DataDirectory::Get() / "levels"; }

std::vector<PlayerLevelFile> List() {
  std::vector<PlayerLevelFile> files;
  std::error_code ec;
  // A missing folder sets `ec`, so the loop never starts and the list is empty; an error on the
  // way ends the loop and keeps what was read so far.
  for (fs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    PlayerLevelFile f;
    f.path = it->path().string();
    std::string error;
    if (std::optional<Level> level = Read(f.path, error)) {
      f.title = level->title;
      f.cleared = level->cleared;
    } else {
      f.title = it->path().stem().string();
      f.error = error;
    }
    files.push_back(std::move(f));
  }
  // A directory is walked in no set order. The three-digit padding in NewPath makes this order by
  // text follow the numbers up to level-999.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return files;
}

std::string NewTitle() {
  std::set<std::string> titles;
  // Unreadable files count by their file name, the title List gives them. Gaps are filled: with
  // "My level 1" and "My level 3" there, the result is "My level 2".
  for (const PlayerLevelFile& f : List()) titles.insert(f.title);
  for (int n = 1;; ++n)
    if (!titles.count("My level " + std::to_string(n))) return "My level " + std::to_string(n);
}

std::string NewPath() {
  std::error_code ec;
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "level-%03d.json", n);
    const fs::path path = Folder() / name;
    // A number with a .tmp file beside it is passed over too. Nothing is created here, so a second
    // call before the file is written gives the same path.
    if (!fs::exists(path, ec) && !fs::exists(path.string() + ".tmp", ec)) return path.string();
  }
}

bool Save(const Level& level, const std::string& path, std::string& error) {
  const fs::path target(path);
  std::string why;
  // A bare file name has an empty parent path, which means the current folder.
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // The write is tried only once the folder is there, so `why` holds the reason of whichever step
  // failed.
  if (!DataDirectory::Ensure(folder, &why) || !WriteFileAtomically(target, LevelFileText(level), why)) {
    error = Report::Line(Subject::Named("Level file", path), "", "could not be saved (" + why + ")");
    return false;
  }
  return true;
}

std::optional<Level> Read(const std::string& path, std::string& error) { return ReadLevelFile(path, error); }

// `by` goes into the file's text unescaped, so it must be a plain word without quotes.
bool MarkCleared(const std::string& path, const char* by, std::string& error) {
  std::optional<Level> level = Read(path, error);
  if (!level) return false;
  if (level->cleared != kDraft) return true;
  // The one word changed in the text as it is, so a hand-written file keeps
  // its own layout; written anew where that cannot be found.
  std::string text;
  {
    // Binary mode keeps the file's own line ends, and the block closes the file before it is
    // replaced below.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  // "cleared", then a colon and "no", with any spaces between.
  std::string marked = text;
  // A match not followed by a colon and "no" is passed over, such as the word used as a value. The
  // spaces around the colon are the one bit of layout lost: "cleared" : "no" becomes "cleared":
  // "bot".
  for (size_t at = text.find("\"cleared\""); at != std::string::npos; at = text.find("\"cleared\"", at + 1)) {
    size_t i = at + 9;
    auto spaces = [&] {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    };
    spaces();
    if (i >= text.size() || text[i] != ':') continue;
    ++i;
    spaces();
    if (text.compare(i, 4, "\"no\"") != 0) continue;
    marked = text.substr(0, at) + "\"cleared\": \"" + by + "\"" + text.substr(i + 4);
    break;
  }
  std::string ignored;
  // The search knows nothing of JSON nesting, so its result is parsed again and must carry `by`.
  // When nothing was replaced, the text still says draft, fails this test and is written anew from
  // the parsed level.
  std::optional<Level> check = ParseLevel(marked, path, ignored);
  if (!check || check->cleared != by) {
    level->cleared = by;
    marked = LevelFileText(*level);
  }
  std::string why;
  if (!WriteFileAtomically(path, marked, why)) {
    error = Report::Line(Subject::Named("Level file", path), "", "could not be saved (" + why + ")");
    return false;
  }
  return true;
}

std::string ShareCode(const Level& level) { return ShareCodeOf(LevelFileText(level, true)); }

std::optional<std::string> Import(std::string_view code, std::string& error) {
  std::optional<std::string> text = LevelTextOfShareCode(code, error);
  if (!text) return std::nullopt;
  std::optional<Level> level = ParseLevel(*text, "level code", error);
  if (!level) return std::nullopt;
  // The same level already in the folder is the one to open.
  const std::string mine = LevelFileText(*level);
  std::set<std::string> titles;
  for (const PlayerLevelFile& f : List()) {
    titles.insert(f.title);
    std::string ignored;
    // Both sides are text from LevelFileText, so a hand-written file's own layout does not hide a
    // match.
    if (std::optional<Level> other = Read(f.path, ignored); other && LevelFileText(*other) == mine) return f.path;
  }
  // Another level of the same title keeps its own; this one is numbered.
  if (titles.count(level->title)) {
    const std::string base = level->title;
    // Each try starts again from `base`, so with "Dock" and "Dock (2)" taken the title becomes
    // "Dock (3)".
    for (int n = 2; titles.count(level->title); ++n) level->title = base + " (" + std::to_string(n) + ")";
  }
  const std::string path = NewPath();
  if (!Save(*level, path, error)) return std::nullopt;
  return path;
}
}  // namespace content::PlayerLevels
