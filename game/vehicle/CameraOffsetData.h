#pragma once
// Framing a followed object asks of the follow camera: where the rig sits
// and where it looks, relative to this object, and an optional field of view
// while this object is the target. Data only; CameraController reads it
// every frame.
#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

class CameraOffsetData : public Component {
 public:
  // offset and lookOffset are in this object's own axes (right, up,
  // forward) rather than world axes.
  bool useLocalCoordiantes = false;
  // Rig position relative to this object.
  Vector3 offset;
  // Look point relative to this object.
  Vector3 lookOffset;
  // Change the field of view to newFov when this object becomes the target.
  bool changeFov = false;
  float newFov = 60.0f;
};
