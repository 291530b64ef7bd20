#pragma once
// The window and the GPU, or nothing at all (headless). The app creates one
// backend at start-up and keeps it for the run; RenderSystem draws each
// frame through the active backend.
//
//   auto backend = RenderBackend::Create(flags.headless, 540, 960);
//   per frame: backend->PumpEvents(); engine.Frame(dt);
//   at the end: if (!shot.empty()) backend->SaveScreenshot(shot);
#include <memory>
#include <string>

#include "platform/core/PlatformEvents.h"

struct FrameData;

// A window size, and the size a window is opened at: the asked size where it
// fits in maxWidth x maxHeight, else the largest size of the same shape that
// does (at least 1 x 1).
struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};
WindowSize FitWindow(WindowSize asked, WindowSize max);

// Mouse events arrive in window points; on a high-DPI display the drawable
// has more pixels than the window has points (a scale factor of 2 doubles
// both axes). Scales a mouse event's position (and its motion; not wheel
// steps) from points to drawable pixels; other events pass unchanged, as
// touches come normalised to the drawable already.
PlatformEvent ToDrawablePixels(PlatformEvent event, int windowWidth, int windowHeight, int drawableWidth,
                               int drawableHeight);

class RenderBackend {
 public:
  // The largest window side opened, unless the display is larger.
  static constexpr int kMaxWindowSide = 4096;

  virtual ~RenderBackend();

  // Opens a resizable, high-DPI aware window with vsync and an OpenGL 3.3
  // core context, no larger than kMaxWindowSide or the display, whichever
  // is larger (FitWindow; one line says so when the asked size is cut down). nullptr (and the reason in *error) when no
  // display can be opened or the GPU lacks OpenGL 3.3.
  static std::unique_ptr<RenderBackend> CreateWindowed(int width, int height, std::string* error = nullptr);
  // The null backend: no window, nothing drawn; the screen is width x height.
  static std::unique_ptr<RenderBackend> CreateHeadless(int width, int height);
  // The app's choice: headless when asked; otherwise a window, and where none
  // can be opened one line says so and the game runs headless.
  static std::unique_ptr<RenderBackend> Create(bool headless, int width, int height);
  // The backend frames are drawn with (the last one created and alive).
  static RenderBackend* active();

  virtual bool isHeadless() const = 0;
  // Delivers pending window and input events to PlatformEvents' subscribers.
  // Closing the window also asks the app to quit (Application::Quit).
  virtual void PumpEvents() = 0;
  // Draws the frame and shows it.
  virtual void Draw(const FrameData& frame) = 0;
  // Writes the last frame drawn as a PNG. False (with one error line) when
  // nothing was drawn yet, the backend is headless or the file can't be written.
  virtual bool SaveScreenshot(const std::string& path) = 0;
  virtual int framesDrawn() const = 0;
  // Builds, and draws once out of sight, every shader program frames like
  // this one can need (its fog, sun and shadows, its quality, items of every
  // kind, particles, ambient occlusion, the 2D layer) that no frame has
  // drawn yet, and what is still waiting of the start-up set (a window
  // foresees the default lighting at the current quality and draws it a piece
  // a frame while frames have no camera, as on the loading screen). The render
  // system asks at each scene load; a frame with a camera does the same for
  // whatever it draws that is still missing, before drawing it. So no frame of
  // play waits for a shader to compile.
  virtual void Prewarm(const FrameData& /*like*/) {}
  // Shader programs built so far.
  virtual int shaderProgramsBuilt() const { return 0; }
  // Shadow maps drawn so far: a frame whose casters and sun moved by less
  // than a quarter of a map texel since the last map keeps that one.
  virtual int shadowMapsDrawn() const { return 0; }
  // Renderer description ("llvmpipe (LLVM 15.0.6, 256 bits)"), "none" headless.
  virtual std::string description() const = 0;

 protected:
  RenderBackend();
};
