/*
 * Waits against a running deadline, so a slightly late frame shortens the next wait.
 */
#include "platform/core/FramePacer.h"

double FramePacer::WaitAfterFrame(double now, int fps) {
  if (fps <= 0) {
    started_ = false;
    return 0.0;
  }
  const double period = 1.0 / fps;
  if (!started_ || fps != fps_) {
    started_ = true;
    fps_ = fps;
    next_ = now + period;
  } else {
    // At 50 fps with next_ at 1.00, now 1.03 keeps 1.02 and waits 0; now 1.05 restarts from 1.05.
    next_ += period;
    if (now > next_ + period) next_ = now;  // a stall: no burst of catch-up frames
  }
  return next_ > now ? next_ - now : 0.0;
}
