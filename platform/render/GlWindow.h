#pragma once
// The game's window: SDL2's window with its OpenGL 3.3 core context (WebGL 2
// in a page), vsync on, and the window's events turned into the engine's
// PlatformEvents. Knows nothing of drawing. Private to the OpenGL backend
// (no SDL header here).
#include <memory>
#include <string>

struct SDL_Window;

class GlWindow {
 public:
  // Opens a resizable, high-DPI aware window no larger than the display or
  // RenderBackend::kMaxWindowSide, whichever is larger (one line says so
  // when the asked size is cut down), with its context current. nullptr,
  // and the reason in *error, when there is no display or no OpenGL 3.3.
  static std::unique_ptr<GlWindow> Open(int width, int height, std::string* error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  void MakeCurrent();
  // Shows the frame drawn into the window's own framebuffer.
  void Swap();
  // The drawable's size in pixels (0 x 0 while minimised).
  void DrawableSize(int& width, int& height) const;
  // Tells Screen the drawable's size, dots per inch and refresh rate.
  void UpdateScreen();
  // Delivers pending window and input events to PlatformEvents' subscribers
  // (mouse positions in drawable pixels).
  void PumpEvents();
  // SDL's video driver ("x11", "wayland", ...).
  std::string videoDriver() const;

 private:
  GlWindow(SDL_Window* window, void* context) : window_(window), context_(context) {}
  SDL_Window* window_;
  void* context_;  // SDL_GLContext
};
