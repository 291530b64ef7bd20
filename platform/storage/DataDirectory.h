#pragma once
// Where the game keeps what it writes (preferences, analytics queue).
// Linux convention: $XDG_DATA_HOME/cranetruck, else ~/.local/share/cranetruck.
// The app's --data-dir flag overrides it (Application::persistentDataPath,
// which Set() writes too).
#include <filesystem>
#include <string>

class DataDirectory {
 public:
  // The folder in use: the override when one is set, else the default.
  static std::filesystem::path Get();
  // Overrides the folder for the rest of the run (an empty path clears it).
  static void Set(const std::filesystem::path& path);
  static bool IsOverridden();

  // The platform default, resolved from the environment each call.
  static std::filesystem::path Default();

  // Creates the folder (and its parents) when missing. False, with the
  // reason in `error`, when it does not exist afterwards.
  static bool Ensure(const std::filesystem::path& path, std::string* error = nullptr);

  // Called after a file in the data folder is complete: on the desktop the
  // writer's fsync already made it durable; in the browser the folder is
  // copied to the page's IndexedDB (in the background, whole files only).
  static void Persist();
};
