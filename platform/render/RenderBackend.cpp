/*
 * Chooses between a windowed backend and a null one, and holds the size and input arithmetic that
 * windows need. The base constructor appends each backend to one shared list and the destructor
 * takes it out, so active() follows object lifetime with no separate registration. Create tries
 * the window first and turns a failure into a log line and a headless run.
 */
#include "platform/render/RenderBackend.h"

#include <algorithm>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Report.h"
#include "platform/render/FrameData.h"
#include "platform/render/GlBackend.h"

namespace {
std::vector<RenderBackend*>& Alive() {
  // A function-local static is built on first use, so a backend constructed during static
  // initialisation still finds the list.
  static std::vector<RenderBackend*> alive;
  return alive;
}

class NullBackend final : public RenderBackend {
 public:
  NullBackend(int width, int height) { Screen::Set(width, height, 96.0f, 60); }
  bool isHeadless() const override { return true; }
  void PumpEvents() override {}
  void Draw(const FrameData&) override {}
  bool SaveScreenshot(const std::string& path) override {
    Report::Error("Screenshot " + path + " not written: nothing is drawn when running headless");
    return false;
  }
  int framesDrawn() const override { return 0; }
  std::string description() const override { return "none"; }
};

}  // namespace

RenderBackend::RenderBackend() { Alive().push_back(this); }

RenderBackend::~RenderBackend() {
  auto& alive = Alive();
  std::erase(alive, this);
}

RenderBackend* RenderBackend::active() {
  auto& alive = Alive();
  // Destroying the newest backend makes the one before it active again.
  return alive.empty() ? nullptr : alive.back();
}

WindowSize FitWindow(WindowSize asked, WindowSize max) {
  // long long holds the product of two int sides, and the minimum of 1 keeps the divisors above
  // zero.
  const long long w = std::max(asked.width, 1), h = std::max(asked.height, 1);
  const long long mw = std::max(max.width, 1), mh = std::max(max.height, 1);
  if (w <= mw && h <= mh) return {static_cast<int>(w), static_cast<int>(h)};
  // Scale by the tighter side; the other follows the shape, rounded down.
  if (w * mh >= h * mw) return {static_cast<int>(mw), static_cast<int>(std::max(1LL, h * mw / w))};
  // Height is the tighter side here: 1080 x 1920 asked within 1000 x 1000 gives 1080 * 1000 / 1920
  // = 562 by 1000.
  return {static_cast<int>(std::max(1LL, w * mh / h)), static_cast<int>(mh)};
}

std::unique_ptr<RenderBackend> RenderBackend::CreateWindowed(int width, int height, std::string* error) {
  return CreateGlBackend(width, height, error);
}

std::unique_ptr<RenderBackend> RenderBackend::CreateHeadless(int width, int height) {
  return std::make_unique<NullBackend>(width, height);
}

std::unique_ptr<RenderBackend> RenderBackend::Create(bool headless, int width, int height) {
  if (!headless) {
    std::string error;
    if (auto windowed = CreateWindowed(width, height, &error)) return windowed;
    Log::Line("No display could be opened (" + error + "); running headless");
  }
  return CreateHeadless(width, height);
}

PlatformEvent ToDrawablePixels(PlatformEvent e, int windowWidth, int windowHeight, int drawableWidth,
                               int drawableHeight) {
  using T = PlatformEvent::Type;
  const bool pointer = e.type == T::MouseDown || e.type == T::MouseUp || e.type == T::MouseMove;
  if (!pointer && e.type != T::MouseWheel) return e;
  // A window side of 0 leaves that axis unscaled instead of dividing by zero.
  const float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
  const float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
  e.x *= sx;
  e.y *= sy;
  if (pointer) {
    e.dx *= sx;
    e.dy *= sy;
  }
  return e;
}
