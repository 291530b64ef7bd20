#pragma once
// Joint drivers: plain data held by the truck controller, one per movable
// member of the crane. Each turns a stream of signed control values into a
// drive target: the target rotation or target position of a configurable
// joint, or a model's local scale. A value of 0 holds the member, negative
// values move it towards its minimum pose, positive ones towards its
// maximum, at a rate proportional to the value.
//
// Every call scales by the time step of the update it is made from (the
// frame time in OnFrame, the physics step in OnPhysicsStep), so a control
// reporting every frame and one reporting every physics step move a member
// at the same speed. Nothing is written before the first call.
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"

class ConfigurableJoint;
class Transform;

class ControllableJoint {
 public:
  virtual ~ControllableJoint() = default;

  // Required: the joint whose target is written.
  Ref<ConfigurableJoint> joint;
  // Per unit of control value: normalised units per second (clamped
  // rotational and positional joints), degrees per second (unclamped
  // rotational joint).
  float changeSpeed = 1.0f;

  virtual void HandleSlidervalue(float newVal) = 0;

 protected:
  // The joint, or null after one error line per driver naming the class.
  ConfigurableJoint* RequireJoint(const char* className);

 private:
  bool reportedMissingJoint_ = false;
};

// A hinge between two poses (the bending boom, each grapple finger).
class ControllableRotationalJoint : public ControllableJoint {
 public:
  // Euler angles in degrees: the poses at normalised value 0 and 1.
  Vector3 minRotation;
  Vector3 maxRotation;
  // Always brought back into [0, 1] by the next call, even a call with 0.
  float normalizedValue = 0.0f;

  void HandleSlidervalue(float sliderValue) override;
};

// A turn without limit about the y axis (the turntable base). Its state is
// the joint's current target rotation.
class ControllableUnClampedRotationalJoint : public ControllableJoint {
 public:
  void HandleSlidervalue(float sliderValue) override;
};

// A slide between two points (the reach, the hook's descent).
class ControllablePositionalJoint : public ControllableJoint {
 public:
  Vector3 minPosition;
  Vector3 maxPosition;
  // Off: the value keeps integrating and the target extrapolates past both
  // end points.
  bool clampNormalizedValue = true;
  float normalizedValue = 0.0f;

  void HandleSlidervalue(float sliderValue) override;
};

// Drives a model's local scale instead of a joint.
class ScalableJoint {
 public:
  virtual ~ScalableJoint() = default;

  // Required: the transform whose local scale is written.
  Ref<Transform> model;
  // Normalised units per second per unit of control value.
  float changeSpeed = 1.0f;

  virtual void HandleSlidervalue(float newVal) = 0;

 protected:
  Transform* RequireModel(const char* className);

 private:
  bool reportedMissingModel_ = false;
};

// The hook's cable, stretched in step with the descent.
class ControllableScalableModel : public ScalableJoint {
 public:
  Vector3 minScale;
  Vector3 maxScale;
  bool clampNormalizedValue = true;
  float normalizedValue = 0.0f;

  void HandleSlidervalue(float sliderValue) override;
};
