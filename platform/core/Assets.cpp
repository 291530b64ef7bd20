#include "platform/core/Assets.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/auxv.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The running executable: /proc/self/exe, or where /proc is not mounted (a
// bare chroot) the path it was started by, made absolute. Empty when neither
// is known.
fs::path Executable() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN)); started && *started) {
    exe = fs::weakly_canonical(fs::absolute(started, ec), ec);
    if (!ec) return exe;
  }
#endif
  return {};
}

std::vector<fs::path> Roots() {
  std::vector<fs::path> roots;
  if (const char* dir = std::getenv("CRANETRUCK_ASSETS_DIR"); dir && *dir) roots.emplace_back(dir);
  if (const char* src = std::getenv("CRANETRUCK_SOURCE_DIR"); src && *src) roots.emplace_back(fs::path(src) / "assets");
  if (const fs::path exe = Executable(); !exe.empty()) {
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
    // An absolute path replaces the root when joined, so it is tried as it stands.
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
