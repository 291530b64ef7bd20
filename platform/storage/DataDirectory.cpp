#include "platform/storage/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/core/Application.h"

namespace {
std::filesystem::path HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // No HOME (some service managers): fall back to the password database.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return {};
}
}  // namespace

// The override is the application's persistent data path, so --data-dir set
// by the app and Set() here are one and the same setting.
std::filesystem::path DataDirectory::Get() {
  const std::string& path = Application::persistentDataPath();
  return path.empty() ? Default() : std::filesystem::path(path);
}

void DataDirectory::Set(const std::filesystem::path& path) { Application::SetPersistentDataPath(path.string()); }

bool DataDirectory::IsOverridden() { return !Application::persistentDataPath().empty(); }

std::filesystem::path DataDirectory::Default() {
  // The XDG rules ignore relative values of XDG_DATA_HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    std::filesystem::path p(xdg);
    if (p.is_absolute()) return p / "cranetruck";
  }
  std::filesystem::path home = HomeDirectory();
  if (home.empty()) return std::filesystem::path("cranetruck-data");
  return home / ".local" / "share" / "cranetruck";
}

bool DataDirectory::Ensure(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (std::filesystem::is_directory(path)) return true;
  if (error) *error = ec ? ec.message() : "not a directory";
  return false;
}
