#pragma once
// The preferences store: one JSON object of key -> integer or string, kept
// in one file. Saving replaces the file atomically (temporary file, flush,
// rename), so a crash at any instant leaves the old or the new store.
//
// Nothing a player saved is lost:
// - A file that is not such an object at all is reported with one error
//   line, moved aside under a name never used before (<file>.corrupt, then
//   .corrupt.1, .corrupt.2 ...) and the store starts empty.
// - A key of another type (true, 2.5, null, an object) is set aside alone:
//   the file as loaded is copied aside, the other keys are kept and that key
//   reads as its default.
// - A file that exists but cannot be read (permissions, a folder, a FIFO, a
//   device, larger than kMaxFileSize) is left exactly as it is: one error
//   line, and the store plays on in memory without ever writing over it.
// - When a file cannot be moved aside it is not written over either.
// - A store that is a symbolic link keeps its link: saves replace the file
//   it points to, atomically, in that file's folder.
// Only regular files are opened, never blocking and never read past the limit.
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
  // True when the loaded file could neither be read nor moved aside: it is
  // never written over, the values live in memory for this run.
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

  void ReportWrongType(const std::string& key, const char* wanted) const;
  // Moves the file, or when `copy` writes `text` (the file as loaded), to the
  // first free <file>.corrupt[.N], never replacing anything there; returns
  // the new path, or empty with `error` set.
  std::filesystem::path KeepAside(bool copy, const std::string& text, std::string& error) const;
  bool WriteAtomically(const std::string& text, std::string& error) const;

  std::filesystem::path filePath_;
  std::filesystem::path targetPath_;
  std::map<std::string, Value> values_;
  std::string loadedText_;  // the file as loaded, for a copy kept aside later
  bool dirty_ = false;
  bool inMemoryOnly_ = false;
  ReportOnce saveFailure_;  // said once until a save succeeds again
  // A read with the wrong type is reported once per key, and the file as
  // loaded is copied aside once, so the stored value is not lost when the
  // game overwrites it.
  mutable ReportOnce wrongType_;  // once per key and load
  mutable bool wrongTypeCopyKept_ = false;
};
