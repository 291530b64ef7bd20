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
bool quitRequested();
void ClearQuitRequest();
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
