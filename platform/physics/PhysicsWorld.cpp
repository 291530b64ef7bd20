#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsSettings.h"

namespace physics_internal {

// Hashes the version and address of each transform from t up to, but not including, stop. A change
// to an ancestor or a new parent therefore shows up as a different stamp, without comparing poses.
// reachedStop turns false when stop is not among the ancestors, which is how SyncColliders notices
// a collider that left its body; with a null stop the walk ends at the root and it is true.
uint64_t ChainStamp(const Transform* t, const Transform* stop, bool* reachedStop) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (; t && t != stop; t = t->parent()) {
    h = (h ^ t->version) * 0x100000001b3ull;
    h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t))) * 0x100000001b3ull;
  }
  if (reachedStop) *reachedStop = (t == stop);
  return h;
}

namespace {

// Two touching colliders use the mean of their friction and of their
// bounciness (Bullet would multiply them).
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  // Friction 0.2 against 0.6 gives 0.4, where a product would give 0.12.
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Bullet damps by (1 − d)^dt; the game's drag scales the velocity by
// (1 − drag·dt) per step.
float DragToDamping(float drag, float dt) {
  // Solving (1 − d)^dt = 1 − drag·dt for d: drag 1 at a step of 0.02 keeps 0.98 per step, so d = 1
  // − 0.98^50, about 0.636. The negated tests also send NaN to the undamped case.
  if (!(drag > 0.0f) || !(dt > 0.0f)) return 0.0f;
  float perStep = 1.0f - drag * dt;
  // From drag·dt = 1 on, nothing of the velocity is left. Returning here also keeps a negative
  // base out of pow.
  if (perStep <= 0.0f) return 1.0f;
  return 1.0f - std::pow(perStep, 1.0f / dt);
}

// The user pointer is set in RebuildBody and PlaceOwnObject and points at a tag inside the
// collider's or body's state, so that state has to stay in place while its object is in the world.
const ObjectTag* TagOf(const btCollisionObject* o) { return static_cast<const ObjectTag*>(o->getUserPointer()); }

// Layer matrix first; then no pairs between two static things (nothing to
// solve or report) and none between a body and its own triggers.
struct OverlapFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // Both sides must accept each other. A body without solids has group and mask 0 and so pairs
    // with nothing.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const ObjectTag* t0 = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectTag* t1 = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // An object without a tag is judged by its masks alone.
    if (!t0 || !t1) return true;
    if (!t0->body && !t1->body) return false;
    // Two null bodies were sorted out on the line before, so equality here means one shared body.
    if (t0->body == t1->body) return false;
    return true;
  }
};

// Calls call on every component of the collider's object and of its body's
// object. The components are listed first (a call may add or destroy
// components) on top of the stack, which keeps its memory between calls.
template <class Fn>
void ForEachRecipient(std::vector<Ref<Component>>& stack, Collider* c, const Fn& call) {
  SceneObject* own = c->sceneObject;
  Rigidbody* rb = c->attachedRigidbody();
  SceneObject* targets[2] = {own, rb && rb->sceneObject != own ? rb->sceneObject : nullptr};
  for (SceneObject* go : targets) {
    if (!go || go->IsDestroyed()) continue;
    const size_t first = stack.size();
    for (const auto& comp : go->components()) stack.emplace_back(comp.get());
    const size_t end = stack.size();
    for (size_t i = first; i < end; ++i) {
      Component* comp = stack[i].Get();  // by index: a nested call may grow the stack
      if (!comp || comp->IsDestroyed()) continue;
      try {
        call(*comp);
      } catch (const std::exception& e) {
        Report::Error(e.what());
      } catch (...) {
        Report::Error("Unknown error in a physics callback of '" + go->name + "'");
      }
    }
    stack.resize(first);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// World

PhysicsWorld::PhysicsWorld() {
  // The configuration only holds memory pools and the shapes' algorithms:
  // it is made once.
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  filter_ = std::make_unique<OverlapFilter>();
  CreateBulletWorld();
  previousFriction_ = gCalculateCombinedFrictionCallback;
  previousRestitution_ = gCalculateCombinedRestitutionCallback;
  gCalculateCombinedFrictionCallback = &AverageFriction;
  gCalculateCombinedRestitutionCallback = &AverageRestitution;
  appliedMatrixRevision_ = LayerCollision::Revision();
  // Room for a busy level's pairs and events from the start, so that the
  // first pile-up in play makes no allocation.
  for (std::vector<PairEntry>* pairs : {&previous_, &current_, &lastRaw_}) pairs->reserve(1024);
  for (std::vector<Event>* events : {&events_, &exits_, &collisions_, &delivering_}) events->reserve(64);
  recipients_.reserve(256);
  collision_.contacts.reserve(MANIFOLD_CACHE_SIZE);
}

void PhysicsWorld::CreateBulletWorld() {
  // In reverse order of use: the world refers to the others.
  world_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // We read body transforms directly; no motion states, no interpolation.
  world_->setLatencyMotionStateInterpolation(false);
  ApplyGravity();
  ApplySolverSettings();
}

void PhysicsWorld::OnScenesUnloaded() {
  // The world-wide settings a scene chose (a truck's solver iterations, a
  // gravity) last for that scene only.
  GlobalSettings() = Settings{};
  StartAfresh();
}

void PhysicsWorld::StartAfresh() {
  // Everything still registered (objects kept across loads) leaves the old
  // world keeping its own state (a body keeps its velocities) and is put
  // into the new one by the next rebuild.
  for (JointState* j : joints_) {
    DestroyConstraint(*j);
    j->needsBuild = true;
  }
  for (BodyState* b : bodies_) {
    RemoveBodyFromWorld(*b);
    b->shapeDirty = true;
  }
  for (ColliderState* c : colliders_) Unplace(*c);
  CreateBulletWorld();
  structureDirty_ = true;
}

// Empties the world before freeing it: constraints first, as they refer to bodies, then the
// bodies, then the objects of single colliders. The states belong to components that may outlive
// this world, so they are marked as not registered, and a later Unregister returns at once.
PhysicsWorld::~PhysicsWorld() {
  for (JointState* j : joints_) {
    DestroyConstraint(*j);
    j->registered = false;
  }
  for (BodyState* b : bodies_) {
    RemoveBodyFromWorld(*b);
    b->compound.reset();
    b->solids.clear();
    b->triggers.clear();
    b->registered = false;
  }
  for (ColliderState* c : colliders_) {
    if (c->object) world_->removeCollisionObject(c->object.get());
    c->object.reset();
    c->placed = false;
    c->body = nullptr;
    c->registered = false;
  }
  world_.reset();
  gCalculateCombinedFrictionCallback = previousFriction_;
  gCalculateCombinedRestitutionCallback = previousRestitution_;
}

PhysicsWorld& PhysicsWorld::Get() { return Engine::Get().Module<PhysicsWorld>(); }
PhysicsWorld* PhysicsWorld::Find() { return Engine::Get().FindModule<PhysicsWorld>(); }

// Bullet passes new world gravity only to bodies that are awake, so the loop also sets it on
// sleeping ones. Bodies without gravity and kinematic bodies are left out.
void PhysicsWorld::ApplyGravity() {
  const Vector3 g = GlobalSettings().gravity;
  world_->setGravity(ToBt(g));
  for (BodyState* b : bodies_)
    if (b->body && b->owner->useGravity_ && !b->owner->isKinematic_) b->body->setGravity(ToBt(g));
}

// Settings outside the usable range are raised to the limit: at least one solver iteration, and no
// negative bounce threshold.
void PhysicsWorld::ApplySolverSettings() {
  btContactSolverInfo& info = world_->getSolverInfo();
  info.m_numIterations = std::max(1, GlobalSettings().solverIterations);
  info.m_restitutionVelocityThreshold = std::max(0.0f, GlobalSettings().bounceThreshold);
}

// ---------------------------------------------------------------------------
// Registration

void PhysicsWorld::Register(Collider& col) {
  // Registering twice does nothing, so a collider appears in colliders_ once. No Bullet object is
  // made yet; that waits for RebuildStructure.
  ColliderState& c = *col.state_;
  if (c.registered) return;
  c.registered = true;
  c.shapeDirty = true;
  colliders_.push_back(&c);
  // Indexed by id, with null for ids that are gone. Events carry ids rather than pointers, so a
  // collider that vanished is found as null here.
  if (collidersById_.size() <= c.id) collidersById_.resize(c.id + 1, nullptr);
  collidersById_[c.id] = &c;
  structureDirty_ = true;
}

// Takes the collider out at once. If it was a solid part of a body, that body still refers to its
// shape, so it is either rebuilt here or, when quiet, taken out of the world until the next
// RebuildStructure.
void PhysicsWorld::Unregister(Collider& col, bool quiet) {
  ColliderState& c = *col.state_;
  if (!c.registered) return;
  c.registered = false;
  std::erase(colliders_, &c);
  if (c.id < collidersById_.size()) collidersById_[c.id] = nullptr;
  // A collider that goes away inside a volume reports no exit; it is simply
  // forgotten, and a later enable reports a fresh entry.
  DropPairsOf(c.id);
  // Read before Unplace, which clears both c.body and c.placed.
  BodyState* body = c.body;
  const bool wasSolid = c.placed && !c.placedAsTrigger && body;
  Unplace(c);
  if (!wasSolid || !body->registered) return;
  if (!quiet) {
    RebuildBody(*body);
    return;
  }
  // Take the body out until the next rebuild: its compound still names the
  // shape that is about to be freed.
  std::vector<JointState*> joints = body->joints;
  for (JointState* j : joints) {
    DestroyConstraint(*j);
    j->needsBuild = true;
  }
  RemoveBodyFromWorld(*body);
  body->compound.reset();
  // The body object itself is kept, and its velocity with it; RebuildBody gives it a new shape and
  // adds it again.
  body->body->setCollisionShape(nullptr);
  body->shapeDirty = true;
  structureDirty_ = true;
}

void PhysicsWorld::Register(Rigidbody& rb) {
  BodyState& b = *rb.state_;
  if (b.registered) return;
  b.registered = true;
  b.shapeDirty = true;
  // Room for a few joints, made with the body: an item's first weld to the
  // claw makes no allocation.
  if (b.joints.capacity() < 8) b.joints.reserve(8);
  bodies_.push_back(&b);
  bodyOrderDirty_ = true;
  structureDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
  BodyState& b = *rb.state_;
  if (!b.registered) return;
  if (b.body) {
    rb.pendingVelocity_ = ToVector3(b.body->getLinearVelocity());
    rb.pendingAngularVelocity_ = ToVector3(b.body->getAngularVelocity());
  }
  b.registered = false;
  b.posed = false;
  b.poseSettled = false;
  std::erase(bodies_, &b);
  std::vector<JointState*> joints = b.joints;
  for (JointState* j : joints) {
    DestroyConstraint(*j);
    j->needsBuild = true;
  }
  RemoveBodyFromWorld(b);
  std::vector<ColliderState*> attached = b.solids;
  attached.insert(attached.end(), b.triggers.begin(), b.triggers.end());
  for (ColliderState* c : attached) Unplace(*c);
  b.compound.reset();
  b.solids.clear();
  b.triggers.clear();
  structureDirty_ = true;
}

// Only queues the joint. The constraint has to wait for SyncJoints, which runs once the bodies are
// built.
void PhysicsWorld::Register(Joint& joint) {
  JointState& j = *joint.state_;
  if (j.registered) return;
  j.registered = true;
  j.needsBuild = true;
  joints_.push_back(&j);
}

void PhysicsWorld::Unregister(Joint& joint) {
  JointState& j = *joint.state_;
  if (!j.registered) return;
  j.registered = false;
  // Unlike a body rebuild, this doesn't ask for the constraint to be made again.
  DestroyConstraint(j);
  std::erase(joints_, &j);
}

// Works before registration too: the flag is kept and the world is marked only if the collider
// takes part. A new size may be reported again if it is bad.
void PhysicsWorld::ColliderShapeChanged(Collider& col) {
  ColliderState& c = *col.state_;
  c.shapeDirty = true;
  c.reportedBadSize = false;
  if (c.registered) structureDirty_ = true;
}

// Switching between trigger and solid needs no flag on the collider, because RebuildStructure
// compares placedAsTrigger with the current setting.
void PhysicsWorld::ColliderKindChanged(Collider& col) {
  if (col.state_->registered) structureDirty_ = true;
}

void PhysicsWorld::ColliderMaterialChanged(Collider& col) {
  ColliderState& c = *col.state_;
  if (!c.placed) return;
  // A trigger or static collider carries its own material. A solid on a body has no object, so the
  // body's averages are worked out again.
  if (c.object) {
    c.object->setFriction(col.material_.friction);
    c.object->setRestitution(col.material_.bounciness);
  } else if (c.body && c.body->body) {
    ApplyBodySettings(*c.body);
  }
}

void PhysicsWorld::BodyShapeChanged(Rigidbody& rb) {
  BodyState& b = *rb.state_;
  if (!b.registered) return;
  b.shapeDirty = true;
  structureDirty_ = true;
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
  BodyState& b = *rb.state_;
  // A body outside the world needs nothing now, as RebuildBody applies all settings when it adds
  // it.
  if (b.inWorld) ApplyBodySettings(b);
}

void PhysicsWorld::BodyKinematicChanged(Rigidbody& rb) {
  BodyState& b = *rb.state_;
  if (!b.inWorld) return;
  // Bullet only honours a change of kind on a body that is re-added: take it
  // out, change mass, flags and inertia, and put it back where it is.
  btRigidBody& body = *b.body;
  world_->removeRigidBody(&body);
  b.inWorld = false;
  // Velocity from before the switch doesn't carry over in either direction. The interpolation pose
  // is set to the current one as well, because Bullet derives a kinematic body's velocity from the
  // difference of the two.
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setInterpolationWorldTransform(body.getWorldTransform());
  body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  ApplyBodySettings(b);
  // inWorld is false by now, so this only adds the body again, with the kind that
  // ApplyBodySettings has just set.
  ApplyBodyFilter(b);
  // Wakes the bodies at both ends of each joint, so a sleeping partner responds to the change.
  for (JointState* j : b.joints) {
    if (j->bodyA && j->bodyA->inWorld) j->bodyA->body->activate(true);
    if (j->bodyB && j->bodyB->inWorld) j->bodyB->body->activate(true);
  }
}

void PhysicsWorld::JointConnectedBodyChanged(Joint& joint) {
  JointState& j = *joint.state_;
  j.reportedMissingBody = false;
}

btRigidBody* PhysicsWorld::BulletBody(const Rigidbody& rb) const {
  const BodyState& b = *rb.state_;
  return b.inWorld ? b.body.get() : nullptr;
}

void PhysicsWorld::TeleportBody(Rigidbody& rb, const Vector3* position, const Quaternion* rotation) {
  Transform* t = rb.transform;
  if (position && rotation)
    t->SetPositionAndRotation(*position, *rotation);
  else if (position)
    t->SetPosition(*position);
  else if (rotation)
    t->SetRotation(*rotation);
  BodyState& b = *rb.state_;
  if (!b.inWorld) return;
  btTransform com = MakeTransform(t->position(), t->rotation()) * btTransform(btQuaternion::getIdentity(), ToBt(b.com));
  b.body->setWorldTransform(com);
  b.body->setInterpolationWorldTransform(com);
  b.body->activate(true);
  world_->updateSingleAabb(b.body.get());
  b.stamp = ChainStamp(t, nullptr);
  b.movedOffStep = true;  // a jump: not drawn as a glide
  b.poseSettled = false;
  for (ColliderState* trig : b.triggers) FollowBody(*trig);
}

void PhysicsWorld::DropPairsOf(uint32_t id) {
  std::erase_if(previous_, [id](const PairEntry& p) { return p.id0 == id || p.id1 == id; });
  rawValid_ = false;
}

// ---------------------------------------------------------------------------
// Structure

BodyState* PhysicsWorld::ResolveBody(const Collider& c) const {
  for (Transform* t = c.transform; t; t = t->parent()) {
    if (Rigidbody* rb = t->sceneObject->GetComponent<Rigidbody>())
      if (rb->state_->registered) return rb->state_.get();
  }
  return nullptr;
}

// The centre goes through TransformPoint and so follows the object's scale; the pose carries only
// position and rotation, as the scale is already in the shape.
btTransform PhysicsWorld::ColliderWorldPose(const ColliderState& c) const {
  const Transform* t = c.owner->transform;
  return MakeTransform(t->TransformPoint(c.owner->center_), t->rotation());
}

void PhysicsWorld::PlaceOwnObject(ColliderState& c) {
  Collider& col = *c.owner;
  c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object;
  o.setCollisionShape(c.shape.get());
  c.tag.kind = col.isTrigger_ ? ObjectTag::Trigger : ObjectTag::Static;
  c.tag.collider = &c;
  c.tag.body = c.body;
  o.setUserPointer(&c.tag);
  int flags = o.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
  if (col.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  o.setFriction(col.material_.friction);
  o.setRestitution(col.material_.bounciness);
  o.setWorldTransform(ColliderWorldPose(c));
  o.setInterpolationWorldTransform(o.getWorldTransform());
  // Static things only need a narrow phase while something awake touches
  // them; a trigger riding on a body moves with it and stays awake.
  o.forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  const int layer = col.sceneObject->layer;
  c.appliedLayer = layer;
  world_->addCollisionObject(&o, static_cast<int>(LayerMask::Bit(layer)),
                             static_cast<int>(LayerCollision::MaskOf(layer)));
  bool reached = false;
  c.stamp = ChainStamp(col.transform, c.body ? c.body->owner->transform : nullptr, &reached);
}

void PhysicsWorld::Place(ColliderState& c) {
  Collider& col = *c.owner;
  const Vector3 scale = col.transform->lossyScale();
  const Vector3 absScale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  if (c.shapeDirty || !c.shape || !(absScale == c.appliedScale)) {
    BuildShape(c, absScale);
    c.appliedScale = absScale;
    c.shapeDirty = false;
  }
  c.appliedLayer = col.sceneObject->layer;
  c.placedAsTrigger = col.isTrigger_;
  c.placed = true;
  if (col.isTrigger_ || !c.body) {
    PlaceOwnObject(c);
    if (c.body) c.body->triggers.push_back(&c);
  } else {
    c.body->solids.push_back(&c);
    c.body->shapeDirty = true;
  }
}

// Undoes Place but keeps c.shape, so a collider that only changes its body can use it again.
// Losing a solid marks the body for a rebuild; losing a trigger doesn't, as triggers aren't part
// of its shape.
void PhysicsWorld::Unplace(ColliderState& c) {
  if (!c.placed) return;
  if (c.object) {
    world_->removeCollisionObject(c.object.get());
    c.object.reset();
  }
  if (c.body) {
    std::erase(c.body->triggers, &c);
    if (std::find(c.body->solids.begin(), c.body->solids.end(), &c) != c.body->solids.end()) {
      std::erase(c.body->solids, &c);
      c.body->shapeDirty = true;
      structureDirty_ = true;
    }
  }
  c.body = nullptr;
  c.placed = false;
}

void PhysicsWorld::RebuildStructure() {
  structureDirty_ = false;
  if (bodyOrderDirty_) {
    for (BodyState* b : bodies_) {
      int depth = 0;
      for (Transform* t = b->owner->transform->parent(); t; t = t->parent()) ++depth;
      b->depth = depth;
      b->parent = b->owner->transform->parent();
    }
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const BodyState* a, const BodyState* b) { return a->depth < b->depth; });
    bodyOrderDirty_ = false;
  }
  // Where each collider belongs now; move those whose place changed. Their
  // pairs are kept: a collider that is still inside a volume after moving
  // from static to a body reports nothing.
  std::vector<std::unique_ptr<btCollisionShape>> oldShapes;
  for (ColliderState* c : colliders_) {
    Collider& col = *c->owner;
    BodyState* body = ResolveBody(col);
    const bool trigger = col.isTrigger_;
    const Vector3 scale = col.transform->lossyScale();
    const Vector3 absScale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    if (c->placed && c->body == body && c->placedAsTrigger == trigger && !c->shapeDirty && absScale == c->appliedScale)
      continue;
    // Keep the old shape alive until every compound that used it is rebuilt.
    if (c->shape && (c->shapeDirty || !(absScale == c->appliedScale))) oldShapes.push_back(std::move(c->shape));
    Unplace(*c);
    c->body = body;
    Place(*c);
  }
  for (BodyState* b : bodies_)
    if (b->shapeDirty || !b->inWorld) RebuildBody(*b);
  oldShapes.clear();
}

void PhysicsWorld::RemoveBodyFromWorld(BodyState& b) {
  if (!b.inWorld) return;
  world_->removeRigidBody(b.body.get());
  b.inWorld = false;
}

void PhysicsWorld::RebuildBody(BodyState& b) {
  if (!b.registered) return;
  Rigidbody& rb = *b.owner;
  // Constraints hold the body; they are rebuilt from their stored frames.
  std::vector<JointState*> joints = b.joints;
  for (JointState* j : joints) {
    DestroyConstraint(*j);
    j->needsBuild = true;
  }
  RemoveBodyFromWorld(b);

  std::sort(b.solids.begin(), b.solids.end(),
            [](const ColliderState* x, const ColliderState* y) { return x->id < y->id; });
  Transform* bt = rb.transform;
  const btTransform objectPose = MakeTransform(bt->position(), bt->rotation());
  const btTransform toObject = objectPose.inverse();
  for (ColliderState* s : b.solids) {
    s->localPose = toObject * ColliderWorldPose(*s);
    s->stamp = ChainStamp(s->owner->transform, bt);
  }
  btVector3 unitInertia;
  Vector3 autoCom;
  ComputeMass(b, unitInertia, autoCom);
  b.com = rb.customCenterOfMass_ ? rb.centerOfMass_ : autoCom;
  if (rb.customCenterOfMass_) ComputeMass(b, unitInertia, autoCom);  // about the chosen centre
  b.comAtOrigin = b.com.x == 0.0f && b.com.y == 0.0f && b.com.z == 0.0f;

  // One collider sitting exactly on the centre of mass needs no compound.
  const btTransform toCom(btQuaternion::getIdentity(), -ToBt(b.com));
  btCollisionShape* shape = nullptr;
  b.compound.reset();
  if (b.solids.size() == 1) {
    btTransform rel = toCom * b.solids[0]->localPose;
    const btQuaternion q = rel.getRotation();
    if (rel.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-7f)
      shape = b.solids[0]->shape.get();
  }
  if (!shape) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    for (ColliderState* s : b.solids) b.compound->addChildShape(toCom * s->localPose, s->shape.get());
    shape = b.compound.get();
  }

  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, unitInertia);
    b.body = std::make_unique<btRigidBody>(info);
    b.tag.kind = ObjectTag::Body;
    b.tag.body = &b;
    b.body->setUserPointer(&b.tag);
    b.body->setLinearVelocity(ToBt(rb.pendingVelocity_));
    b.body->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
  } else {
    b.body->setCollisionShape(shape);
  }
  b.unitInertia = unitInertia;
  const btTransform comPose = objectPose * btTransform(btQuaternion::getIdentity(), ToBt(b.com));
  b.body->setWorldTransform(comPose);
  b.body->setInterpolationWorldTransform(comPose);
  const Vector3 scale = bt->lossyScale();
  b.scale = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  ApplyBodySettings(b);
  ApplyBodyFilter(b);
  b.stamp = ChainStamp(bt, nullptr);
  b.shapeDirty = false;
  for (ColliderState* trig : b.triggers) FollowBody(*trig);
}

// Copies the component's settings onto the Bullet body. It uses unitInertia, inertiaPerMass and
// inscribedRadius, so those have to be worked out first. A dynamic body is left awake.
void PhysicsWorld::ApplyBodySettings(BodyState& b) {
  Rigidbody& rb = *b.owner;
  btRigidBody& body = *b.body;
  int flags = body.getCollisionFlags();
  if (rb.isKinematic_) {
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // Mass 0 also marks the body static and adding it would put it to sleep;
    // asleep it would never read its new pose.
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // The stored inertia is for one kilogram, so a new mass only scales it and the colliders
    // needn't be measured again.
    body.setMassProps(rb.mass_, b.unitInertia * rb.mass_);
    // A threshold of zero or less means the body never sleeps.
    body.forceActivationState(rb.sleepThreshold_ > 0.0f ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    body.setDeactivationTime(0.0f);
  }
  body.updateInertiaTensor();
  int bodyFlags = body.getFlags();
  body.setFlags(rb.useGravity_ ? (bodyFlags & ~BT_DISABLE_WORLD_GRAVITY) : (bodyFlags | BT_DISABLE_WORLD_GRAVITY));
  body.setGravity(rb.useGravity_ && !rb.isKinematic_ ? ToBt(GlobalSettings().gravity) : btVector3(0, 0, 0));
  body.setDamping(DragToDamping(rb.drag_, lastStep_), DragToDamping(rb.angularDrag_, lastStep_));
  // Sleep below a kinetic energy per unit mass e: ½v² < e and ½ω²·(I/m) < e.
  const float e = std::max(0.0f, rb.sleepThreshold_);
  // A threshold of 0.005 lets the body rest below √0.01 = 0.1 units per second. With an inertia of
  // 1/6 per kilogram, the angular limit is √0.06, about 0.245 radians per second.
  body.setSleepingThresholds(std::sqrt(2.0f * e), std::sqrt(2.0f * e / std::max(1e-6f, b.inertiaPerMass)));
  if (rb.collisionDetectionMode_ != CollisionDetectionMode::Discrete) {
    // Bullet sweeps a sphere once the body moves further in a step than this threshold, half its
    // inscribed radius. The sphere is kept smaller than the body, and a threshold of 0 turns the
    // sweep off.
    body.setCcdMotionThreshold(0.5f * b.inscribedRadius);
    body.setCcdSweptSphereRadius(0.8f * b.inscribedRadius);
  } else {
    body.setCcdMotionThreshold(0.0f);
    body.setCcdSweptSphereRadius(0.0f);
  }
  float friction = 0.0f, bounciness = 0.0f;
  // Bullet has one material per body, so the solids are averaged: friction 0.4 and 0.8 give 0.6
  // for the whole body.
  for (ColliderState* s : b.solids) {
    friction += s->owner->material_.friction;
    bounciness += s->owner->material_.bounciness;
  }
  if (!b.solids.empty()) {
    friction /= static_cast<float>(b.solids.size());
    bounciness /= static_cast<float>(b.solids.size());
  } else {
    friction = PhysicMaterial{}.friction;
  }
  body.setFriction(friction);
  body.setRestitution(bounciness);
}

void PhysicsWorld::ApplyBodyFilter(BodyState& b) {
  // One filter per body: the union of its colliders' layers.
  uint32_t group = 0, mask = 0;
  for (ColliderState* s : b.solids) {
    const int layer = s->owner->sceneObject->layer;
    s->appliedLayer = layer;
    group |= LayerMask::Bit(layer);
    mask |= LayerCollision::MaskOf(layer);
  }
  if (b.inWorld) {
    // Unchanged, it stays as it is: taking it out and back would change
    // the order Bullet finds its contacts in, for nothing.
    const btBroadphaseProxy* proxy = b.body->getBroadphaseHandle();
    if (proxy && proxy->m_collisionFilterGroup == static_cast<int>(group) &&
        proxy->m_collisionFilterMask == static_cast<int>(mask))
      return;
    RemoveBodyFromWorld(b);
  }
  world_->addRigidBody(b.body.get(), static_cast<int>(group), static_cast<int>(mask));
  b.inWorld = true;
  // Adding resets gravity and activation for some kinds; set them again.
  Rigidbody& rb = *b.owner;
  b.body->setGravity(rb.useGravity_ && !rb.isKinematic_ ? ToBt(GlobalSettings().gravity) : btVector3(0, 0, 0));
  if (rb.isKinematic_ || rb.sleepThreshold_ <= 0.0f)
    b.body->forceActivationState(DISABLE_DEACTIVATION);
  else
    b.body->activate(true);
}

void PhysicsWorld::RefreshColliderFilter(ColliderState& c) {
  const int layer = c.owner->sceneObject->layer;
  if (c.object) {
    c.appliedLayer = layer;
    btBroadphaseProxy* proxy = c.object->getBroadphaseHandle();
    if (proxy->m_collisionFilterGroup == static_cast<int>(LayerMask::Bit(layer)) &&
        proxy->m_collisionFilterMask == static_cast<int>(LayerCollision::MaskOf(layer)))
      return;  // unchanged: its pairs stay as they are
    proxy->m_collisionFilterGroup = static_cast<int>(LayerMask::Bit(layer));
    proxy->m_collisionFilterMask = static_cast<int>(LayerCollision::MaskOf(layer));
    // Existing pairs ignore a new filter until the proxy is re-made.
    world_->refreshBroadphaseProxy(c.object.get());
  } else if (c.body && c.body->inWorld) {
    ApplyBodyFilter(*c.body);
  }
}

// ---------------------------------------------------------------------------
// One step

void PhysicsWorld::OnPhysicsStep(float step) {
  if (step != lastStep_) {
    lastStep_ = step;
    for (BodyState* b : bodies_)
      if (b->inWorld) ApplyBodySettings(*b);
  }
  SyncBeforeStep();
  RecordStepStartVelocities();
  StepSimulation(step);
  AfterStep();
  CollectEvents();
  DispatchEvents();
}

void PhysicsWorld::CheckPoseFinite(BodyState& b, const btVector3& o, const btQuaternion& q) {
  if (b.reportedNonFinite) return;
  const float values[] = {o.x(), o.y(), o.z(), q.x(), q.y(), q.z(), q.w()};
  if (std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); })) return;
  b.reportedNonFinite = true;
  Report::Error({"Rigidbody", b.owner->sceneObject}, "pose", "is not finite after a physics step");
}

// Settles pending changes of structure, so a query meets colliders that were added or changed
// since the last step.
void PhysicsWorld::PrepareForQuery() {
  if (structureDirty_) RebuildStructure();
}

// Brings the world in line with the game before a step. The first rebuild places new colliders and
// bodies so the syncs can work on them. The syncs may find moves, new scales or destroyed
// components, hence the second one. Joints come last, because each body rebuild destroys its
// constraints and marks them to be made again.
void PhysicsWorld::SyncBeforeStep() {
  if (appliedMatrixRevision_ != LayerCollision::Revision()) {
    appliedMatrixRevision_ = LayerCollision::Revision();
    for (ColliderState* c : colliders_)
      if (c->object) RefreshColliderFilter(*c);
    for (BodyState* b : bodies_)
      if (b->inWorld) ApplyBodyFilter(*b);
  }
  if (structureDirty_) RebuildStructure();
  SyncColliders();
  SyncBodies();
  if (structureDirty_) RebuildStructure();
  SyncJoints();
}

void PhysicsWorld::SyncColliders() {
  // Destroyed components stop taking part at once, before their OnDisabled.
  std::vector<Collider*> gone;
  for (ColliderState* c : colliders_) {
    Collider& col = *c->owner;
    if (col.IsDestroyed()) {
      gone.push_back(&col);
      continue;
    }
    if (!c->placed) continue;
    if (col.sceneObject->layer != c->appliedLayer) RefreshColliderFilter(*c);
    if (c->object && !c->body) {
      const uint64_t stamp = ChainStamp(col.transform, nullptr);
      if (stamp == c->stamp) continue;
      c->stamp = stamp;
      const Vector3 scale = col.transform->lossyScale();
      if (!(Vector3{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)} == c->appliedScale)) {
        c->shapeDirty = true;
        structureDirty_ = true;
        continue;
      }
      c->object->setWorldTransform(ColliderWorldPose(*c));
      world_->updateSingleAabb(c->object.get());
    } else if (c->object) {
      FollowBody(*c);
    } else if (c->body) {
      bool reached = false;
      const uint64_t stamp = ChainStamp(col.transform, c->body->owner->transform, &reached);
      if (!reached || stamp != c->stamp) {
        // Moved within its body (or out of it): the body's shape is re-made.
        c->stamp = stamp;
        c->body->shapeDirty = true;
        structureDirty_ = true;
      }
    }
  }
  for (Collider* col : gone) Unregister(*col);
}

void PhysicsWorld::SyncBodies() {
  std::vector<Rigidbody*> gone;
  for (BodyState* b : bodies_) {
    Rigidbody& rb = *b->owner;
    if (rb.IsDestroyed()) {
      gone.push_back(&rb);
      continue;
    }
    if (!b->inWorld) continue;
    Transform* t = rb.transform;
    const uint64_t stamp = ChainStamp(t, nullptr);
    if (stamp == b->stamp) continue;
    b->stamp = stamp;
    if (t->parent() != b->parent) {
      // Re-parented: the write-back order changes.
      bodyOrderDirty_ = true;
      structureDirty_ = true;
    }
    const Vector3 scale = t->lossyScale();
    if (!(Vector3{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)} == b->scale)) {
      for (ColliderState* s : b->solids) s->shapeDirty = true;
      b->shapeDirty = true;
      structureDirty_ = true;
      continue;
    }
    const btTransform com =
        MakeTransform(t->position(), t->rotation()) * btTransform(btQuaternion::getIdentity(), ToBt(b->com));
    btRigidBody& body = *b->body;
    if (rb.isKinematic_) {
      // Follow the transform; the step derives the velocity from the move.
      body.setWorldTransform(com);
    } else {
      // Someone moved a dynamic body's transform: teleport, keep velocity.
      body.setWorldTransform(com);
      body.setInterpolationWorldTransform(com);
      body.activate(true);
    }
    world_->updateSingleAabb(&body);
    for (ColliderState* trig : b->triggers) FollowBody(*trig);
  }
  for (Rigidbody* rb : gone) Unregister(*rb);
}

// Moves a trigger along with its body and updates its bounds, without which the broadphase would
// go on looking for overlaps in the old place. Solids have no object and return at once.
void PhysicsWorld::FollowBody(ColliderState& c) {
  if (!c.object) return;
  c.object->setWorldTransform(ColliderWorldPose(c));
  world_->updateSingleAabb(c.object.get());
}

void PhysicsWorld::RecordStepStartVelocities() {
  ++step_;
  for (BodyState* b : bodies_) {
    // A sleeping body stands still: Bullet zeroes a sleeper's velocities
    // every step, Sleep() does too, and whatever gives one a velocity wakes it.
    if (!b->inWorld || !b->body || !b->body->isActive()) continue;
    b->stepStartVelocity = b->body->getLinearVelocity();
    b->stepStartAngularVelocity = b->body->getAngularVelocity();
    b->startStep = step_;
  }
}

btVector3 PhysicsWorld::StepStartPointVelocity(const Collider& c, const btVector3& point) const {
  const Rigidbody* rb = c.attachedRigidbody();
  if (!rb) return btVector3(0, 0, 0);
  const BodyState& b = *rb->state_;
  if (!b.inWorld || !b.body) return ToBt(rb->GetPointVelocity(ToVector3(point)));
  if (b.startStep != step_) return btVector3(0, 0, 0);  // asleep as the step began
  return b.stepStartVelocity + b.stepStartAngularVelocity.cross(point - b.body->getCenterOfMassPosition());
}

// With 0 substeps Bullet advances by exactly dt in one step and saves no time for later; the
// engine's own fixed step sets the pace.
void PhysicsWorld::StepSimulation(float dt) { world_->stepSimulation(dt, 0, dt); }

void PhysicsWorld::AfterStep() {
  const bool checkFinite = Application::isDevelopmentBuild();
  // Parents before children: a body's object is placed after its parent's.
  for (BodyState* b : bodies_) {
    if (!b->inWorld) continue;
    btRigidBody& body = *b->body;
    const bool active = body.isActive();
    // Asleep through the step (Bullet did not move it; game code that moves
    // a body wakes it), drawn where it rests, under no other body's object.
    if (!active && !b->wasActive && b->poseSettled && b->depth == 0) continue;
    Transform* t = b->owner->transform;
    const btTransform& world = body.getWorldTransform();
    // Also the step in which it fell asleep, and a sleeper whose parent
    // object was just moved by its own body.
    if (!b->owner->isKinematic_ && (active || b->wasActive || (b->depth != 0 && ChainStamp(t, nullptr) != b->stamp))) {
      b->wasActive = active;
      if (b->comAtOrigin) {
        const btQuaternion rotation = world.getRotation();
        if (checkFinite) CheckPoseFinite(*b, world.getOrigin(), rotation);
        t->SetPositionAndRotation(ToVector3(world.getOrigin()), ToQuaternion(rotation));
      } else {
        if (checkFinite) CheckPoseFinite(*b, world.getOrigin(), world.getRotation());
        const btTransform pose = world * btTransform(btQuaternion::getIdentity(), -ToBt(b->com));
        t->SetPositionAndRotation(ToVector3(pose.getOrigin()), ToQuaternion(pose.getRotation()));
      }
      b->stamp = ChainStamp(t, nullptr);
      for (ColliderState* trig : b->triggers) FollowBody(*trig);
      RecordPose(*b, b->stamp);
      continue;
    }
    if (checkFinite) CheckPoseFinite(*b, world.getOrigin(), world.getRotation());
    RecordPose(*b, ChainStamp(t, nullptr));
  }
}

void PhysicsWorld::RecordPose(BodyState& b, uint64_t stamp) {
  const Transform* t = b.owner->transform;
  const bool root = !t->parent();  // its world pose is its local one
  const Vector3 position = root ? t->localPosition() : t->position();
  const Quaternion rotation = root ? t->localRotation() : t->rotation();
  // A first step, or a jump made outside the steps: nothing to draw between.
  const bool fresh = !b.posed || b.movedOffStep;
  b.fromPosition = fresh ? position : b.toPosition;
  b.fromRotation = fresh ? rotation : b.toRotation;
  b.toPosition = position;
  b.toRotation = rotation;
  b.posed = true;
  b.movedOffStep = false;
  b.poseSettled = b.fromPosition == b.toPosition && b.fromRotation == b.toRotation;
  // After the write-backs of its parents (earlier in the list) and its own.
  b.poseStamp = stamp;
}

void PhysicsWorld::OnBeforeRender() {
  const float alpha = Engine::Get().fixedStepFraction();
  for (BodyState* b : bodies_) {
    Transform* t = b->owner->transform;
    // At rest where it was recorded and not moved since: drawn exactly where
    // it is (a correction holds for the frame it was set in only).
    if (b->poseSettled && ChainStamp(t, nullptr) == b->poseStamp) continue;
    if (!b->inWorld || !b->posed || b->owner->IsDestroyed()) {
      t->ClearDrawCorrection();
      continue;
    }
    if (ChainStamp(t, nullptr) != b->poseStamp) {
      // Game code moved it since the step (a teleport, a kinematic move in
      // OnFrame): drawn where it is, and the next step starts afresh there.
      b->movedOffStep = true;
      b->poseSettled = false;
      t->ClearDrawCorrection();
      continue;
    }
    if (b->fromPosition == b->toPosition && b->fromRotation == b->toRotation) {
      t->ClearDrawCorrection();  // at rest: drawn exactly where it is
      continue;
    }
    // The move from the pose now to the pose drawn: T(drawn) R(drawn) R(now)^-1 T(-now)
    // (the rotations are unit quaternions: the inverse is the conjugate).
    const Vector3 drawnPosition = Vector3::Lerp(b->fromPosition, b->toPosition, alpha);
    const Quaternion drawnRotation = Quaternion::Slerp(b->fromRotation, b->toRotation, alpha);
    const Quaternion& now = b->toRotation;
    const Quaternion turn = drawnRotation * Quaternion{-now.x, -now.y, -now.z, now.w};
    Matrix4x4 move = Matrix4x4::Rotate(turn);
    const Vector3 shift = drawnPosition - turn * b->toPosition;
    move(0, 3) = shift.x;
    move(1, 3) = shift.y;
    move(2, 3) = shift.z;
    t->SetDrawCorrection(move);
  }
}

// ---------------------------------------------------------------------------
// Events

namespace {
// The collider of a side that is one collider (a static one, a trigger, a
// body of one part), and whether a side is a body of several parts.
uint32_t SoleId(const ObjectTag& tag) {
  if (tag.kind != ObjectTag::Body) return tag.collider->id;
  return tag.body->solids.empty() ? 0 : tag.body->solids[0]->id;
}
bool MultiPart(const ObjectTag& tag) {
  return tag.kind == ObjectTag::Body && tag.body->compound && tag.body->solids.size() > 1;
}

uint32_t ColliderIdAt(const ObjectTag& tag, int childIndex) {
  switch (tag.kind) {
    case ObjectTag::Static:
    case ObjectTag::Trigger: return tag.collider->id;
    case ObjectTag::Body: {
      const auto& solids = tag.body->solids;
      if (solids.empty()) return 0;
      if (tag.body->compound && childIndex >= 0 && childIndex < static_cast<int>(solids.size()))
        return solids[static_cast<size_t>(childIndex)]->id;
      return solids[0]->id;
    }
  }
  return 0;
}
}  // namespace

void PhysicsWorld::CollectEvents() {
  current_.clear();
  auto add = [this](uint32_t id0, uint32_t id1, const btPersistentManifold* m, bool trigger) {
    if (!id0 || !id1 || id0 == id1) return;
    const ColliderState* c0 = collidersById_[id0];
    const ColliderState* c1 = collidersById_[id1];
    if (!c0 || !c1 || LayerCollision::IsIgnored(c0->appliedLayer, c1->appliedLayer)) return;
    const uint64_t key = id0 < id1 ? (uint64_t{id0} << 32 | id1) : (uint64_t{id1} << 32 | id0);
    current_.push_back({key, id0, id1, m, trigger});
  };
  const int count = dispatcher_->getNumManifolds();
  btPersistentManifold* const* manifolds = dispatcher_->getInternalManifoldPointer();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = manifolds[i];
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const ObjectTag* t0 = TagOf(m->getBody0());
    const ObjectTag* t1 = TagOf(m->getBody1());
    if (!t0 || !t1) continue;
    const bool trigger = t0->kind == ObjectTag::Trigger || t1->kind == ObjectTag::Trigger;
    // A trigger holds what truly overlaps it, not what is merely near.
    auto inside = [&](int p) { return !trigger || m->getContactPoint(p).getDistance() <= 0; };
    // With a compound of several parts on either side each point may name
    // other colliders; otherwise the manifold is one pair, found at its first
    // point (a trigger's first point inside).
    if (!MultiPart(*t0) && !MultiPart(*t1)) {
      int p = 0;
      while (p < points && !inside(p)) ++p;
      if (p < points) add(SoleId(*t0), SoleId(*t1), m, trigger);
      continue;
    }
    for (int p = 0; p < points; ++p) {
      if (!inside(p)) continue;
      const btManifoldPoint& pt = m->getContactPoint(p);
      add(ColliderIdAt(*t0, pt.m_index0), ColliderIdAt(*t1, pt.m_index1), m, trigger);
    }
  }
  // The same pairs in the same order as the last step: nothing entered or
  // left (the common case: things at rest, or sliding along each other).
  events_.clear();
  auto same = [](const PairEntry& a, const PairEntry& b) { return a.SamePair(b); };
  if (rawValid_ && std::equal(current_.begin(), current_.end(), lastRaw_.begin(), lastRaw_.end(), same)) return;
  lastRaw_.assign(current_.begin(), current_.end());
  rawValid_ = true;
  // The manifolds keep their order from step to step: often sorted already.
  if (!std::is_sorted(current_.begin(), current_.end())) std::sort(current_.begin(), current_.end());
  current_.erase(std::unique(current_.begin(), current_.end(),
                             [](const PairEntry& a, const PairEntry& b) { return a.SamePair(b); }),
                 current_.end());

  // Entries first, then exits, then first contacts: something that moves from
  // one volume into a touching one is inside the second before it leaves the
  // first.
  exits_.clear();
  collisions_.clear();
  size_t i = 0, j = 0;
  while (i < current_.size() || j < previous_.size()) {
    if (j == previous_.size() || (i < current_.size() && current_[i] < previous_[j])) {
      const PairEntry& p = current_[i++];
      if (p.trigger) {
        events_.emplace_back(Event::TriggerEnter, p.id0, p.id1);
        continue;
      }
      Event& e = collisions_.emplace_back(Event::CollisionEnter, p.id0, p.id1);
      const ObjectTag& t0 = *TagOf(p.manifold->getBody0());
      const ObjectTag& t1 = *TagOf(p.manifold->getBody1());
      const int points = std::min(p.manifold->getNumContacts(), static_cast<int>(std::size(e.contacts)));
      for (int k = 0; k < points; ++k) {
        const btManifoldPoint& pt = p.manifold->getContactPoint(k);
        if (ColliderIdAt(t0, pt.m_index0) != p.id0 || ColliderIdAt(t1, pt.m_index1) != p.id1) continue;
        e.contacts[e.contactCount++] = {pt.getPositionWorldOnA(), pt.getPositionWorldOnB(), pt.m_normalWorldOnB,
                                        pt.getDistance()};
      }
    } else if (i == current_.size() || previous_[j] < current_[i]) {
      const PairEntry& p = previous_[j++];
      if (p.trigger) exits_.emplace_back(Event::TriggerExit, p.id0, p.id1);
    } else {
      ++i;
      ++j;
    }
  }
  events_.insert(events_.end(), exits_.begin(), exits_.end());
  events_.insert(events_.end(), collisions_.begin(), collisions_.end());
  previous_.swap(current_);
}

void PhysicsWorld::DispatchEvents() {
  // The two lists trade places, so both keep their memory from step to step.
  delivering_.clear();
  delivering_.swap(events_);
  // The list being walked is separate from events_, so callbacks that lead to new events there
  // don't disturb this loop.
  for (const Event& e : delivering_) Deliver(e);
  delivering_.clear();
}

void PhysicsWorld::Deliver(const Event& e) {
  auto live = [this](uint32_t id) -> Collider* {
    ColliderState* c = ColliderById(id);
    if (!c || !c->registered || c->owner->IsDestroyed()) return nullptr;
    return c->owner;
  };
  Collider* a = live(e.a);
  Collider* b = live(e.b);
  if (!a || !b) return;
  switch (e.kind) {
    case Event::TriggerEnter:
      ForEachRecipient(recipients_, a, [&](Component& c) { c.OnTriggerEntered(b); });
      if ((b = live(e.b)) && (a = live(e.a)))
        ForEachRecipient(recipients_, b, [&](Component& c) { c.OnTriggerEntered(a); });
      break;
    case Event::TriggerExit:
      ForEachRecipient(recipients_, a, [&](Component& c) { c.OnTriggerExited(b); });
      if ((b = live(e.b)) && (a = live(e.a)))
        ForEachRecipient(recipients_, b, [&](Component& c) { c.OnTriggerExited(a); });
      break;
    case Event::CollisionEnter: {
      // Built in the kept collision, so its contact list keeps its memory.
      auto build = [&](Collider* self, Collider* other, bool selfIsA) -> const Collision& {
        Collision& col = collision_;
        col.contacts.clear();
        col.collider = other;
        col.rigidbody = other->attachedRigidbody();
        col.sceneObject = col.rigidbody ? col.rigidbody->sceneObject : other->sceneObject;
        col.transform = col.sceneObject->transform();
        for (int k = 0; k < e.contactCount; ++k) {
          const RawContact& rc = e.contacts[k];
          ContactPoint cp;
          cp.point = ToVector3((rc.onA + rc.onB) * btScalar(0.5));
          // Bullet's normal points from B to A.
          cp.normal = ToVector3(selfIsA ? rc.normalOnB : -rc.normalOnB);
          cp.separation = rc.distance;
          cp.thisCollider = self;
          cp.otherCollider = other;
          col.contacts.push_back(cp);
        }
        col.relativeVelocity = Vector3();
        if (!col.contacts.empty()) {
          const btVector3 p = ToBt(col.contacts[0].point);
          col.relativeVelocity = ToVector3(StepStartPointVelocity(*other, p) - StepStartPointVelocity(*self, p));
        }
        return col;
      };
      {
        const Collision& forA = build(a, b, true);
        ForEachRecipient(recipients_, a, [&](Component& c) { c.OnContactBegin(forA); });
      }
      if ((b = live(e.b)) && (a = live(e.a))) {
        const Collision& forB = build(b, a, false);
        ForEachRecipient(recipients_, b, [&](Component& c) { c.OnContactBegin(forB); });
      }
      break;
    }
  }
}

}  // namespace physics_internal
