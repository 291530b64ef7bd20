#pragma once
// What a pointer event tells its handlers, and one hit of the UI hit test.
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

class Camera;
class Canvas;
class PointerRouter;
class SceneObject;
class Graphic;

struct RaycastResult {
  SceneObject* sceneObject = nullptr;  // the graphic's object
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;       // the root canvas that was hit
  Camera* eventCamera = nullptr;  // the camera it was hit through (none for an overlay)
  float distance = 0.0f;          // along the ray from its start
  Vector2 screenPosition;
  Vector3 worldPosition;
  int depth = 0;         // draw order within the canvas
  int sortingOrder = 0;  // the canvas's
  int index = 0;         // place in the hit list
  bool isValid() const { return sceneObject != nullptr; }
};

struct UIPointerEvent {
  enum class InputButton { Left, Right, Middle };

  explicit UIPointerEvent(PointerRouter* pointerRouter = nullptr) : pointerRouter(pointerRouter) {}

  PointerRouter* pointerRouter = nullptr;
  // 0 the mouse, 1 and up fingers.
  int pointerId = 0;
  InputButton button = InputButton::Left;
  // Screen pixels, origin bottom-left.
  Vector2 position;
  // Movement since the previous event of this pointer.
  Vector2 delta;
  Vector2 pressPosition;
  // The camera of the canvas the press hit (none for an overlay canvas):
  // convert this pointer's positions through it.
  Camera* pressEventCamera = nullptr;
  Camera* enterEventCamera = nullptr;
  // The object that took the press (its down handler, or its click handler),
  // the object under the press, and the object taking the drag.
  SceneObject* pointerPress = nullptr;
  SceneObject* rawPointerPress = nullptr;
  SceneObject* pointerDrag = nullptr;
  SceneObject* pointerEnter = nullptr;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0.0f;
  bool used = false;
  void Use() { used = true; }

  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};
