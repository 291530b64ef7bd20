#include "platform/core/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::vector<fs::path> Roots() {
  std::vector<fs::path> roots;
  if (const char* dir = std::getenv("CRANETRUCK_ASSETS_DIR"); dir && *dir) roots.emplace_back(dir);
  if (const char* src = std::getenv("CRANETRUCK_SOURCE_DIR"); src && *src) roots.emplace_back(fs::path(src) / "assets");
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    roots.push_back(exe.parent_path() / "assets");
    roots.push_back(exe.parent_path().parent_path() / "assets");
    // Installed: <prefix>/games/cranetruck finds <prefix>/share/cranetruck.
    // Without a source-tree fallback this is the last place tried, the one
    // an error about a missing asset names.
    roots.push_back((exe.parent_path() / CRANETRUCK_INSTALLED_ASSETS).lexically_normal());
  }
#ifdef CRANETRUCK_SOURCE_ASSETS
  roots.emplace_back(CRANETRUCK_SOURCE_ASSETS);
#endif
#ifdef __EMSCRIPTEN__
  roots.emplace_back("/assets");  // the page's packaged assets
#endif
  return roots;
}
}  // namespace

std::string AssetPath(std::string_view relative) {
  std::error_code ec;
  fs::path last;
  for (const fs::path& root : Roots()) {
    last = root / fs::path(relative);
    if (fs::exists(last, ec)) return last.string();
  }
  return last.string();
}

std::string FindAsset(std::string_view relative) {
  std::error_code ec;
  for (const fs::path& root : Roots()) {
    fs::path candidate = root / fs::path(relative);
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return {};
}
