#pragma once
// The preferences store: one JSON object of key -> integer or string, kept
// in one file. Saving replaces the file atomically (temporary file, flush,
// rename), so a crash at any instant leaves the old or the new store.
//
// Nothing a player saved is lost:
// - A file whose structure is broken (cut short, not an object at all) is
//   reported with one error line naming the file and the line, moved aside
//   under a name never used before (<file>.corrupt, then .corrupt.1,
//   .corrupt.2 ...) and the store starts empty. So is a file larger than
//   kMaxFileSize, which no save of the game wrote: moved aside whole.
// - A damaged value costs only itself: a bad byte in a string (bytes that
//   are not UTF-8, a raw control character, an unpaired \ud800 escape) is
//   read as U+FFFD, and a key of another type (true, 2.5, 1e309, an integer
//   past the int range, null, an object) is set aside alone. Every other key
//   is read, the file as loaded is copied aside, one error line names each
//   fault with its key and line, and the next save writes the store without
//   them.
// - A file that exists but cannot be read (permissions, a folder, a FIFO, a
//   device) is left exactly as it is: one error line, and the store plays on
//   in memory without ever writing over it.
// - When a file or a value cannot be kept aside it is not written over
//   either: the store plays on in memory.
// - A store that is a symbolic link keeps its link: saves replace the file
//   it points to, atomically, in that file's folder.
// Only regular files are opened, never blocking and never read past the
// limit. The files the store writes next to itself (<file>.tmp for a save,
// <file>.corrupt.tmp for a copy kept aside) are made anew each time: a stale
// one (a kill mid-write, or a link, a FIFO, anything left under that name) is
// removed first and never opened, and the new one is created exclusively,
// never through a link and never blocking. A copy kept aside is written
// whole under its temporary name, then renamed: a .corrupt file is always
// complete.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "platform/core/Report.h"

class PreferencesStore {
 public:
  static constexpr const char* FileName = "prefs.json";
  // A store is a few hundred bytes; a larger file is not one.
  static constexpr size_t kMaxFileSize = 1 << 20;

  explicit PreferencesStore(std::filesystem::path filePath);

  const std::filesystem::path& FilePath() const { return filePath_; }

  // Replaces the contents with the file's. A missing file is an empty store.
  void Load();
  // Writes the store when it changed since the last load or save. False when
  // the write failed (reported once until a save succeeds again); the values
  // stay in memory and the next save tries again. False, quietly, while the
  // file is kept as it is (see InMemoryOnly).
  bool Save();
  bool IsDirty() const { return dirty_; }
  // True when the loaded file (or a value in it) could neither be read nor
  // kept aside: it is never written over, the values live in memory for
  // this run.
  bool InMemoryOnly() const { return inMemoryOnly_; }
  // The file saves replace: FilePath(), or where its symbolic link points.
  const std::filesystem::path& TargetPath() const { return targetPath_; }

  int GetInt(const std::string& key, int defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Number of keys, for tools and tests.
  size_t Count() const { return values_.size(); }

 private:
  using Value = std::variant<int, std::string>;

  // `replacing`: the game is about to write a value of the type it wants.
  void ReportWrongType(const std::string& key, const char* wanted, bool replacing) const;
  // Before a loaded value of the other type is replaced: its copy kept
  // aside (once per load), or, when that fails, the store kept in memory.
  void KeepBeforeReplacing(const std::string& key, bool wantInt);
  // Copies the file as loaded aside once per load; true when a copy is kept
  // (now or before). When it cannot be, the store stops writing the file.
  bool KeepLoadedCopy(std::string& where) const;
  // Moves the file, or when `copy` writes `text` (the file as loaded), to the
  // first free <file>.corrupt[.N], never replacing anything there; returns
  // the new path, or empty with `error` set.
  std::filesystem::path KeepAside(bool copy, const std::string& text, std::string& error) const;
  bool WriteAtomically(const std::string& text, std::string& error) const;
  // The store's JSON text (as nlohmann::json writes it, indented by two)
  // appended to out; false, with out as it was, where a key or a string
  // needs escaping (the caller then writes it through nlohmann::json).
  bool AppendPlainJson(std::string& out) const;
  // Makes the paths a save uses for targetPath_.
  void TargetChanged();
  std::string LineOf(const std::string& key) const;

  std::filesystem::path filePath_;
  std::filesystem::path targetPath_;
  // Made once for targetPath_, so a save allocates nothing on its way.
  std::filesystem::path targetTemporary_, targetFolder_;
  std::string saveText_;
  std::map<std::string, Value> values_;
  std::map<std::string, int> lines_;  // where each key stood in the file as loaded
  std::string loadedText_;            // the file as loaded, for a copy kept aside later
  bool dirty_ = false;
  mutable bool inMemoryOnly_ = false;
  ReportOnce saveFailure_;  // said once until a save succeeds again
  // A read with the wrong type is reported once per key, and the file as
  // loaded is copied aside once, so the stored value is not lost when the
  // game overwrites it.
  mutable ReportOnce wrongType_;  // once per key and load
  mutable bool wrongTypeCopyKept_ = false;
};
