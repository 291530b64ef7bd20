/*
 * Holds the app and screen facts in one shared state that the setters overwrite and the getters
 * read. A quit request comes from Quit() or from a signal and only raises a flag, so the frame
 * loop has to poll quitRequested.
 */
#include "platform/core/Application.h"

#include <signal.h>

#ifndef CRANETRUCK_VERSION
#define CRANETRUCK_VERSION "0.0.0"
#endif
#ifndef CRANETRUCK_IDENTIFIER
#define CRANETRUCK_IDENTIFIER "com.cranetruck.game"
#endif
#ifndef CRANETRUCK_DEVELOPMENT
#define CRANETRUCK_DEVELOPMENT 0
#endif

namespace {
struct AppState {
  std::string identifier = CRANETRUCK_IDENTIFIER;
  std::string version = CRANETRUCK_VERSION;
  int targetFrameRate = -1;
  bool quit = false;
  std::string dataPath;
  int width = 1080, height = 1920, refresh = 60;
  float dpi = 160;
};
AppState& A() {
  // Built on first use, so it is ready even for a call made during static initialisation.
  static AppState a;
  return a;
}

// Set by the signal handler, which may do nothing else that is not async-signal-safe.
volatile sig_atomic_t quitSignal = 0;

// Writes a separate flag rather than AppState, whose first-use construction is not safe inside a
// signal handler.
void OnQuitSignal(int) { quitSignal = 1; }

void Handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  // Blocks no additional signals while the handler runs.
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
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
bool quitRequested() { return A().quit || quitSignal != 0; }
// Clears both sources, as either alone keeps quitRequested true. It does not install the handler
// again: after a signal has fired, QuitOnSignals must be called once more.
void ClearQuitRequest() {
  A().quit = false;
  quitSignal = 0;
}
void QuitOnSignals() {
  // SA_RESETHAND: the handler runs once; a second signal takes the default road.
  // SA_RESTART: a blocking call the signal lands in carries on.
  for (int signal : {SIGINT, SIGTERM}) Handle(signal, &OnQuitSignal, SA_RESETHAND | SA_RESTART);
}
void DefaultSignals() {
  for (int signal : {SIGINT, SIGTERM}) Handle(signal, SIG_DFL, 0);
}
// Returns a reference to the stored string, so a caller that keeps it sees later changes; copy it
// to hold the old path.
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
