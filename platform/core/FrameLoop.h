#pragma once
// The program's frame loop. On the desktop it is a plain loop; in a browser
// the page's animation frames drive it, so RunFrameLoop returns before the
// first frame and `finish` runs later, after the last one.
#include <functional>

// Calls `frame` until it returns false, then `finish` once. Returns finish's
// status on the desktop; in a browser 0 at once (finish's status is then the
// program's exit status, reported by the page).
int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish);

// True where the frame loop returns before the frames run (a browser).
bool FrameLoopReturnsEarly();
