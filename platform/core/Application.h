#pragma once
// Facts about the running app and the screen it draws on.
#include <string>

namespace Application {
const std::string& identifier();
const std::string& version();
// True in a development build (the stand-in for running inside the editor).
bool isEditor();
bool isDevelopmentBuild();
int targetFrameRate();
void SetTargetFrameRate(int fps);
// Asks the app to end after the current frame (quit calls are delivered).
void Quit();
// True once Quit() was called or a quit signal arrived (see QuitOnSignals).
bool quitRequested();
void ClearQuitRequest();
// From now on SIGINT and SIGTERM ask the app to quit, as closing its window
// does, so the frame loop ends and the quit path (pause, quit, save) runs.
// A second signal of the same kind ends the process at once.
void QuitOnSignals();
// Gives SIGINT and SIGTERM back their default handling (tests).
void DefaultSignals();
// Where saved data lives (set by the app from --data-dir or XDG).
const std::string& persistentDataPath();
void SetPersistentDataPath(std::string path);
}  // namespace Application

namespace Screen {
int width();
int height();
float dpi();
int refreshRate();  // the display's refresh rate in Hz
void Set(int width, int height, float dpi, int refreshRate);
}  // namespace Screen
