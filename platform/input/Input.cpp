/*
 * Answers the game's questions about input from the state InputModule has gathered, and keeps none
 * of its own. The second argument of the module's button and key queries picks the question: 0 for
 * held, 1 for went down this frame, 2 for went up this frame. An unknown axis or a touch index out
 * of range reports an error and gives a neutral value.
 */
#include "platform/input/Input.h"

#include <string>

#include "platform/core/Report.h"
#include "platform/input/InputModule.h"

namespace {
InputModule& M() { return InputModule::Get(); }

// Two keys for the same direction count once, so Left and A together give -1; opposite directions
// cancel to 0.
float KeyAxis(KeyCode negativeA, KeyCode negativeB, KeyCode positiveA, KeyCode positiveB) {
  float v = 0.0f;
  if (M().Key(negativeA, 0) || M().Key(negativeB, 0)) v -= 1.0f;
  if (M().Key(positiveA, 0) || M().Key(positiveB, 0)) v += 1.0f;
  return v;
}
}  // namespace

namespace Input {
bool GetMouseButtonDown(int button) { return M().MouseButton(button, 1); }
bool GetMouseButton(int button) { return M().MouseButton(button, 0); }
bool GetMouseButtonUp(int button) { return M().MouseButton(button, 2); }

Vector3 mousePosition() {
  Vector2 p = M().primaryPosition();
  return {p.x, p.y, 0.0f};
}

float mouseScrollDelta() { return M().scroll(); }

// The module clears its text at the next gather, so copy it to keep it longer.
std::string_view inputString() { return M().text(); }

bool typing() { return M().typing(); }

float GetAxisRaw(std::string_view axisName) {
  // The mouse axes: the pointer's movement in pixels times a sensitivity of
  // 0.1, so a 10-pixel drag reads 1.
  constexpr float kMouseSensitivity = 0.1f;
  if (axisName == "Mouse X") return M().primaryDelta().x * kMouseSensitivity;
  if (axisName == "Mouse Y") return M().primaryDelta().y * kMouseSensitivity;
  if (axisName == "Horizontal") return KeyAxis(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
  if (axisName == "Vertical") return KeyAxis(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
  if (M().FirstAskForUnknownAxis(axisName)) {
    Report::Error("Input axis '" + std::string(axisName) +
                  "' is not set up (known: Mouse X, Mouse Y, Horizontal, Vertical)");
  }
  return 0.0f;
}
float GetAxis(std::string_view axisName) { return GetAxisRaw(axisName); }

bool GetKey(KeyCode key) { return M().Key(key, 0); }
bool GetKeyDown(KeyCode key) { return M().Key(key, 1); }
bool GetKeyUp(KeyCode key) { return M().Key(key, 2); }
// Mouse buttons count as keys here, and since button 0 is the primary pointer, a first finger on
// the screen does too.
bool anyKey() { return M().AnyKey(0) || GetMouseButton(0) || GetMouseButton(1) || GetMouseButton(2); }
bool anyKeyDown() { return M().AnyKey(1) || GetMouseButtonDown(0) || GetMouseButtonDown(1) || GetMouseButtonDown(2); }

int touchCount() { return static_cast<int>(M().touches().size()); }
Touch GetTouch(int index) {
  const auto& touches = M().touches();
  if (index < 0 || index >= static_cast<int>(touches.size())) {
    Report::Error(
        {"Input::GetTouch"}, "index",
        std::to_string(index) + " is out of range: " + std::to_string(touches.size()) + " touches this frame");
    // This default Touch has phase Began and finger id 0, so it could pass for a new touch; check
    // touchCount first.
    return {};
  }
  return touches[index];
}
}  // namespace Input
