// Collision shapes from collider settings, and the mass properties of a body
// made of several colliders.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

namespace physics_internal {

namespace {
// Smallest half extent, radius or height a shape gets; it keeps flat or zero-sized colliders at a
// volume above zero, which ComputeMass divides by.
constexpr float kMinExtent = 1e-4f;
constexpr float kPi = 3.14159265358979f;

std::string Format(const Vector3& v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

// A negative or non-finite size is refused loudly and read as its absolute
// value (non-finite as 1), so the world never sees a broken shape.
float Checked(float value, bool& bad) {
  // This test has to come first: NaN is not below zero and its absolute value is still NaN. The
  // flag is only ever raised, so one flag can gather several sizes.
  if (!std::isfinite(value)) {
    bad = true;
    return 1.0f;
  }
  if (value < 0.0f) bad = true;
  return std::fabs(value);
}

float MaxOf(float a, float b) { return a > b ? a : b; }
}  // namespace

// Fills c.shape and c.volume in world scale even when a size was bad; false only says that a size
// had to be corrected. Scale factors are expected not to be negative, since a negative one pushes
// the extent down to kMinExtent.
bool PhysicsWorld::BuildShape(ColliderState& c, const Vector3& scale) {
  Collider& col = *c.owner;
  bool bad = false;
  std::string what;
  std::string used;
  switch (col.shape_) {
    case Collider::Shape::Box: {
      const auto& box = static_cast<const BoxCollider&>(col);
      const Vector3 size = box.size();
      Vector3 s{Checked(size.x, bad), Checked(size.y, bad), Checked(size.z, bad)};
      if (bad) {
        what = "size " + Format(size);
        used = Format(s);
      }
      // Bullet wants half extents: size (2, 1, -4) at scale 1 is read as (2, 1, 4) and gives (1,
      // 0.5, 2), with a volume of 8.
      const btVector3 half(std::max(kMinExtent, 0.5f * s.x * scale.x), std::max(kMinExtent, 0.5f * s.y * scale.y),
                           std::max(kMinExtent, 0.5f * s.z * scale.z));
      c.shape = std::make_unique<btBoxShape>(half);
      c.volume = 8.0f * half.x() * half.y() * half.z();
      break;
    }
    case Collider::Shape::Sphere: {
      const auto& sphere = static_cast<const SphereCollider&>(col);
      const float r0 = Checked(sphere.radius(), bad);
      if (bad) {
        what = "radius " + std::to_string(sphere.radius());
        used = std::to_string(r0);
      }
      // A sphere cannot stretch, so the largest factor wins: radius 0.5 under scale (1, 3, 2)
      // becomes 1.5.
      const float r = std::max(kMinExtent, r0 * MaxOf(scale.x, MaxOf(scale.y, scale.z)));
      c.shape = std::make_unique<btSphereShape>(r);
      c.volume = 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case Collider::Shape::Capsule:
    case Collider::Shape::Cylinder: {
      const bool capsule = col.shape_ == Collider::Shape::Capsule;
      const auto& axial = static_cast<const AxialCollider&>(col);
      const float radius = axial.radius();
      const float height = axial.height();
      int direction = axial.direction();
      const float r0 = Checked(radius, bad);
      const float h0 = Checked(height, bad);
      if (bad) {
        what = "radius " + std::to_string(radius) + " and height " + std::to_string(height);
        used = std::to_string(r0) + " and " + std::to_string(h0);
      }
      // The choices below treat whatever is not 0 or 1 as z; clamping first makes a negative
      // direction mean x instead.
      direction = std::clamp(direction, 0, 2);
      const float axisScale = direction == 0 ? scale.x : direction == 1 ? scale.y : scale.z;
      // The cross-section stays round, so the larger of the two factors across the axis scales the
      // radius.
      const float crossScale = direction == 0   ? MaxOf(scale.y, scale.z)
                               : direction == 1 ? MaxOf(scale.x, scale.z)
                                                : MaxOf(scale.x, scale.y);
      const float r = std::max(kMinExtent, r0 * crossScale);
      const float h = std::max(kMinExtent, h0 * axisScale);
      if (capsule) {
        // Our height includes the round caps, while Bullet takes only the straight part: radius
        // 0.5 and height 2 leave 1. A height below the diameter leaves 0, which is a plain sphere.
        const float straight = std::max(0.0f, h - 2.0f * r);
        if (direction == 0)
          c.shape = std::make_unique<btCapsuleShapeX>(r, straight);
        else if (direction == 1)
          c.shape = std::make_unique<btCapsuleShape>(r, straight);
        else
          c.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
        c.volume = kPi * r * r * straight + 4.0f / 3.0f * kPi * r * r * r;
      } else {
        // The half height goes in the slot of the cylinder's own axis, the radius in the other
        // two.
        if (direction == 0)
          c.shape = std::make_unique<btCylinderShapeX>(btVector3(0.5f * h, r, r));
        else if (direction == 1)
          c.shape = std::make_unique<btCylinderShape>(btVector3(r, 0.5f * h, r));
        else
          c.shape = std::make_unique<btCylinderShapeZ>(btVector3(r, r, 0.5f * h));
        c.volume = kPi * r * r * h;
      }
      break;
    }
  }
  // Reported once per collider state, so rebuilding a shape that is still bad does not repeat the
  // error.
  if (bad && !c.reportedBadSize) {
    // Indexed by the enum value, so the order must follow Collider::Shape.
    static const char* kNames[] = {"BoxCollider", "SphereCollider", "CapsuleCollider", "CylinderCollider"};
    Report::Error({kNames[static_cast<int>(col.shape_)], col.sceneObject}, what, "must not be negative; using " + used);
    c.reportedBadSize = true;
  }
  return !bad;
}

// Besides the two outputs, this writes inscribedRadius and inertiaPerMass into b. The inertia is
// taken about b.com as it stands at the call, not about autoCom, which is only handed back. The
// shapes and volumes must have been built before.
void PhysicsWorld::ComputeMass(BodyState& b, btVector3& unitInertia, Vector3& autoCom) const {
  // Volume-weighted centre, and the inertia per kilogram about the chosen
  // centre (b.com) from each part's own inertia plus its offset. The body's
  // axes stay the object's: only the diagonal of the tensor is kept.
  float total = 0.0f;
  btVector3 centre(0, 0, 0);
  for (const ColliderState* s : b.solids) {
    // Volume stands in for mass, as if all parts had one density: volumes 1 at x = 0 and 3 at x =
    // 4 put the centre at x = 3. Overlapping parts count in full.
    total += s->volume;
    centre += s->localPose.getOrigin() * s->volume;
  }
  autoCom = total > 0.0f ? ToVector3(centre / total) : Vector3::zero();
  if (b.solids.empty() || total <= 0.0f) {
    // Without solids the body gets the inertia of a solid 1 m cube, 1/6 per kilogram on each axis,
    // and that cube's inscribed radius.
    unitInertia = btVector3(1.0f, 1.0f, 1.0f) / 6.0f;
    b.inscribedRadius = 0.5f;
    b.inertiaPerMass = 1.0f / 6.0f;
    return;
  }
  const btVector3 com = ToBt(b.com);
  btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
  float inscribed = 1e30f;
  for (const ColliderState* s : b.solids) {
    // The shares add up to 1, so using them as masses makes the sum an inertia per kilogram.
    const float share = s->volume / total;
    btVector3 local;
    s->shape->calculateLocalInertia(share, local);
    const btMatrix3x3& r = s->localPose.getBasis();
    btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
    // Turns the part's diagonal inertia from its own axes into the body's before adding it.
    tensor += r * diag * r.transpose();
    const btVector3 d = s->localPose.getOrigin() - com;
    const float d2 = d.length2();
    // Parallel axis term for a part away from the centre: share 0.25 at d = (-3, 0, 0) adds
    // nothing about x and 2.25 about y and z.
    tensor += btMatrix3x3(share * (d2 - d.x() * d.x()), -share * d.x() * d.y(), -share * d.x() * d.z(),
                          -share * d.y() * d.x(), share * (d2 - d.y() * d.y()), -share * d.y() * d.z(),
                          -share * d.z() * d.x(), -share * d.z() * d.y(), share * (d2 - d.z() * d.z()));
    btVector3 aabbMin, aabbMax;
    // Measured in the shape's own axes, so a part's rotation does not inflate its half extents.
    // The thinnest extent of any part decides.
    s->shape->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
    const btVector3 half = (aabbMax - aabbMin) * 0.5f;
    inscribed = std::min(inscribed, std::min(half.x(), std::min(half.y(), half.z())));
  }
  // The floor keeps each axis above zero, so the inertia can be inverted even for tiny parts.
  unitInertia = btVector3(std::max(1e-6f, tensor[0][0]), std::max(1e-6f, tensor[1][1]), std::max(1e-6f, tensor[2][2]));
  b.inscribedRadius = std::max(kMinExtent, inscribed);
  // The mean of the three axes, a single figure that ignores direction.
  b.inertiaPerMass = (unitInertia.x() + unitInertia.y() + unitInertia.z()) / 3.0f;
}

}  // namespace physics_internal
