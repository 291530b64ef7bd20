#pragma once
// The crane truck's crane, measured once: the template builds from it, the
// level scenes place their items by it and the bot aims with it.
//
// Truck-local frame: +z forward (the cab), y up, the origin at the bottom of
// the chassis frame. The boom points backwards at yaw 0; a positive yaw
// swings it clockwise seen from above (over the truck's left side, -x).
// Angles in degrees, lengths in metres.
#include <cmath>

#include "platform/math/Scalar.h"
#include "platform/math/Vector3.h"

namespace content {
struct CraneGeometry {
  float deckTop = 0.6f;          // the rear deck, above the chassis's bottom
  float turntableZ = -1.6f;      // the turntable's axis, behind the truck's middle
  float boomPivotHeight = 1.5f;  // the boom's hinge, above the turntable's base
  float boomLength = 3.2f;
  float boomOverhang = 0.1f;  // the boom's beam, past its hinge at the back
  // The pulley's distance from the boom's hinge, along the boom, with the
  // telescope all the way in: the boom's length less its overhang. Written
  // out rather than computed: the template places the telescope with
  // boomLength - boomOverhang, whose float is a hair (2e-7 m) longer, and
  // the level scenes and the bot have always aimed with this one; both are
  // kept to the bit so that every run plays as before.
  float pulleyDistance = 3.1f;
  float telescopeLength = 3.2f;
  float reachTravel = 3.0f;       // the telescope slides out 0 to this
  float reachStoredValue = 0.5f;  // built half out
  float boomMaxPitch = 60.0f;     // the boom's pitch at bend value 1 (0 is level)
  // Built a little raised, so the claw hangs clear of the ground while
  // driving.
  float boomStoredValue = 0.3f;
  float cableMin = 0.5f;
  // Long enough that the claw reaches the ground from the boom's highest
  // pose at full reach.
  float cableMax = 6.5f;

  // The boom's pitch for a bend value, and the pitch it is built at.
  float PitchAt(float bendValue) const { return boomMaxPitch * bendValue; }
  float StoredPitch() const { return PitchAt(boomStoredValue); }
  // How far the telescope is out when built, and the pulley's distance from
  // the boom's hinge along the boom at a reach value.
  float StoredReach() const { return reachTravel * reachStoredValue; }
  float TipDistance(float reachValue) const { return pulleyDistance + reachTravel * reachValue; }
  // The claw's horizontal distance from the turntable's axis.
  float ClawRadius(float bendValue, float reachValue) const {
    return TipDistance(reachValue) * std::cos(PitchAt(bendValue) * Scalar::Deg2Rad);
  }
  // The joint targets for a bend and a reach value. The boom's target is
  // the inverse of its turn from the build pose; the telescope's is its
  // travel from the build pose.
  Vector3 BendTarget(float bendValue) const { return {StoredPitch() - PitchAt(bendValue), 0, 0}; }
  Vector3 ReachTarget(float reachValue) const { return {-StoredReach() + reachTravel * reachValue, 0, 0}; }
  // The claw's ground point for a pose of the truck at the origin facing +z.
  Vector3 ClawGroundPoint(float yaw, float bendValue, float reachValue) const {
    const float radius = ClawRadius(bendValue, reachValue);
    const float a = yaw * Scalar::Deg2Rad;
    return {-radius * std::sin(a), 0, turntableZ - radius * std::cos(a)};
  }
  // The yaw that turns the boom towards a truck-local point.
  float YawTo(const Vector3& local) const { return std::atan2(-local.x, -(local.z - turntableZ)) * Scalar::Rad2Deg; }
};

inline constexpr CraneGeometry kCraneGeometry{};
}  // namespace content
