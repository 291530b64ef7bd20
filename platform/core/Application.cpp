#include "platform/core/Application.h"

#ifndef CRANETRUCK_VERSION
#define CRANETRUCK_VERSION "0.0.0"
#endif
#ifndef CRANETRUCK_DEVELOPMENT
#define CRANETRUCK_DEVELOPMENT 0
#endif

namespace {
struct AppState {
  std::string identifier = "com.cranetruck.game";
  std::string version = CRANETRUCK_VERSION;
  int targetFrameRate = -1;
  bool quit = false;
  std::string dataPath;
  int width = 1080, height = 1920, refresh = 60;
  float dpi = 160;
};
AppState& A() {
  static AppState a;
  return a;
}
}  // namespace

namespace Application {
const std::string& identifier() { return A().identifier; }
const std::string& version() { return A().version; }
bool isEditor() { return CRANETRUCK_DEVELOPMENT != 0; }
bool isDevelopmentBuild() { return CRANETRUCK_DEVELOPMENT != 0; }
int targetFrameRate() { return A().targetFrameRate; }
void SetTargetFrameRate(int fps) { A().targetFrameRate = fps; }
void Quit() { A().quit = true; }
bool quitRequested() { return A().quit; }
void ClearQuitRequest() { A().quit = false; }
const std::string& persistentDataPath() { return A().dataPath; }
void SetPersistentDataPath(std::string path) { A().dataPath = std::move(path); }
}  // namespace Application

namespace Screen {
int width() { return A().width; }
int height() { return A().height; }
float dpi() { return A().dpi; }
int refreshRate() { return A().refresh; }
void Set(int width, int height, float dpi, int refreshRate) {
  A().width = width;
  A().height = height;
  A().dpi = dpi;
  A().refresh = refreshRate;
}
}  // namespace Screen
