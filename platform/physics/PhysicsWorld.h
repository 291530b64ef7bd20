#pragma once
// The Bullet world behind the physics components (private to
// platform/physics; nothing outside this folder includes it).
//
// One fixed step: SyncBeforeStep (structure changes, moved transforms,
// layers, joints) → exactly one stepSimulation → AfterStep (dynamic bodies
// move their transforms; poses for drawing) → CollectEvents (diff of the
// contact manifolds against the last step) → DispatchEvents (component
// calls). The world is never changed from inside Bullet; events are
// collected into a list first. The bookkeeping around the step does work
// only for bodies that are awake or were moved: a body asleep where it was
// drawn costs a flag or two a step.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace physics_internal {

struct ColliderState;
struct BodyState;
struct JointState;

// User pointer of every Bullet collision object the world creates.
struct ObjectTag {
  enum Kind : uint8_t { Static, Trigger, Body };
  Kind kind = Static;
  ColliderState* collider = nullptr;  // Static, Trigger: the collider
  BodyState* body = nullptr;          // Body: the body; Trigger: the body it rides on, if any
};

struct ColliderState {
  Collider* owner = nullptr;
  uint32_t id = 0;
  bool registered = false;
  bool placed = false;  // in the world, in one of the three roles
  bool placedAsTrigger = false;
  BodyState* body = nullptr;  // the body it belongs to (solid child or rider)
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static collider or trigger
  ObjectTag tag;
  btTransform localPose = btTransform::getIdentity();  // relative to the body's object, unscaled
  uint64_t stamp = 0;
  int appliedLayer = -1;
  Vector3 appliedScale;
  float volume = 0.0f;
  bool shapeDirty = true;
  bool reportedBadSize = false;
};

struct BodyState {
  Rigidbody* owner = nullptr;
  bool registered = false;
  bool inWorld = false;
  bool shapeDirty = true;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  ObjectTag tag;
  std::vector<ColliderState*> solids;    // compound child order (by collider id)
  std::vector<ColliderState*> triggers;  // triggers riding on the body
  std::vector<JointState*> joints;       // joints that use this body, either side
  Vector3 com;                           // object-local, unscaled
  Vector3 scale = Vector3::one();
  uint64_t stamp = 0;
  int depth = 0;                      // number of ancestors; parents write first
  const Transform* parent = nullptr;  // when depth was taken
  bool wasActive = true;
  bool comAtOrigin = true;  // com is exactly zero: the body's pose is the object's
  // Velocities as the last step began, before its contacts were solved: a
  // first contact reports how fast the bodies met, not what the solver left.
  // Recorded for the bodies awake as the step began (startStep is that
  // step); a sleeper stands still.
  btVector3 stepStartVelocity{0, 0, 0};
  btVector3 stepStartAngularVelocity{0, 0, 0};
  uint64_t startStep = 0;
  btVector3 unitInertia{1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f};  // inertia per kilogram
  float inscribedRadius = 0.5f;                                  // smallest half-size of the shape, for CCD
  float inertiaPerMass = 1.0f / 6.0f;
  // Drawing between steps: the object's world pose at the end of the last
  // two steps, and the transform stamp the last one left.
  bool posed = false;
  bool movedOffStep = false;  // moved outside the steps since the last one
  // Posed, not moved off the steps, and the last two poses the same: drawn
  // exactly where it is until something moves it.
  bool poseSettled = false;
  Vector3 fromPosition, toPosition;
  Quaternion fromRotation, toRotation;
  uint64_t poseStamp = 0;
  bool reportedNonFinite = false;  // the development check said so once
};

struct JointState {
  Joint* owner = nullptr;
  bool registered = false;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  BodyState* bodyB = nullptr;                       // the jointed body (this object's)
  BodyState* bodyA = nullptr;                       // the connected body; null: the world
  btTransform frameA = btTransform::getIdentity();  // joint frame in A's object (or world) space
  btTransform frameB = btTransform::getIdentity();  // joint frame in B's object space
  bool needsBuild = true;
  bool hasFrames = false;
  // What the constraint was built with, to notice changes.
  Rigidbody* builtConnected = nullptr;
  Vector3 builtAnchor, builtAxis, builtSecondaryAxis;
  bool builtEnableCollision = false;
  Vector3 lastTargetPosition;
  Quaternion lastTargetRotation;
  bool reportedMissingBody = false;
  bool reportedNoBody = false;
};

class PhysicsWorld : public EngineModule {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The engine's physics world (created on first use) / null when none yet.
  static PhysicsWorld& Get();
  static PhysicsWorld* Find();

  void OnPhysicsStep(float step) override;
  // Gives every body's object its pose for drawing this frame (see
  // Transform::SetDrawCorrection).
  void OnBeforeRender() override;
  // Each scene plays in a Bullet world of its own, with the default
  // world-wide settings (see StartAfresh).
  void OnScenesUnloaded() override;

  // Component registration (OnEnabled / OnDisabled / destruction).
  void Register(Collider& c);
  // quiet: the component is being freed with its scene (no OnDisabled came);
  // other objects' transforms may be gone, so nothing is rebuilt now.
  void Unregister(Collider& c, bool quiet = false);
  void Register(Rigidbody& rb);
  void Unregister(Rigidbody& rb);
  void Register(Joint& j);
  void Unregister(Joint& j);

  // Setting changes.
  void ColliderShapeChanged(Collider& c);
  void ColliderKindChanged(Collider& c);  // trigger flag
  void ColliderMaterialChanged(Collider& c);
  void BodyShapeChanged(Rigidbody& rb);     // centre of mass
  void BodySettingsChanged(Rigidbody& rb);  // mass, drag, gravity, CCD, sleeping
  void BodyKinematicChanged(Rigidbody& rb);
  void JointConnectedBodyChanged(Joint& j);

  // Body access for the Rigidbody component (null when not in the world).
  btRigidBody* BulletBody(const Rigidbody& rb) const;
  void TeleportBody(Rigidbody& rb, const Vector3* position, const Quaternion* rotation);

  // Steps of one fixed step, public for the benchmark and tests.
  void SyncBeforeStep();
  void RecordStepStartVelocities();
  btVector3 StepStartPointVelocity(const Collider& c, const btVector3& point) const;
  void StepSimulation(float dt);
  // Moves the transforms of the dynamic bodies the step moved (also the
  // step in which one fell asleep, and a sleeper whose parent object moved),
  // records the poses drawn between steps and, in development builds,
  // checks them; a body asleep where it was drawn is passed over.
  void AfterStep();
  void CollectEvents();
  void DispatchEvents();
  // Brings new and changed components into the world (done by every query).
  void PrepareForQuery();

  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
               bool hitTriggers);

  void ApplyGravity();
  void ApplySolverSettings();

  btDiscreteDynamicsWorld& dynamicsWorld() { return *world_; }
  size_t pendingEventCount() const { return events_.size(); }
  ColliderState* ColliderById(uint32_t id) const { return id < collidersById_.size() ? collidersById_[id] : nullptr; }

 private:
  struct PairEntry {
    uint64_t key;       // low id << 32 | high id
    uint32_t id0, id1;  // collider of the manifold's body 0 / body 1
    const btPersistentManifold* manifold;
    bool trigger;
    bool operator<(const PairEntry& o) const { return key < o.key || (key == o.key && trigger < o.trigger); }
    bool SamePair(const PairEntry& o) const { return key == o.key && trigger == o.trigger; }
  };
  struct RawContact {
    btVector3 onA, onB, normalOnB;
    float distance;
  };
  // One event with its contact points (a manifold holds at most
  // MANIFOLD_CACHE_SIZE), kept inline so that collecting events allocates
  // nothing.
  struct Event {
    enum Kind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter };
    Event(Kind kind, uint32_t a, uint32_t b) : kind(kind), a(a), b(b) {}
    Kind kind;
    uint32_t a, b;  // a is the manifold's body 0 side
    int contactCount = 0;
    RawContact contacts[MANIFOLD_CACHE_SIZE];
  };

  // Builds the Bullet world anew (broadphase, pair cache, dispatcher, solver)
  // and puts back whatever is still registered. Bullet keeps history that
  // decides the order in which contacts are found and solved (proxy ids, the
  // broadphase's trees and stages, the pair cache), so a level played after
  // another would otherwise not play as it does from a fresh start.
  void StartAfresh();
  void CreateBulletWorld();

  // Structure.
  void RebuildStructure();
  BodyState* ResolveBody(const Collider& c) const;
  void Place(ColliderState& c);
  void Unplace(ColliderState& c);
  void RebuildBody(BodyState& b);
  void RemoveBodyFromWorld(BodyState& b);
  void ApplyBodySettings(BodyState& b);
  void ApplyBodyFilter(BodyState& b);
  void RefreshColliderFilter(ColliderState& c);
  void DropPairsOf(uint32_t colliderId);
  bool BuildShape(ColliderState& c, const Vector3& scale);
  void ComputeMass(BodyState& b, btVector3& inertia, Vector3& autoCom) const;
  btTransform ColliderWorldPose(const ColliderState& c) const;
  void PlaceOwnObject(ColliderState& c);

  // Per step.
  void SyncColliders();
  void SyncBodies();
  void SyncJoints();
  void BuildJoint(JointState& j);
  void DestroyConstraint(JointState& j);
  void ApplyJointSettings(JointState& j);
  void UpdateJointDrives(JointState& j);
  void FollowBody(ColliderState& trigger);

  void Deliver(const Event& e);
  // Development builds, every step a body moves: one error line for each
  // body whose pose stopped being finite numbers (a NaN spreads through
  // everything it touches).
  void CheckPoseFinite(BodyState& b, const btVector3& origin, const btQuaternion& rotation);
  // The pose drawn between this step and the next; stamp: the chain stamp
  // of the body's object now.
  void RecordPose(BodyState& b, uint64_t stamp);

  // Bullet, in construction order.
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  btScalar (*previousFriction_)(const btCollisionObject*, const btCollisionObject*) = nullptr;
  btScalar (*previousRestitution_)(const btCollisionObject*, const btCollisionObject*) = nullptr;

  std::vector<ColliderState*> colliders_;  // registered
  std::vector<BodyState*> bodies_;         // registered, parents before children
  std::vector<JointState*> joints_;        // registered
  std::vector<ColliderState*> collidersById_;
  bool structureDirty_ = true;
  bool bodyOrderDirty_ = true;
  uint32_t appliedMatrixRevision_ = 0;
  float lastStep_ = 0.02f;

  std::vector<PairEntry> previous_, current_;
  // The last step's pairs in the manifolds' order, before sorting: while a
  // step finds the same, nothing entered or left. Invalid (rawValid_ false)
  // once pairs are dropped from previous_ outside a step.
  std::vector<PairEntry> lastRaw_;
  bool rawValid_ = false;
  uint64_t step_ = 0;
  std::vector<Event> events_;
  // Kept between steps (cleared, not freed) so that a step's events make no
  // heap allocation: the exits and first contacts while they are sorted,
  // the list being delivered, the collision a recipient is told about, and
  // the recipients of the calls being made (a stack; calls may nest).
  std::vector<Event> exits_, collisions_, delivering_;
  Collision collision_;
  std::vector<Ref<Component>> recipients_;
};

// Hash of the transforms from t up to (not including) stop, with their
// versions: changes whenever any of them moves or the chain changes.
uint64_t ChainStamp(const Transform* t, const Transform* stop, bool* reachedStop = nullptr);

}  // namespace physics_internal
