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

// True where the program runs in a browser page (not the wasm build run
// under node, which has no page).
bool FrameLoopInPage();

// In a page, the page calls into the game by these (their JavaScript names
// are _cranetruck_page_shown, _cranetruck_end and _cranetruck_frames):
//   cranetruck_page_shown(0|1)  the page was hidden, or turned sideways on a
//                               phone, and shown again: a Hidden or Shown
//                               PlatformEvent (the game pauses and saves);
//   cranetruck_end()            another tab plays now: EndFrameLoopNow (1
//                               when a loop was running);
//   cranetruck_frames()         the frames the game has run.

// In a browser: ends a running frame loop at once, between two frames, with
// its `finish` step (the page's animation frames may not come again: a
// hidden page gets none). False when no loop is running. Desktop loops end
// by their own `frame` returning false.
bool EndFrameLoopNow();

// The program ends before its frame loop started (a bad flag, no display to
// draw in): a page hears the status as it hears the end of a loop. Returns
// status.
int EndBeforeFrameLoop(int status);
