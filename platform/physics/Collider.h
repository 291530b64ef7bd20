#pragma once
// Collision shapes. A collider belongs to the nearest Rigidbody on its own
// object or above it; without one it is static. Several colliders under one
// body (on its object and its children) form one compound body. A trigger
// collider makes no contacts: it reports what enters and leaves it.
//
// Sizes are in the collider's local space and scale with its transform.
// Settings may be changed at any time; they reach the world at the next
// physics step (or query).
//
// Events come after each physics step, in this order: trigger entries,
// trigger exits, first contacts. OnTriggerEntered/Exit(other) and
// OnContactBegin reach every component on the collider's object and on its
// rigid body's object, enabled or not (a component that cares checks its own
// flag). A trigger reports per pair of colliders, so an item of two colliders
// enters twice; pairs need a rigid body on at least one side. A collider
// disabled or destroyed inside a volume reports no exit (enabling it again
// reports a fresh entry). A layer change keeps its pairs unless the layer
// collision matrix separates the new layer, which ends them with an exit at
// the next step; either way an exit sees the layer the collider has then.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

class Rigidbody;
namespace physics_internal {
struct ColliderState;
class PhysicsWorld;
}  // namespace physics_internal

// Surface response. Two touching colliders use the average of their values.
struct PhysicMaterial {
  float friction = 0.6f;
  float bounciness = 0.0f;  // 0 no bounce, 1 keeps the whole approach speed
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value);
  // Offset of the shape from the object's origin, local space.
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& value);
  const PhysicMaterial& material() const { return material_; }
  void SetMaterial(const PhysicMaterial& value);

  // The rigid body this collider moves with, or null (static collider).
  Rigidbody* attachedRigidbody() const;
  // A unique number for the collider's whole life (used for pair bookkeeping).
  uint32_t colliderId() const;

  void OnEnabled() override;
  void OnDisabled() override;

 protected:
  enum class Shape : uint8_t { Box, Sphere, Capsule, Cylinder };
  explicit Collider(Shape shape);
  void ShapeChanged();

 private:
  friend class physics_internal::PhysicsWorld;
  Shape shape_;
  bool isTrigger_ = false;
  Vector3 center_;
  PhysicMaterial material_;
  std::unique_ptr<physics_internal::ColliderState> state_;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Shape::Box) {}
  // Full edge lengths, default 1 x 1 x 1.
  const Vector3& size() const { return size_; }
  void SetSize(const Vector3& value);

 private:
  Vector3 size_ = Vector3::one();
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(Shape::Sphere) {}
  // Scaled by the largest component of the object's scale.
  float radius() const { return radius_; }
  void SetRadius(float value);

 private:
  float radius_ = 0.5f;
};

// Capsules and cylinders stand along one local axis: direction 0 = x,
// 1 = y (default), 2 = z. The height is the full length, caps included.
class AxialCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float value);
  float height() const { return height_; }
  void SetHeight(float value);
  int direction() const { return direction_; }
  void SetDirection(int value);

 protected:
  explicit AxialCollider(Shape shape) : Collider(shape) {}

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

class CapsuleCollider : public AxialCollider {
 public:
  CapsuleCollider() : AxialCollider(Shape::Capsule) {}
};

class CylinderCollider : public AxialCollider {
 public:
  CylinderCollider() : AxialCollider(Shape::Cylinder) {}
};
