#pragma once
// What a component learns about a contact in OnContactBegin. The pointers
// are valid for the duration of the call.
#include <vector>

#include "platform/math/Vector3.h"

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint {
  Vector3 point;            // world, midway between the two surfaces
  Vector3 normal;           // world, from the other collider towards this one
  float separation = 0.0f;  // negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  Collider* collider = nullptr;        // the other side's collider
  Rigidbody* rigidbody = nullptr;      // its rigid body, or null for a static collider
  SceneObject* sceneObject = nullptr;  // the rigid body's object, else the collider's
  Transform* transform = nullptr;      // that object's transform
  // The other side's velocity relative to this side's, at the first contact point.
  Vector3 relativeVelocity;
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};
