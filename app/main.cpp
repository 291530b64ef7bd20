// The Crane Truck executable: flags, then the frame loop until the player
// quits or the requested number of frames has run.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Flags.h"
#include "content/Content.h"
#include "platform/core/Core.h"

namespace {
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/cranetruck";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/cranetruck";
  return ".cranetruck";
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto flags = ParseFlags(args, error);
  if (!flags) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (flags->help) {
    std::fputs(FlagsUsage().c_str(), stdout);
    return 0;
  }

  Application::SetPersistentDataPath(flags->dataDir.empty() ? DefaultDataDir() : flags->dataDir);
  ContentOptions options;
  options.levelOverride = flags->level;
  RegisterContent(options);
  SceneManager::LoadScene(0);

  const float frameTime = 1.f / 60.f;
  Engine& engine = Engine::Get();
  for (long frame = 0; flags->frames < 0 || frame < flags->frames; ++frame) {
    engine.Frame(frameTime);
    if (Application::quitRequested()) break;
  }
  // Leaving the game: the app goes to the background, then quits.
  engine.DeliverApplicationPause(true);
  engine.DeliverApplicationQuit();
  Engine::Reset();
  return 0;
}
