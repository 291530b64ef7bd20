#pragma once
// A level's share code: its file, compressed and written as one short line
// to paste anywhere (a message, a page's address: `#level=CODE`).
//
//   CT1-<letters, digits, '-' and '_'>
//
// The mark "CT1-" names the kind of code and its version; the rest is the
// level file's compact text, deflated against a dictionary of the level
// format's own words (so a small level packs into a few hundred letters),
// followed by a check of the text (CRC-32), in base64 for addresses
// (RFC 4648 section 5, no padding). A code is only ever read whole: one
// that is foreign, from a later game, cut short or altered is refused with
// one line saying which, and nothing is made of it.
#include <optional>
#include <string>
#include <string_view>

namespace content {
inline constexpr const char* kShareCodeMark = "CT1-";

// The code of a level file's text (the compact text, LevelFileText(level, true)).
std::string ShareCodeOf(std::string_view levelText);

// The level file's text a code holds. Spaces and line breaks in it are
// ignored (a pasted code may be wrapped), and a whole address is taken from
// its "level=". On a code that is none returns nothing and sets `error` to
// one line saying why.
std::optional<std::string> LevelTextOfShareCode(std::string_view code, std::string& error);
}  // namespace content
