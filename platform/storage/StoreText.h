#pragma once
// Reads the text of a preferences file: one JSON object of key -> integer or
// string. Written for the store alone, so that a damaged file costs as
// little as it can:
// - a bad byte inside a string (bytes that are not UTF-8, a raw control
//   character, an unpaired \ud800 surrogate escape, an unknown escape) is
//   read as U+FFFD and noted, and every key is still read;
// - a value of another type (true, 2.5, 1e309, -99999999999999999999, null,
//   an object, an array) is noted with its key and line and left out;
// - only a file whose structure is broken (cut short, not an object, text
//   after it) is not read at all.
// Every note carries the line it was found on (1 = the first).
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace store_text {

using Value = std::variant<int, std::string>;

struct Key {
  Value value;
  int line = 0;
};

struct Note {
  int line = 0;
  std::string what;  // "bytes that are not UTF-8 in a string", "a boolean for key \"x\""
};

struct Parsed {
  bool structureBroken = false;
  std::string structureProblem;  // what is wrong, with its line, when broken
  bool notAnObject = false;      // the file holds another kind of value
  std::map<std::string, Key> keys;
  std::vector<Note> mended;    // bad bytes read as U+FFFD
  std::vector<Note> setAside;  // values of another type, left out
};

Parsed Parse(std::string_view text);

}  // namespace store_text
