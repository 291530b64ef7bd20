#pragma once
// Writing a level back as its file: the JSON of the README's "Adding a
// level", in the same order of fields, leaving out every optional field
// that holds its default, so reading the text gives the same level again.
#include <string>

namespace content {
struct Level;

// The file's text: indented for a file on disk, or on one line with no
// spaces (`compact`) for a share code.
std::string LevelFileText(const Level& level, bool compact = false);
}  // namespace content
