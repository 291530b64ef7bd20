#include "platform/core/FrameLoop.h"

#include <memory>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifdef __EMSCRIPTEN__
namespace {
struct Loop {
  std::function<bool()> frame;
  std::function<int()> finish;
};

void Step(void* data) {
  auto* loop = static_cast<Loop*>(data);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  std::unique_ptr<Loop> owned(loop);
  const int status = owned->finish();
  // clang-format off
  EM_ASM({ if (Module['onGameExit']) Module['onGameExit']($0); }, status);
  // Outside a page (the game under node) the program ends here, with the
  // game's status; a page keeps its runtime.
  if (EM_ASM_INT({ return typeof window === 'undefined' ? 1 : 0; })) emscripten_force_exit(status);
  // clang-format on
}

// In a page, one frame per animation frame; outside one (node), frames run
// back to back.
// clang-format off
bool InPage() { return EM_ASM_INT({ return typeof window !== 'undefined' ? 1 : 0; }) != 0; }
// clang-format on
}  // namespace

int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish) {
  // The loop outlives main: main returns and the runtime keeps going.
  auto* loop = new Loop{std::move(frame), std::move(finish)};
  emscripten_set_main_loop_arg(&Step, loop, 0, 0);
  if (!InPage()) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  return 0;
}

bool FrameLoopReturnsEarly() { return true; }
#else
int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish) {
  while (frame()) {
  }
  return finish();
}

bool FrameLoopReturnsEarly() { return false; }
#endif
