#include "platform/core/FrameLoop.h"

#include <memory>
#include <utility>

#include "platform/core/PlatformEvents.h"
#include "platform/core/Time.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifdef __EMSCRIPTEN__
namespace {
struct Loop {
  std::function<bool()> frame;
  std::function<int()> finish;
};
Loop* running = nullptr;

// The page hears how the program ended (Module.onGameExit); outside a page
// (the game under node) the program ends here, with that status.
void Ended(int status) {
  // clang-format off
  EM_ASM({ if (Module['onGameExit']) Module['onGameExit']($0); }, status);
  if (EM_ASM_INT({ return typeof window === 'undefined' ? 1 : 0; })) emscripten_force_exit(status);
  // clang-format on
}

void Finish() {
  emscripten_cancel_main_loop();
  std::unique_ptr<Loop> owned(running);
  running = nullptr;
  Ended(owned->finish());
}

void Step(void*) {
  if (running->frame()) return;
  Finish();
}

// clang-format off
bool InPage() { return EM_ASM_INT({ return typeof window !== 'undefined' && typeof document !== 'undefined' ? 1 : 0; }) != 0; }
// clang-format on
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void cranetruck_page_shown(int shown) {
  PlatformEvent event;
  event.type = shown ? PlatformEvent::Type::Shown : PlatformEvent::Type::Hidden;
  PlatformEvents::Deliver(event);
}
EMSCRIPTEN_KEEPALIVE int cranetruck_end() { return EndFrameLoopNow() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE double cranetruck_frames() { return static_cast<double>(Time::frameCount()); }
}

int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish) {
  // The loop outlives main: main returns and the runtime keeps going.
  running = new Loop{std::move(frame), std::move(finish)};
  // In a page, one frame per animation frame; outside one (node), frames
  // run back to back.
  emscripten_set_main_loop_arg(&Step, nullptr, 0, 0);
  if (!InPage()) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  return 0;
}

bool FrameLoopReturnsEarly() { return true; }

bool FrameLoopInPage() { return InPage(); }

bool EndFrameLoopNow() {
  if (!running) return false;
  Finish();
  return true;
}

int EndBeforeFrameLoop(int status) {
  Ended(status);
  return status;
}
#else
int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish) {
  while (frame()) {
  }
  return finish();
}

bool FrameLoopReturnsEarly() { return false; }

bool FrameLoopInPage() { return false; }

bool EndFrameLoopNow() { return false; }

int EndBeforeFrameLoop(int status) { return status; }
#endif
