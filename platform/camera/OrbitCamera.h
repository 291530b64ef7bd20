#pragma once
// An orbit camera rig: keeps its object on a sphere around a target and
// looks at it. Two named axes steer it, read every frame through the global
// axis reader (CameraRigInput.h): the x axis turns the heading about the
// world's up axis, the y axis raises or lowers the elevation within its
// limits. The rig writes its object's world position and rotation in
// OnAfterFrame, after everything that moves the target has run; the camera
// that renders sits on the same object or a child.
//
// Heading 0 with elevation 0 places the rig `radius` behind the target
// (towards -z) looking along +z; a positive heading turns it clockwise seen
// from above, a positive elevation lifts it so it looks down.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Vector3.h"

// One steering axis of the rig: the named input moves a value that stays
// within [minValue, maxValue], wrapping round instead when `wrap` is set.
struct OrbitAxis {
  // Read through the global reader; empty means the axis takes no input.
  std::string inputAxisName;
  float value = 0.0f;
  // Change of value per unit of axis input. Pointer-delta axes ("Mouse X")
  // already measure one frame's movement, so by default they are not scaled
  // by the frame time; set perSecond for held axes such as "Horizontal".
  float speed = 1.0f;
  bool perSecond = false;
  bool invertInput = false;
  float minValue = -180.0f;
  float maxValue = 180.0f;
  bool wrap = false;

  // Applies one frame's input; non-finite input is ignored.
  void Apply(float input, float deltaTime);
  // value brought into range (wrapped or clamped).
  void Normalise();
};

class OrbitCamera : public Component {
 public:
  // The orbit centre; nothing moves while it is missing.
  Ref<SceneObject> follow;
  // The point looked at; the follow target when unset.
  Ref<SceneObject> lookAt;
  // Added to the targets' positions, in world axes (e.g. to aim at a
  // vehicle's roof rather than its pivot).
  Vector3 targetOffset;
  // Distance from the orbit centre; never below minRadius.
  float radius = 10.0f;
  static constexpr float minRadius = 0.01f;

  // Heading in degrees about the world up axis.
  OrbitAxis xAxis{"Mouse X", 0.0f, 2.0f, false, false, -180.0f, 180.0f, true};
  // Elevation in degrees above the centre's horizontal plane.
  OrbitAxis yAxis{"Mouse Y", 20.0f, 0.5f, false, false, 5.0f, 80.0f, false};

  // Where the rig sits and how it turns for the current axis values;
  // false (and the outputs untouched) without a follow target.
  bool ComputePose(Vector3& position, Quaternion& rotation) const;
  // Places the rig for the current axis values without reading input.
  void Snap();

  void OnFirstFrame() override;
  void OnAfterFrame() override;
};
