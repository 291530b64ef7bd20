#pragma once
// The preferences store: one JSON object of key -> integer or string, kept
// in one file. Saving replaces the file atomically (temporary file, flush,
// rename), so a crash at any instant leaves the old or the new store.
// A file that cannot be read as such an object is reported with one error
// line, moved aside as <file>.corrupt (or .corrupt.N) and the store starts
// empty, so every read gives its default.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

class PreferencesStore {
 public:
  static constexpr const char* FileName = "prefs.json";

  explicit PreferencesStore(std::filesystem::path filePath);

  const std::filesystem::path& FilePath() const { return filePath_; }

  // Replaces the contents with the file's. A missing file is an empty store.
  void Load();
  // Writes the store when it changed since the last load or save. False when
  // the write failed (reported once until a save succeeds again); the values
  // stay in memory and the next save tries again.
  bool Save();
  bool IsDirty() const { return dirty_; }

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
  // Moves (or, when `copy`, copies) the file to the first free
  // <file>.corrupt[.N]; returns the new path, or empty with `error` set.
  std::filesystem::path KeepAside(bool copy, std::string& error) const;
  bool WriteAtomically(const std::string& text, std::string& error) const;

  std::filesystem::path filePath_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
  bool saveFailureReported_ = false;
  // A read with the wrong type is reported once per key, and the file as
  // loaded is copied aside once, so the stored value is not lost when the
  // game overwrites it.
  mutable std::map<std::string, bool> wrongTypeReported_;
  mutable bool wrongTypeCopyKept_ = false;
};
