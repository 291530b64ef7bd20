/*
 * Opens an SDL window with an OpenGL context and translates SDL's events for the engine. Open goes
 * through its checks in order and undoes what it has started when one fails, so a GlWindow object
 * always holds both a window and a context. After that, PumpEvents drains SDL's queue into
 * PlatformEvents, and a size change among the events also refreshes Screen through UpdateScreen.
 */
#include "platform/render/GlWindow.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformEvents.h"
#include "platform/render/RenderBackend.h"

// PumpEvents passes SDL's key codes on unconverted, so the two sets of values must agree.
static_assert(PlatformKey::Right == SDLK_RIGHT && PlatformKey::Up == SDLK_UP && PlatformKey::F1 == SDLK_F1 &&
                  PlatformKey::LeftShift == SDLK_LSHIFT && PlatformKey::Escape == SDLK_ESCAPE &&
                  PlatformKey::RightAlt == SDLK_RALT && PlatformKey::Return == SDLK_RETURN,
              "PlatformKey values are SDL key codes");

// Fails with nullptr and a reason in *error, if error is given. The order matters: the display is
// checked before SDL starts, and the size is fitted after, since the display's bounds come from
// SDL.
std::unique_ptr<GlWindow> GlWindow::Open(int width, int height, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<GlWindow> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (width <= 0 || height <= 0) return fail("window size must be positive");
  // Without a display server SDL would quietly pick its offscreen driver; the
  // game should say there is no display instead. Asking for a driver by name
  // (SDL_VIDEODRIVER=offscreen for screenshots without X) still works.
  auto set = [](const char* name) {
    // A variable set to an empty string counts as not set.
    const char* v = std::getenv(name);
    return v && *v;
  };
#ifdef __EMSCRIPTEN__
  // A page has its canvas; the wasm build under node (its tests) has none.
  // clang-format off
  if (!EM_ASM_INT({ return typeof document !== 'undefined' && Module['canvas'] ? 1 : 0; })) {
    return fail("there is no page to draw in");
  }
  // clang-format on
#else
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
    return fail("neither DISPLAY nor WAYLAND_DISPLAY is set");
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
  // The driver name can be null, which std::string must not be built from.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // SDL can still fall back to a driver without a screen when DISPLAY is set but nothing answers
  // there. That is a failure unless a driver was asked for by name.
  if (!set("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
    // SDL counts the starts of a subsystem, so this takes back only the start made above and
    // leaves an earlier window's video running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // With DISPLAY=:1 the message reads "the display :1 cannot be opened"; without a value it says
    // "the display server".
    const char* display = std::getenv("DISPLAY");
    return fail(std::string("the display ") + (display && *display ? display : "server") + " cannot be opened");
  }
  // A huge window only costs memory (16384 x 16384 is gigabytes of
  // buffers): open the largest one of the same shape within the display, or
  // within kMaxWindowSide where the display is smaller than that.
  WindowSize max{RenderBackend::kMaxWindowSide, RenderBackend::kMaxWindowSide};
  // Each side takes the larger of the two limits on its own. If the query fails, kMaxWindowSide
  // stands for both.
  if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0)
    max = {std::max(usable.w, max.width), std::max(usable.h, max.height)};
  const WindowSize fitted = FitWindow({width, height}, max);
  if (fitted.width != width || fitted.height != height) {
    Log::Line("Window " + std::to_string(width) + "x" + std::to_string(height) + " is larger than the largest (" +
              std::to_string(max.width) + "x" + std::to_string(max.height) + "); opening " +
              std::to_string(fitted.width) + "x" + std::to_string(fitted.height));
    width = fitted.width;
    height = fitted.height;
  }
#ifdef __EMSCRIPTEN__
  // WebGL 2 (OpenGL ES 3.0), without the canvas's own antialiasing: frames
  // are blitted to it, which a multisampled canvas refuses.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  // SDL reads these attributes when it makes the window and context, so they must be set before.
  // The window needs no depth or stencil of its own: the scene's depth lives in the render
  // targets.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("Crane Truck", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    // The message is copied before the cleanup, whose SDL calls could replace it.
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
#ifdef __EMSCRIPTEN__
    std::string why = std::string("no WebGL 2 context: ") + SDL_GetError();
#else
    std::string why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
#endif
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  // Vsync; adaptive where the driver offers it.
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  // The object takes over both handles and frees them in its destructor. The constructor is
  // private, so std::make_unique cannot reach it.
  return std::unique_ptr<GlWindow>(new GlWindow(window, context));
}

// The context goes before the window it was made for.
GlWindow::~GlWindow() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  // SDL's video stays up for the rest of the process: quitting it unloads the
  // GL driver, which a later window would load again (and leak checkers lose
  // track of the driver's own allocations).
}

void GlWindow::MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

// The sizes are zeroed first, so the caller gets defined values whatever SDL does.
void GlWindow::DrawableSize(int& width, int& height) const {
  width = height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

std::string GlWindow::videoDriver() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver ? driver : "";
}

// Falls back to 96 dots per inch and 60 Hz where SDL has no answer. It needs a live window but no
// event, so it can also set Screen before the first resize.
void GlWindow::UpdateScreen() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  float dpi = 96.0f;
  // SDL gives a negative index when it cannot tell the display; the first display is used then.
  const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
  float ddpi = 0;
  if (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) dpi = ddpi;
  int winW = 0;
  SDL_GetWindowSize(window_, &winW, nullptr);
  // A 1440 point wide window with a 2880 pixel drawable doubles the density, 110 becoming 220. The
  // test keeps a zero width out of the division.
  if (winW > 0) dpi *= static_cast<float>(w) / static_cast<float>(winW);  // high-DPI drawables
  SDL_DisplayMode mode;
  int refresh = 60;
  // SDL reports a refresh rate of 0 for unknown, which leaves the 60.
  if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) refresh = mode.refresh_rate;
  Screen::Set(w, h, dpi, refresh);
}

void GlWindow::PumpEvents() {
  int winW = 1, winH = 1, drawW = 1, drawH = 1;
  SDL_GetWindowSize(window_, &winW, &winH);
  SDL_GL_GetDrawableSize(window_, &drawW, &drawH);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    PlatformEvent ev;
    using T = PlatformEvent::Type;
    switch (e.type) {
      case SDL_QUIT: ev.type = T::Quit; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Screen is updated first because the event's size is read from it, and subscribers
            // then find the new values there too.
            UpdateScreen();
            ev.type = T::WindowResized;
            ev.width = Screen::width();
            ev.height = Screen::height();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST: ev.type = T::FocusLost; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: ev.type = T::FocusGained; break;
          case SDL_WINDOWEVENT_MINIMIZED: ev.type = T::Minimized; break;
          case SDL_WINDOWEVENT_RESTORED: ev.type = T::Restored; break;
          // This continues the while loop, not the switch, so an event without a counterpart is
          // never delivered. The outer default does the same.
          default: continue;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
        ev.x = static_cast<float>(e.button.x);
        ev.y = static_cast<float>(e.button.y);
        ev.button = e.button.button;
        // SDL also sends mouse events made up from touches, under this special id. The flag lets
        // subscribers tell them from a real mouse, as the finger events arrive as well.
        ev.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
        break;
      case SDL_MOUSEMOTION:
        ev.type = T::MouseMove;
        ev.x = static_cast<float>(e.motion.x);
        ev.y = static_cast<float>(e.motion.y);
        ev.dx = static_cast<float>(e.motion.xrel);
        ev.dy = static_cast<float>(e.motion.yrel);
        ev.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
        break;
      case SDL_MOUSEWHEEL: {
        ev.type = T::MouseWheel;
        int mx = 0, my = 0;
        // The position is asked for separately, in the same window points as the other mouse
        // events, so that it is converted with them below.
        SDL_GetMouseState(&mx, &my);
        ev.x = static_cast<float>(mx);
        ev.y = static_cast<float>(my);
        ev.dx = e.wheel.preciseX;
        ev.dy = e.wheel.preciseY;
        ev.fromTouch = e.wheel.which == SDL_TOUCH_MOUSEID;
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
        ev.type = e.type == SDL_FINGERDOWN ? T::FingerDown : e.type == SDL_FINGERUP ? T::FingerUp : T::FingerMotion;
        // SDL gives finger positions as shares of the window: 0.5 on a 1920 pixel wide drawable is
        // 960. They are therefore in drawable pixels already, while mouse positions are still in
        // window points.
        ev.x = e.tfinger.x * drawW;
        ev.y = e.tfinger.y * drawH;
        ev.dx = e.tfinger.dx * drawW;
        ev.dy = e.tfinger.dy * drawH;
        ev.fingerId = e.tfinger.fingerId;
        ev.pressure = e.tfinger.pressure;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        ev.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
        ev.key = e.key.keysym.sym;
        ev.repeat = e.key.repeat != 0;
        break;
      case SDL_TEXTINPUT:
        ev.type = T::TextInput;
        // The whole SDL array is copied, so ev.text must be at least as large; the last byte is
        // then forced to zero to keep the text terminated.
        static_assert(sizeof ev.text >= sizeof e.text.text);
        std::memcpy(ev.text, e.text.text, sizeof e.text.text);
        ev.text[sizeof ev.text - 1] = '\0';
        break;
      default: continue;
    }
    // Mouse positions come in window points; the game works in drawable pixels.
    PlatformEvents::Deliver(ToDrawablePixels(ev, winW, winH, drawW, drawH));
  }
}
