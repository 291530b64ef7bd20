#pragma once
// One wheel of a CarController: not a collider, just a point on the car that
// casts its suspension ray along its own down axis. The wheel object's local
// rotation is its steering; the identity is straight ahead.
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

class Transform;

class Wheel : public Component {
 public:
  // What the wheel's last suspension ray found.
  struct RaycastCache {
    Vector3 surfaceImpactPoint;      // world
    float surfaceImpactDist = 0.0f;  // from the wheel to the hit
    Vector3 surfaceImpactNormal;     // of the surface at the hit
    bool didHit = false;

    RaycastCache() = default;
    RaycastCache(const Vector3& surfaceImpactPoint_, float surfaceImpactDist_, const Vector3& surfaceImpactNormal_,
                 bool didHit_)
        : surfaceImpactPoint(surfaceImpactPoint_),
          surfaceImpactDist(surfaceImpactDist_),
          surfaceImpactNormal(surfaceImpactNormal_),
          didHit(didHit_) {}
  };

  // The wheel's own transform, cached on creation.
  Transform* _transform = nullptr;
  // Ray length and suspension rest length.
  float suspensionRestDist = 1.0f;
  // Share of the wheel's sideways velocity cancelled in one physics step.
  float traction = 0.9f;
  bool canTurn = false;
  // Steering lock each side, degrees. Read into the two lock rotations on
  // creation; a later change only affects the reverse steering maths.
  float turnAngle = 45.0f;
  // The grip force stops this much mass sliding sideways in one step.
  float mass = 5.0f;
  // The wheel drives and brakes.
  bool allowAccel = false;
  // Use overrideSuspensionConstant instead of the car's stiffness.
  bool allowOverrideSuspensionConstant = false;
  float overrideSuspensionConstant = 0.0f;
  RaycastCache raycastCache;
  // Local rotations at full left (−turnAngle about y) and full right lock.
  Quaternion leftTurnRot;
  Quaternion rightTurnRot;

  // Steers to an angle in degrees: 0 straight ahead, positive to the right,
  // clamped to the lock. Only a wheel that can turn moves.
  void RotateWheelTo(float degrees);
  // Steering position: 0 full left, 0.5 straight, 1 full right (clamped).
  void UpdateWheelRotation(float steeringInput);

  // The cached transform, or the component's own before creation finished.
  Transform* WheelTransform() const;

  void OnCreate() override;
};
