#pragma once
// What the player does this frame, as the game reads it: the primary
// pointer (the mouse, or the first finger on a touch screen), touches, the
// pointer-delta axes and keys. Read during OnFrame and later; the input
// module gathers the frame's events before OnFrame (see InputModule).
//
// Screen positions are pixels with the origin at the bottom-left.
#include <string_view>

#include "platform/input/KeyCode.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;  // 1, 2, ... (pointer 0 is the mouse)
  Vector2 position;
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

namespace Input {
// Button 0 is the primary pointer: the left mouse button, or on a touch
// screen the first finger down (it stays primary until lifted). Buttons 1
// and 2 are the right and middle mouse buttons.
bool GetMouseButtonDown(int button);
bool GetMouseButton(int button);
bool GetMouseButtonUp(int button);
// Where the primary pointer is (z = 0); it keeps its last place after a
// release.
Vector3 mousePosition();
// The mouse wheel's steps this frame (positive: turned away from the
// player); 0 without a wheel.
float mouseScrollDelta();
// The text typed this frame (UTF-8: a window's keyboard and input method,
// or a script's text lines); empty when none.
std::string_view inputString();
// Whether something of the game takes typed text now (keys that act on
// their own leave it be).
bool typing();

// "Mouse X" / "Mouse Y": the primary pointer's movement this frame, in
// pixels x 0.1 (a 10-pixel move reads 1), whether or not a
// button is held. "Horizontal" / "Vertical": -1, 0 or 1 from the arrow keys
// and WASD (no smoothing). Any other name logs one error line per name and
// reads 0.
float GetAxis(std::string_view axisName);
float GetAxisRaw(std::string_view axisName);

bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
bool anyKey();
bool anyKeyDown();

// Fingers on the screen this frame, in the order they went down; a finger
// lifted this frame is listed once more with phase Ended.
int touchCount();
Touch GetTouch(int index);
}  // namespace Input
