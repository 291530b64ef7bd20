#pragma once
// The game's view of the preferences store: static calls in the engine's
// style, Preferences::GetInt("currentLevel", 1). The store is opened on first
// use from DataDirectory::Get()/prefs.json, or explicitly with Open().
// Main thread only, like the rest of the game.
#include <filesystem>
#include <string>

#include "platform/storage/PreferencesStore.h"

class Preferences {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the store to disk now (nothing happens when nothing changed).
  static void Save();

  // Uses <directory>/prefs.json from now on. An open store with unsaved
  // changes is saved first, so switching never drops values.
  static void Open(const std::filesystem::path& directory);
  // Saves and forgets the open store; the next call opens it again.
  static void Close();
  static bool IsOpen();
  // The open store (opening it when needed).
  static PreferencesStore& Store();
};
