#include "engine/physics/world.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <compare>
#include <limits>
#include <map>
#include <utility>

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/capsule_plane.h"
#include "engine/physics/island_solver.h"

namespace eng::phys {
namespace {

// What a collision object's user pointer is: the Body (its shape a compound of its parts, or
// none), the body's one solid Collider (its shape the body's), or a Collider's own object.
enum UserKind : int { kNone = 0, kBodyObject = 1, kColliderObject = 2, kBodySolid = 3 };

constexpr float kSolidTouch = 0.005f;   // a solid pair touches within this distance
constexpr float kTriggerTouch = 0.f;    // a trigger pair only when overlapping
constexpr float kMaxQueryDistance = 1e4f;
constexpr float kMinExtent = 1e-4f;
constexpr float kHullMargin = 0.01f;
constexpr float kSlabHalfThickness = 0.5f;

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Component order differs: Bullet's constructor takes x, y, z, w, while glm's takes w first.
btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
// Normalised here because a Bullet basis made from a drifting quaternion would not be a pure
// rotation.
btTransform bt(const Pose& p) { return btTransform(bt(glm::normalize(p.rotation)), bt(p.position)); }
Pose gl(const btTransform& t) { return {gl(t.getOrigin()), gl(t.getRotation())}; }

// Applies local first, then parent. The result is normalised so that repeated composing does not
// let the rotation drift.
Pose compose(const Pose& parent, const Pose& local) {
  return {parent.position + parent.rotation * local.position, glm::normalize(parent.rotation * local.rotation)};
}

// Made so that compose(p, inverse(p)) is the identity; rebuild and pose() use it to take out a
// shape offset.
Pose inverse(const Pose& p) {
  const glm::quat inv = glm::inverse(p.rotation);
  return {-(inv * p.position), inv};
}

// Bullet multiplies the coefficients of the two objects, so storing roots yields their geometric
// mean: friction 0.4 against 0.9 gives sqrt(0.36) = 0.6. Negative input counts as 0.
float combineSqrt(float v) { return std::sqrt(std::max(v, 0.f)); }

float maxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

// The xz plane facing +y, bounded to a rectangle of half extents `half` (y unused): its pairs form
// over the rectangle only, and queries see two triangles clipped to it. Convex shapes other than
// boxes collide with the plane itself.
class BoundedPlaneShape : public btStaticPlaneShape {
 public:
  explicit BoundedPlaneShape(const btVector3& half)
      : btStaticPlaneShape(btVector3(0, 1, 0), 0),
        half_(half.x(), 0, half.z()),
        slab_(btVector3(half.x(), kSlabHalfThickness, half.z())) {}

  void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
    btTransformAabb(half_, kPlaneAabbMargin, t, aabbMin, aabbMax);
  }

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override {
    // Padded, so that a straight-down ray's flat box still meets triangles of some area.
    const btScalar x0 = std::max(aabbMin.x() - kQueryPad, -half_.x()), x1 = std::min(aabbMax.x() + kQueryPad, half_.x());
    const btScalar z0 = std::max(aabbMin.z() - kQueryPad, -half_.z()), z1 = std::min(aabbMax.z() + kQueryPad, half_.z());
    if (x0 > x1 || z0 > z1) return;
    btVector3 tri[3] = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}};
    callback->processTriangle(tri, 0, 0);
    tri[1] = {x1, 0, z1};
    tri[2] = {x1, 0, z0};
    callback->processTriangle(tri, 0, 1);
  }

  // The box under the rectangle that boxes meet, and its pose for the plane's pose `t`.
  const btBoxShape& slab() const { return slab_; }
  static btTransform slabPose(const btTransform& t) { return t * btTransform(btQuaternion::getIdentity(), btVector3(0, -kSlabHalfThickness, 0)); }

 private:
  static constexpr btScalar kPlaneAabbMargin = 0.05f;
  static constexpr btScalar kQueryPad = 0.5f;
  btVector3 half_;
  btBoxShape slab_;
};

// A box against a bounded plane, met as a box against the slab under the plane with Bullet's
// box-box detector: its face contacts keep a tumbling die rolling and settling as on a box floor,
// where the plane's one deepest point a step lets it slide and roll much farther.
class BoxOnPlane : public btActivatingCollisionAlgorithm {
 public:
  BoxOnPlane(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
             const btCollisionObjectWrapper* w1)
      : btActivatingCollisionAlgorithm(ci, w0, w1) {
    if (m_dispatcher->needsCollision(w0->getCollisionObject(), w1->getCollisionObject()))
      manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
  }
  ~BoxOnPlane() override {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo& info, btManifoldResult* result) override {
    if (!manifold_) return;
    result->setPersistentManifold(manifold_);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
    input.m_transformA = transformOf(w0);
    input.m_transformB = transformOf(w1);
    btBoxBoxDetector detector(&boxOf(w0), &boxOf(w1));
    detector.getClosestPoints(input, *result, info.m_debugDraw);
    result->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
      void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxOnPlane));
      return new (mem) BoxOnPlane(ci, w0, w1);
    }
  };

 private:
  // Every plane of the world is bounded.
  static const BoundedPlaneShape* planeOf(const btCollisionObjectWrapper* w) {
    const btCollisionShape* s = w->getCollisionShape();
    return s->getShapeType() == STATIC_PLANE_PROXYTYPE ? static_cast<const BoundedPlaneShape*>(s) : nullptr;
  }
  static const btBoxShape& boxOf(const btCollisionObjectWrapper* w) {
    if (const BoundedPlaneShape* plane = planeOf(w)) return plane->slab();
    return *static_cast<const btBoxShape*>(w->getCollisionShape());
  }
  static btTransform transformOf(const btCollisionObjectWrapper* w) {
    return planeOf(w) ? BoundedPlaneShape::slabPose(w->getWorldTransform()) : w->getWorldTransform();
  }

  btPersistentManifold* manifold_ = nullptr;
};

// Bullet's dynamics world with the same step done with less: see each override.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  // As Bullet's: each dynamic body's velocities damped, then its motion predicted. Bullet's damping
  // raises 1 - damping to the step's length for every body and step; the few values the bodies
  // share are kept here, the same numbers.
  void predictUnconstraintMotion(btScalar dt) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isStaticOrKinematicObject()) continue;
      body->setLinearVelocity(body->getLinearVelocity() * damping(body->getLinearDamping(), dt));
      body->setAngularVelocity(body->getAngularVelocity() * damping(body->getAngularDamping(), dt));
      body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
    }
  }

  // No body of ours has a motion state: poses are read from the bodies after the step.
  void synchronizeMotionStates() override {}

  // Bullet's step predicts the motion of every awake body a second time for swept contacts, though
  // only bodies with a motion threshold sweep; the others only have their hit fraction reset. Here
  // only the sweeping ones are handed to it, in the same order, so the step does the same.
  void createPredictiveContacts(btScalar dt) override {
    releasePredictiveContacts();
    swept_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* b = m_nonStaticRigidBodies[i];
      if (b->getCcdSquareMotionThreshold() != 0.f)
        swept_.push_back(b);
      else
        b->setHitFraction(1.f);
    }
    if (!swept_.empty()) createPredictiveContactsInternal(swept_.data(), static_cast<int>(swept_.size()), dt);
  }

 private:
  // (1 - d)^dt as Bullet's damping computes it, for the last few (d, dt) asked.
  btScalar damping(btScalar d, btScalar dt) {
    for (const Damping& k : damping_)
      if (k.damping == d && k.dt == dt) return k.factor;
    const btScalar factor = btPow(btScalar(1) - d, dt);
    damping_[next_] = {d, dt, factor};
    next_ = (next_ + 1) % damping_.size();
    return factor;
  }

  std::vector<btRigidBody*> swept_;  // scratch kept for its capacity
  struct Damping {
    btScalar damping = -1.f;  // never a body's: Bullet clamps damping to [0, 1]
    btScalar dt = 0.f;
    btScalar factor = 1.f;
  };
  std::array<Damping, 4> damping_{};
  size_t next_ = 0;
};

}  // namespace

// --- filtering -----------------------------------------------------------------------------------

namespace {

// What one collision object stands for in pair and query filtering.
struct Party {
  // Both pointers to a body can differ in use: a trigger riding a body has an owner but no
  // bodyObject.
  Body* owner = nullptr;        // the body it belongs to, if any
  Body* bodyObject = nullptr;   // set when the object is the body itself
  Collider* collider = nullptr; // set when the object is a collider's own (static or trigger)
  int layer = 0;
  bool trigger = false;
};

Party partyOf(const btCollisionObject* o) {
  Party p;
  switch (o->getUserIndex()) {
    case kBodyObject: {
      auto* b = static_cast<Body*>(o->getUserPointer());
      p.owner = b;
      p.bodyObject = b;
      p.layer = b->layer();
      break;
    }
    case kBodySolid: {
      Body* b = static_cast<Collider*>(o->getUserPointer())->body();
      if (!b) break;  // the body is going away
      p.owner = b;
      p.bodyObject = b;
      p.layer = b->layer();
      break;
    }
    case kColliderObject: {
      auto* c = static_cast<Collider*>(o->getUserPointer());
      p.owner = c->body();
      p.collider = c;
      p.layer = c->layer();
      p.trigger = c->isTrigger();
      break;
    }
    default:
      break;
  }
  return p;
}

}  // namespace

struct BodyAccess {
  // A dirty body counts as having no solids, since its shape is about to be replaced.
  static bool hasSolids(const Body& b) { return !b.solids_.empty() && !b.dirty_; }
  // Maps a Bullet child index to the collider. This holds because rebuild adds children in the
  // order of solids_; with a single solid there is no compound and the index is ignored.
  static Collider* solidAt(const Body& b, int index) {
    if (b.solids_.empty()) return nullptr;
    if (!b.compound_) return b.solids_.front();
    if (index < 0 || index >= static_cast<int>(b.solids_.size())) return nullptr;
    return b.solids_[index];
  }
  // The union of the parts' layers, read live, so a part's layer change needs no rebuild for
  // queries.
  static LayerMask layers(const Body& b) {
    LayerMask m = 0;
    for (const Collider* c : b.solids_) m |= Layers::bit(c->layer());
    return m;
  }
};

namespace {

// Decides whether two objects may form a pair. It rejects from the cheapest facts on, and the
// order matters near the end: triggers must be handled before the test for a dynamic body.
bool pairAllowed(const Party& p0, const Party& p1, const CollisionMatrix& matrix) {
  if (!p0.bodyObject && !p0.collider) return false;
  if (!p1.bodyObject && !p1.collider) return false;
  // Parts and triggers of the same body do not meet each other.
  if (p0.owner && p0.owner == p1.owner) return false;
  if (p0.owner && !p0.owner->settings().detectCollisions) return false;
  if (p1.owner && !p1.owner->settings().detectCollisions) return false;
  if (p0.bodyObject && !BodyAccess::hasSolids(*p0.bodyObject)) return false;
  if (p1.bodyObject && !BodyAccess::hasSolids(*p1.bodyObject)) return false;
  if (!matrix.collides(p0.layer, p1.layer)) return false;
  // A trigger needs a body on at least one side, kinematic or not; two static volumes do not
  // report each other.
  if (p0.trigger || p1.trigger) return p0.owner || p1.owner;
  const bool dyn0 = p0.bodyObject && !p0.bodyObject->settings().isKinematic;
  const bool dyn1 = p1.bodyObject && !p1.bodyObject->settings().isKinematic;
  // Solids need a dynamic side: dynamic against static passes, kinematic against static or another
  // kinematic does not.
  return dyn0 || dyn1;
}

// The collider behind a contact point or hit on collision object `o` (`index` = compound child).
Collider* colliderOf(const btCollisionObject* o, int index) {
  switch (o->getUserIndex()) {
    case kBodyObject:
      return BodyAccess::solidAt(*static_cast<Body*>(o->getUserPointer()), index);
    case kBodySolid:
    case kColliderObject:
      return static_cast<Collider*>(o->getUserPointer());
    default:
      return nullptr;
  }
}

// Once installed, Bullet asks this callback in place of its own group and mask test. It is asked
// when a pair is found, so a change that affects filtering must take the object out and add it
// again.
struct PairFilter : btOverlapFilterCallback {
  const CollisionMatrix* matrix = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return pairAllowed(partyOf(static_cast<btCollisionObject*>(a->m_clientObject)),
                       partyOf(static_cast<btCollisionObject*>(b->m_clientObject)), *matrix);
  }
};

// Whether a query may look at this object at all; the hit collider's own layer is checked later.
bool queryAccepts(const btCollisionObject* o, LayerMask mask, QueryTriggers triggers) {
  const Party p = partyOf(o);
  if (p.owner && !p.owner->settings().detectCollisions) return false;
  // A body passes when at least one part is on a wanted layer; which part was hit is not known
  // yet.
  if (p.bodyObject) return BodyAccess::hasSolids(*p.bodyObject) && (BodyAccess::layers(*p.bodyObject) & mask);
  if (!p.collider) return false;
  if (p.trigger && triggers == QueryTriggers::Ignore) return false;
  return (Layers::bit(p.layer) & mask) != 0;
}

// Settles what queryAccepts left open. For a body with parts on layers 1 and 3 and a mask of 3
// alone, the object passes, but a hit on the layer 1 part is refused here.
bool hitAccepted(const Collider* c, LayerMask mask, QueryTriggers triggers) {
  if (!c) return false;
  if (!(Layers::bit(c->layer()) & mask)) return false;
  return !(c->isTrigger() && triggers == QueryTriggers::Ignore);
}

}  // namespace

struct World::Impl {
  Impl() {
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, STATIC_PLANE_PROXYTYPE, &boxOnPlane);
    dispatcher.registerCollisionCreateFunc(STATIC_PLANE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxOnPlane);
    planeOnCapsule.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, STATIC_PLANE_PROXYTYPE, &capsuleOnPlane);
    dispatcher.registerCollisionCreateFunc(STATIC_PLANE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &planeOnCapsule);
  }
  BoxOnPlane::CreateFunc boxOnPlane;
  CapsuleOnPlane::CreateFunc capsuleOnPlane, planeOnCapsule;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  IslandSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  std::vector<Body*> dirtyBodies;
  std::vector<Collider*> dirtyColliders;
  std::vector<Body*> staleAabbs;  // teleported, their broadphase boxes not yet moved
  std::vector<Body*> staleVolumes;  // rebuilt, their trigger volumes not yet put where they now ride

  // One Bullet shape for every collider of the same kind and size (they never change once made),
  // so that a crowd of like bodies reads one shape.
  struct ShapeKey {
    int type;
    uint32_t a, b, c;  // the sizes' bits
    auto operator<=>(const ShapeKey&) const = default;
  };
  std::map<ShapeKey, std::weak_ptr<btCollisionShape>> shapes;
  size_t sweepAt = 64;

  template <class Make>
  std::shared_ptr<btCollisionShape> share(int type, float a, float b, float c, Make make) {
    std::weak_ptr<btCollisionShape>& slot =
        shapes[{type, std::bit_cast<uint32_t>(a), std::bit_cast<uint32_t>(b), std::bit_cast<uint32_t>(c)}];
    if (std::shared_ptr<btCollisionShape> s = slot.lock()) return s;
    std::shared_ptr<btCollisionShape> s = make();
    slot = s;
    if (shapes.size() >= sweepAt) {
      std::erase_if(shapes, [](const auto& e) { return e.second.expired(); });
      sweepAt = std::max<size_t>(64, 2 * shapes.size());
    }
    return s;
  }
};

namespace {
template <class T>
void pushUnique(std::vector<T*>& v, T* p) {
  // Searched linearly; an object changed several times between syncs is still rebuilt once.
  if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void eraseValue(std::vector<T*>& v, T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

// --- Body ----------------------------------------------------------------------------------------

Body::Body(World& world, const BodySettings& settings, const Pose& pose, void* user)
    : world_(&world), user_(user), settings_(settings) {
  inverseOffset_ = inverse(offset_);
  placeholder_ = std::make_unique<btSphereShape>(0.05f);
  btRigidBody::btRigidBodyConstructionInfo info(settings.mass, nullptr, placeholder_.get(), btVector3(0, 0, 0));
  rb_ = std::make_unique<btRigidBody>(info);
  tagObject();
  rb_->setWorldTransform(bt(pose));
  rb_->setInterpolationWorldTransform(rb_->getWorldTransform());
  applyFactors();
  world.bodies_.push_back(this);
  pushUnique(world.impl_->dirtyBodies, this);
}

Body::~Body() {
  for (Collider* c : colliders_) {
    // Keep the collider where it is, as a static one.
    c->local_ = compose(pose(), c->local_);
    c->body_ = nullptr;
    c->shapeDirty_ = true;
    if (world_) pushUnique(world_->impl_->dirtyColliders, c);
  }
  colliders_.clear();
  if (world_) {
    removeFromWorld();
    eraseValue(world_->bodies_, this);
    eraseValue(world_->impl_->dirtyBodies, this);
    eraseValue(world_->impl_->staleAabbs, this);
    eraseValue(world_->impl_->staleVolumes, this);
  }
}

void Body::setSettings(const BodySettings& s) {
  // These settings affect filtering, mass, gravity or continuous collision, which are applied in
  // rebuild. Damping, frozen axes and the spin cap take effect at once without one.
  const bool readd = s.isKinematic != settings_.isKinematic || s.detectCollisions != settings_.detectCollisions ||
                     s.mass != settings_.mass || s.useGravity != settings_.useGravity ||
                     s.continuous != settings_.continuous;
  settings_ = s;
  applyFactors();
  if (readd && world_) {
    dirty_ = true;
    removeFromWorld();
    pushUnique(world_->impl_->dirtyBodies, this);
    // The trigger volumes of the body are refiltered with it.
    for (Collider* c : colliders_)
      if (c->ownsObject()) pushUnique(world_->impl_->dirtyColliders, c);
  }
  clampAngular();
}

void Body::changeLayer(int layer) {
  layer_ = layer;
  if (!world_) return;
  dirty_ = true;
  removeFromWorld();
  pushUnique(world_->impl_->dirtyBodies, this);
}

Pose Body::computePose() const { return compose(gl(rb_->getWorldTransform()), inverseOffset_); }

void Body::setPose(const Pose& pose) {
  if (!settings_.isKinematic) {
    teleport(pose);
    return;
  }
  // The interpolation pose stays behind, so the step gives the body the velocity of the move.
  rb_->setWorldTransform(bt(compose(pose, offset_)));
  poseKnown_ = false;
  if (inWorld_) world_->impl_->world.updateSingleAabb(rb_.get());
  for (Collider* c : colliders_)
    if (c->ownsObject()) c->syncObjectPose();
}

void Body::teleport(const Pose& pose) {
  rb_->setWorldTransform(bt(compose(pose, offset_)));
  poseKnown_ = false;
  rb_->setInterpolationWorldTransform(rb_->getWorldTransform());
  if (inWorld_) {
    if (settings_.isKinematic) {
      world_->impl_->world.updateSingleAabb(rb_.get());
    } else {
      // Awake, it has its box moved by the step; a query before it moves the box itself.
      rb_->activate(true);
      if (!aabbStale_) world_->impl_->staleAabbs.push_back(this);
      aabbStale_ = true;
    }
  }
  for (Collider* c : colliders_)
    if (c->ownsObject()) c->syncObjectPose();
}

glm::vec3 Body::velocity() const { return gl(rb_->getLinearVelocity()); }

void Body::setVelocity(const glm::vec3& v) {
  rb_->setLinearVelocity(bt(v));
  // Setting a zero velocity does not wake a resting body.
  if (glm::dot(v, v) > 0.f) wake();
}

glm::vec3 Body::angularVelocity() const { return gl(rb_->getAngularVelocity()); }

void Body::setAngularVelocity(const glm::vec3& w) {
  // Multiplying by the angular factor drops the frozen axes before the speed cap is applied.
  rb_->setAngularVelocity(bt(w) * rb_->getAngularFactor());
  clampAngular();
  if (glm::dot(w, w) > 0.f) wake();
}

void Body::addForce(const glm::vec3& v, ForceMode mode) {
  // Kinematic bodies follow their pose and ignore forces of whatever mode.
  if (settings_.isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      // Bullet gathers forces until the next step, then divides them by mass; the two cases that
      // set velocity act at once.
      rb_->applyCentralForce(bt(v));
      break;
    case ForceMode::Acceleration:
      // The mass cancels later: 3 with mass 2 becomes a force of 6, which is an acceleration of 3.
      // The floor matches the one in applyMassProps.
      rb_->applyCentralForce(bt(v) * std::max(settings_.mass, 1e-6f));
      break;
    case ForceMode::Impulse:
      // With mass 2, an impulse of 6 adds a velocity of 3.
      rb_->setLinearVelocity(rb_->getLinearVelocity() + bt(v) * rb_->getLinearFactor() / std::max(settings_.mass, 1e-6f));
      break;
    case ForceMode::VelocityChange:
      rb_->setLinearVelocity(rb_->getLinearVelocity() + bt(v) * rb_->getLinearFactor());
      break;
  }
  wake();
}

void Body::wake() {
  if (!settings_.isKinematic) rb_->activate(true);
}

// Kinematic bodies have deactivation disabled after a rebuild and so do not count as sleeping.
bool Body::sleeping() const { return rb_->getActivationState() == ISLAND_SLEEPING; }

void Body::applyFactors() {
  rb_->setDamping(std::clamp(settings_.linearDamping, 0.f, 1.f), std::clamp(settings_.angularDamping, 0.f, 1.f));
  const btVector3 factor(settings_.freezeRotation.x ? 0.f : 1.f, settings_.freezeRotation.y ? 0.f : 1.f,
                         settings_.freezeRotation.z ? 0.f : 1.f);
  rb_->setAngularFactor(factor);
  rb_->setAngularVelocity(rb_->getAngularVelocity() * factor);
  applyGyroscopic();
}

// Bullet's gyroscopic term w x Iw is zero for an inertia alike about every axis (a cube, a sphere),
// and with at most one axis free to turn it is across that axis, where nothing may turn: the step
// skips it for such bodies.
void Body::applyGyroscopic() {
  const btVector3 f = rb_->getAngularFactor();
  const int free = (f.x() != 0.f) + (f.y() != 0.f) + (f.z() != 0.f);
  const btVector3 inertia = rb_->getLocalInertia();
  const bool alike = inertia.x() == inertia.y() && inertia.y() == inertia.z();
  int flags = rb_->getFlags();
  if (free <= 1 || alike)
    flags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  else
    flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  rb_->setFlags(flags);
}

void Body::clampAngular() {
  const float cap = settings_.maxAngularSpeed;
  // A negative cap means no limit, while 0 stops rotation entirely.
  if (cap < 0.f) return;
  const btVector3 w = rb_->getAngularVelocity();
  const float len = w.length();
  // Scales the vector and keeps its axis: a cap of 7 against a speed of 14 halves it.
  if (len > cap && len > 0.f) rb_->setAngularVelocity(w * (cap / len));
}

void Body::addToWorld() {
  if (inWorld_ || !world_) return;
  const int group = static_cast<int>(Layers::bit(layer_));
  const int mask = static_cast<int>(world_->matrix_.row(layer_));
  world_->impl_->world.addRigidBody(rb_.get(), group, mask);
  if (settings_.useGravity) rb_->setGravity(bt(world_->gravity_));
  // With the contact margin, as the step gives the boxes of awake objects.
  world_->impl_->world.updateSingleAabb(rb_.get());
  inWorld_ = true;
}

void Body::removeFromWorld() {
  // Safe to repeat, which lets several setters call it before one sync.
  if (!inWorld_) return;
  world_->impl_->world.removeRigidBody(rb_.get());
  inWorld_ = false;
}

void Body::applyMassProps() {
  int flags = rb_->getFlags();
  if (settings_.useGravity)
    flags &= ~BT_DISABLE_WORLD_GRAVITY;
  else
    flags |= BT_DISABLE_WORLD_GRAVITY;
  rb_->setFlags(flags);
  if (!settings_.useGravity) rb_->setGravity(btVector3(0, 0, 0));

  int cflags = rb_->getCollisionFlags();
  if (settings_.isKinematic) {
    rb_->setCollisionFlags(cflags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb_->setMassProps(0.f, btVector3(0, 0, 0));
    rb_->setInterpolationWorldTransform(rb_->getWorldTransform());
    rb_->forceActivationState(DISABLE_DEACTIVATION);
    rb_->updateInertiaTensor();
    return;
  }
  rb_->setCollisionFlags(cflags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  const float mass = std::max(settings_.mass, 1e-6f);
  btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a 0.5 m sphere when shapeless
  if (solids_.size() == 1 && !compound_) {
    solids_[0]->btShape_->calculateLocalInertia(mass, inertia);
  } else if (!solids_.empty()) {
    // Each part by its bounding volume; rotated into the body frame, shifted by the parallel axis
    // rule, summed, then the diagonal kept.
    std::vector<float> volume(solids_.size());
    float total = 0.f;
    for (size_t i = 0; i < solids_.size(); ++i) {
      btVector3 mn, mx;
      solids_[i]->btShape_->getAabb(btTransform::getIdentity(), mn, mx);
      const btVector3 e = mx - mn;
      volume[i] = std::max(e.x() * e.y() * e.z(), 1e-9f);
      total += volume[i];
    }
    btMatrix3x3 sum;
    sum.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (size_t i = 0; i < solids_.size(); ++i) {
      const float m = mass * volume[i] / total;
      btVector3 li;
      solids_[i]->btShape_->calculateLocalInertia(m, li);
      const btMatrix3x3 r = bt(solids_[i]->local_).getBasis();
      btMatrix3x3 d;
      d.setValue(li.x(), 0, 0, 0, li.y(), 0, 0, 0, li.z());
      btMatrix3x3 part = r * d * r.transpose();
      const btVector3 o = bt(solids_[i]->local_.position);
      const float o2 = o.length2();
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) part[a][b] += m * ((a == b ? o2 : 0.f) - o[a] * o[b]);
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) sum[a][b] += part[a][b];
    }
    inertia = btVector3(std::max(sum[0][0], 1e-6f), std::max(sum[1][1], 1e-6f), std::max(sum[2][2], 1e-6f));
  }
  rb_->setMassProps(mass, inertia);
  rb_->updateInertiaTensor();
  applyGyroscopic();
  if (rb_->getActivationState() == DISABLE_DEACTIVATION) rb_->forceActivationState(ACTIVE_TAG);
}

void Body::tagObject() {
  if (solids_.size() == 1 && !compound_) {
    rb_->setUserIndex(kBodySolid);
    rb_->setUserPointer(solids_.front());
  } else {
    rb_->setUserIndex(kBodyObject);
    rb_->setUserPointer(this);
  }
}

void Body::rebuild() {
  const Pose objectPose = pose();
  const Pose objectInterp = compose(gl(rb_->getInterpolationWorldTransform()), inverseOffset_);
  removeFromWorld();
  solids_.clear();
  for (Collider* c : colliders_)
    if (c->enabled_ && !c->trigger_) {
      if (!c->btShape_ || c->shapeDirty_) c->rebuildShape();
      if (c->btShape_) solids_.push_back(c);
    }
  btCollisionShape* shape = placeholder_.get();
  compound_.reset();
  offset_ = Pose{};
  if (solids_.size() == 1) {
    shape = solids_[0]->btShape_.get();
    offset_ = solids_[0]->local_;
  } else if (!solids_.empty()) {
    compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(solids_.size()));
    for (Collider* c : solids_) compound_->addChildShape(bt(c->local_), c->btShape_.get());
    shape = compound_.get();
  }
  inverseOffset_ = inverse(offset_);
  rb_->setCollisionShape(shape);
  rb_->setWorldTransform(bt(compose(objectPose, offset_)));
  if (!volumesStale_ && world_) {
    volumesStale_ = true;
    world_->impl_->staleVolumes.push_back(this);
  }
  rb_->setInterpolationWorldTransform(bt(compose(objectInterp, offset_)));
  poseKnown_ = false;
  const Material mat = solids_.empty() ? Material{} : solids_.front()->material_;
  rb_->setFriction(combineSqrt(mat.friction));
  rb_->setRestitution(combineSqrt(mat.bounciness));
  rb_->setRollingFriction(0.f);
  applyFactors();
  dirty_ = false;
  tagObject();
  applyMassProps();
  if (settings_.continuous && !solids_.empty()) {
    btVector3 mn, mx;
    shape->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 e = mx - mn;
    const float minExtent = std::max(std::min({e.x(), e.y(), e.z()}), kMinExtent);
    rb_->setCcdMotionThreshold(minExtent * 0.5f);
    rb_->setCcdSweptSphereRadius(minExtent * 0.4f);
  } else {
    rb_->setCcdMotionThreshold(0.f);
    rb_->setCcdSweptSphereRadius(0.f);
  }
  addToWorld();
}

// --- Collider ------------------------------------------------------------------------------------

Collider::Collider(World& world, int64_t key, void* user) : world_(&world), key_(key), user_(user) {
  world.colliders_.push_back(this);
  const auto at = std::upper_bound(world.byKey_.begin(), world.byKey_.end(), key,
                                   [](int64_t k, const Collider* c) { return k < c->key_; });
  const auto rank = static_cast<size_t>(at - world.byKey_.begin());
  world.byKey_.insert(at, this);
  world.rankFrom(rank);
  pushUnique(world.impl_->dirtyColliders, this);
}

Collider::~Collider() {
  if (body_) detachFromBody();
  if (world_) {
    removeObject();
    world_->forget(this);
    eraseValue(world_->colliders_, this);
    world_->byKey_.erase(world_->byKey_.begin() + rank_);
    world_->rankFrom(rank_);
    eraseValue(world_->impl_->dirtyColliders, this);
  }
}

void Collider::changeShape(const ShapeDesc& shape) {
  shape_ = shape;
  shapeDirty_ = true;
  if (!world_) return;
  if (body_ && !trigger_) {
    body_->dirty_ = true;
    body_->removeFromWorld();
    pushUnique(world_->impl_->dirtyBodies, body_);
  }
  pushUnique(world_->impl_->dirtyColliders, this);
}

void Collider::changeTrigger(bool trigger) {
  if (world_) world_->forget(this);
  trigger_ = trigger;
  shapeDirty_ = true;  // a static mesh is triangles when solid, a hull as a trigger
  if (!world_) return;
  if (body_) {
    body_->dirty_ = true;
    body_->removeFromWorld();
    pushUnique(world_->impl_->dirtyBodies, body_);
  }
  pushUnique(world_->impl_->dirtyColliders, this);
}

void Collider::changeLayer(int layer) {
  layer_ = layer;
  if (world_ && ownsObject()) pushUnique(world_->impl_->dirtyColliders, this);
}

void Collider::changeMaterial(const Material& m) {
  material_ = m;
  if (object_) {
    object_->setFriction(combineSqrt(m.friction));
    object_->setRestitution(combineSqrt(m.bounciness));
  }
  if (body_ && world_) {
    body_->dirty_ = true;
    body_->removeFromWorld();
    pushUnique(world_->impl_->dirtyBodies, body_);
  }
}

void Collider::attach(Body* body, const Pose& local) {
  // Changing owner moves the collider between body lists; with a null body it becomes static and
  // local is its world pose.
  if (body != body_) {
    if (body_) detachFromBody();
    if (body) {
      body_ = body;
      body->colliders_.push_back(this);
      if (world_) {
        body->dirty_ = true;
        body->removeFromWorld();
        pushUnique(world_->impl_->dirtyBodies, body);
      }
    }
    shapeDirty_ = true;  // static meshes and hulls differ
    if (world_) pushUnique(world_->impl_->dirtyColliders, this);
  }
  // Called after the owner is settled, because it decides by body_ whether a body or an own object
  // must change.
  setLocalPose(local);
}

void Collider::detachFromBody() {
  Body* b = body_;
  eraseValue(b->colliders_, this);
  body_ = nullptr;
  if (!b->world_) return;
  // The body may still reference this collider's shape: take it out until it is rebuilt.
  b->removeFromWorld();
  b->rb_->setCollisionShape(b->placeholder_.get());
  b->compound_.reset();
  b->solids_.clear();
  b->dirty_ = true;
  b->tagObject();
  pushUnique(b->world_->impl_->dirtyBodies, b);
}

void Collider::setLocalPose(const Pose& local) {
  // An exact comparison, so a caller that recomputes poses has to filter rounding noise itself.
  const bool same = local.position == local_.position && local.rotation == local_.rotation;
  local_ = local;
  if (same || !world_) return;
  if (body_ && !trigger_ && enabled_) {
    // A part of the body's shape: the body's compound changes.
    body_->dirty_ = true;
    body_->removeFromWorld();
    pushUnique(world_->impl_->dirtyBodies, body_);
  } else if (object_) {
    // A static or trigger volume is moved directly, without a rebuild or a new search for pairs.
    syncObjectPose();
  }
}

Pose Collider::worldPose() const { return body_ ? compose(body_->pose(), local_) : local_; }

void Collider::setEnabled(bool on) {
  if (on == enabled_) return;
  // The pairs are dropped before the collider leaves, so turning it off yields no exit events.
  if (!on && world_) world_->forget(this);
  enabled_ = on;
  if (!world_) return;
  // Only solids shape the body, so toggling a trigger leaves the body in the world.
  if (body_ && !trigger_) {
    body_->dirty_ = true;
    body_->removeFromWorld();
    pushUnique(world_->impl_->dirtyBodies, body_);
  }
  // The object leaves at once when turned off, but returns only at the next sync.
  if (!on)
    removeObject();
  else
    pushUnique(world_->impl_->dirtyColliders, this);
}

void Collider::rebuildShape() {
  shapeDirty_ = false;
  btShape_.reset();
  meshArray_.reset();
  const glm::vec3 s = shape_.scale;
  World::Impl* im = world_ ? world_->impl_.get() : nullptr;
  auto box = [im](const btVector3& half) -> std::shared_ptr<btCollisionShape> {
    auto make = [&half] { return std::make_shared<btBoxShape>(half); };
    return im ? im->share(BOX_SHAPE_PROXYTYPE, half.x(), half.y(), half.z(), make) : make();
  };
  switch (shape_.type) {
    case ShapeType::Box: {
      const glm::vec3 half = glm::max(glm::abs(shape_.size * s) * 0.5f, glm::vec3(kMinExtent));
      btShape_ = box(bt(half));
      break;
    }
    case ShapeType::Sphere: {
      const float r = std::max(std::abs(shape_.radius) * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}), kMinExtent);
      auto make = [r] { return std::make_shared<btSphereShape>(r); };
      btShape_ = im ? im->share(SPHERE_SHAPE_PROXYTYPE, r, 0.f, 0.f, make) : make();
      break;
    }
    case ShapeType::Capsule: {
      const float r = std::max(std::abs(shape_.radius) * maxAbs(s.x, s.z), kMinExtent);
      const float h = std::max(std::abs(shape_.height * s.y) - 2.f * r, 0.f);
      auto make = [r, h] { return std::make_shared<btCapsuleShape>(r, h); };
      btShape_ = im ? im->share(CAPSULE_SHAPE_PROXYTYPE, r, h, 0.f, make) : make();
      break;
    }
    case ShapeType::Plane: {
      const glm::vec3 half = glm::max(glm::abs(shape_.size * s) * 0.5f, glm::vec3(kMinExtent));
      if (!body_ && !trigger_)
        btShape_ = std::make_shared<BoundedPlaneShape>(bt(half));
      else
        btShape_ = box(btVector3(half.x, kMinExtent, half.z));
      break;
    }
    case ShapeType::Mesh: {
      if (!shape_.mesh || shape_.mesh->vertices.empty()) break;
      const MeshData& m = *shape_.mesh;
      if (!body_ && !trigger_) {
        meshVerts_.clear();
        meshIdx_.clear();
        for (const glm::vec3& v : m.vertices) {
          const glm::vec3 p = v * s;
          meshVerts_.insert(meshVerts_.end(), {p.x, p.y, p.z});
        }
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
          const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
          if (a >= m.vertices.size() || b >= m.vertices.size() || c >= m.vertices.size()) continue;
          meshIdx_.insert(meshIdx_.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
        }
        if (meshIdx_.empty()) break;
        meshArray_ = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(meshIdx_.size() / 3), meshIdx_.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(m.vertices.size()), meshVerts_.data(), 3 * static_cast<int>(sizeof(float)));
        btShape_ = std::make_shared<btBvhTriangleMeshShape>(meshArray_.get(), true);
      } else {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const glm::vec3& v : m.vertices) hull->addPoint(bt(v * s), false);
        hull->setMargin(kHullMargin);
        hull->recalcLocalAabb();
        btShape_ = std::move(hull);
      }
      break;
    }
  }
}

void Collider::refreshObject() {
  if (!world_) return;
  removeObject();
  if (!ownsObject()) return;
  if (!btShape_ || shapeDirty_) rebuildShape();
  if (!btShape_) return;
  if (!object_) object_ = std::make_unique<btCollisionObject>();
  object_->setUserIndex(kColliderObject);
  object_->setUserPointer(this);
  object_->setCollisionShape(btShape_.get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (body_) flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
  object_->setCollisionFlags(flags);
  object_->setFriction(combineSqrt(material_.friction));
  object_->setRestitution(combineSqrt(material_.bounciness));
  object_->setWorldTransform(bt(worldPose()));
  object_->setInterpolationWorldTransform(object_->getWorldTransform());
  const int group = static_cast<int>(Layers::bit(layer_));
  const int mask = static_cast<int>(world_->matrix_.row(layer_));
  world_->impl_->world.addCollisionObject(object_.get(), group, mask);
  world_->impl_->world.updateSingleAabb(object_.get());
  // Static volumes rest like Bullet's static bodies; those riding a body stay awake with it.
  object_->forceActivationState(body_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void Collider::removeObject() {
  // A broadphase handle means the object is in the world, so repeated calls do nothing. The object
  // itself is kept for reuse.
  if (object_ && object_->getBroadphaseHandle() && world_) world_->impl_->world.removeCollisionObject(object_.get());
}

void Collider::syncObjectPose() {
  // An object outside the world needs no update; refreshObject sets its pose when it is added.
  if (!object_ || !object_->getBroadphaseHandle()) return;
  object_->setWorldTransform(bt(worldPose()));
  object_->setInterpolationWorldTransform(object_->getWorldTransform());
  world_->impl_->world.updateSingleAabb(object_.get());
}

// --- World ---------------------------------------------------------------------------------------

World::World() : impl_(std::make_unique<Impl>()) {
  matrix_ = Layers::matrix();
  impl_->filter.matrix = &matrix_;
  impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
  impl_->world.setGravity(bt(gravity_));
  // Objects at rest keep their boxes: static ones are moved by hand, and bodies wake to move.
  impl_->world.setForceUpdateAllAabbs(false);
}

World::~World() {
  // Bodies and colliders may outlive the world; a null world_ makes their methods skip the parts
  // that need it.
  for (Collider* c : colliders_) {
    c->removeObject();
    c->world_ = nullptr;
  }
  for (Body* b : bodies_) {
    b->removeFromWorld();
    b->world_ = nullptr;
  }
}

void World::setGravity(const glm::vec3& g) {
  gravity_ = g;
  impl_->world.setGravity(bt(g));
  // Bullet's own call passes over sleeping bodies, so the value is set on them here. Bodies
  // outside the world receive it in addToWorld.
  for (Body* b : bodies_)
    if (b->settings_.useGravity && b->inWorld_) b->rb_->setGravity(bt(g));
}

void World::setMatrix(const CollisionMatrix& m) {
  if (m == matrix_) return;
  matrix_ = m;
  // Pairs accepted under the old matrix would stay, so bodies and own objects are taken out and
  // filtered again.
  for (Body* b : bodies_) {
    b->dirty_ = true;
    b->removeFromWorld();
    pushUnique(impl_->dirtyBodies, b);
  }
  for (Collider* c : colliders_)
    if (c->ownsObject()) pushUnique(impl_->dirtyColliders, c);
}

void World::sync() {
  Impl& im = *impl_;
  if (im.dirtyBodies.empty() && im.dirtyColliders.empty()) return;
  // Bodies first let go of their parts' shapes, so those can be rebuilt safely.
  for (Body* b : im.dirtyBodies) {
    b->removeFromWorld();
    b->rb_->setCollisionShape(b->placeholder_.get());
    b->compound_.reset();
    b->solids_.clear();
    b->dirty_ = true;
    b->tagObject();
  }
  std::vector<Collider*> colliders;
  colliders.swap(im.dirtyColliders);
  for (Collider* c : colliders) c->refreshObject();
  std::vector<Body*> bodies;
  bodies.swap(im.dirtyBodies);
  for (Body* b : bodies) b->rebuild();
}

void World::refreshAabbs(bool awakeToo) {
  Impl& im = *impl_;
  for (Body* b : im.staleAabbs) {
    if (b->inWorld_ && (awakeToo || !b->rb_->isActive())) im.world.updateSingleAabb(b->rb_.get());
    b->aabbStale_ = false;
  }
  im.staleAabbs.clear();
}

void World::prepareQuery() {
  sync();
  refreshAabbs(true);
}

void World::step(float dt) {
  refreshAabbs(false);  // the step moves the boxes of awake bodies
  sync();
  // Trigger volumes riding a body are put where it carries them whenever it moves (a set, a
  // teleport, a step); a rebuild recomputes its pose, which may differ in the last bits.
  if (!impl_->staleVolumes.empty()) {
    for (Collider* c : colliders_)
      if (c->body_ && c->body_->volumesStale_ && c->ownsObject()) c->syncObjectPose();
    for (Body* b : impl_->staleVolumes) b->volumesStale_ = false;
    impl_->staleVolumes.clear();
  }
  impl_->world.stepSimulation(dt, 0);
  for (Body* b : bodies_) {
    b->poseKnown_ = false;
    if (b->inWorld_) b->clampAngular();
  }
  for (Collider* c : colliders_)
    if (c->body_ && c->ownsObject()) c->syncObjectPose();
  collectContacts();
}

void World::rankFrom(size_t rank) {
  for (size_t r = rank; r < byKey_.size(); ++r) byKey_[r]->rank_ = static_cast<uint32_t>(r);
  rankCount_.assign(byKey_.size(), 0);
}

void World::forget(Collider* c) {
  touching_.erase(std::remove_if(touching_.begin(), touching_.end(),
                                 [c](const Pair& t) { return t.event.a == c || t.event.b == c; }),
                  touching_.end());
  for (ContactEvent& e : events_)
    if (e.a == c || e.b == c) e.a = e.b = nullptr;
  events_.erase(std::remove_if(events_.begin(), events_.end(), [](const ContactEvent& e) { return !e.a; }),
                events_.end());
}

void World::collectContacts() {
  raw_.clear();
  rawPoints_.clear();
  btPersistentManifold* const* manifolds = impl_->dispatcher.getInternalManifoldPointer();
  const int n = impl_->dispatcher.getNumManifolds();
  RawContact* last = nullptr;
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = manifolds[i];
    const int count = m->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Only a compound's points may name different colliders of one object.
    const bool perPoint = o0->getUserIndex() == kBodyObject || o1->getUserIndex() == kBodyObject;
    Collider* c0 = perPoint ? nullptr : colliderOf(o0, -1);
    Collider* c1 = perPoint ? nullptr : colliderOf(o1, -1);
    if (!perPoint && (!c0 || !c1 || c0 == c1)) continue;
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (perPoint) {
        c0 = colliderOf(o0, p.m_index0);
        c1 = colliderOf(o1, p.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
      }
      const bool trigger = c0->trigger_ || c1->trigger_;
      if (p.getDistance() > (trigger ? kTriggerTouch : kSolidTouch)) continue;
      const bool flip = c1->key_ < c0->key_;
      Collider* a = flip ? c1 : c0;
      Collider* b = flip ? c0 : c1;
      // Points of one manifold share their pair; other duplicates merge below. Each contact is
      // counted for its lower collider.
      if (!last || last->a != a || last->b != b) {
        raw_.push_back({a->key_, b->key_, a, b, trigger, glm::vec3(0.f), static_cast<uint32_t>(rawPoints_.size()), 0,
                        a->rank_});
        last = &raw_.back();
        ++rankCount_[a->rank_];
      }
      RawContact& r = *last;
      // Bullet's normal points from body1 towards body0.
      const glm::vec3 normalOnA = flip ? -gl(p.m_normalWorldOnB) : gl(p.m_normalWorldOnB);
      if (!trigger) r.impulse += normalOnA * p.getAppliedImpulse();
      rawPoints_.push_back({(gl(p.getPositionWorldOnA()) + gl(p.getPositionWorldOnB())) * 0.5f, normalOnA,
                            p.getDistance()});
      ++r.count;
    }
  }

  // The pairs by keys: the contacts by their lower collider's rank (a counting sort, stable), each
  // collider's few by the other key (a stable insertion keeps a pair's manifolds in their order,
  // merged into one event whose points are gathered at the end).
  points_.swap(rawPoints_);
  pairs_.clear();
  const size_t ranks = raw_.empty() ? 0 : rankCount_.size();
  uint32_t total = 0;
  for (size_t rank = 0; rank < ranks; ++rank) total += std::exchange(rankCount_[rank], total);
  byRank_.resize(raw_.size());
  for (uint32_t k = 0; k < raw_.size(); ++k) byRank_[rankCount_[raw_[k].rank]++] = {raw_[k].bKey, k};
  uint32_t from = 0;
  for (size_t rank = 0; rank < ranks; ++rank) {
    const uint32_t to = std::exchange(rankCount_[rank], 0);
    if (from == to) continue;
    Ordered* const bucket = byRank_.data() + from;
    const size_t count = to - from;
    from = to;
    for (size_t q = 1; q < count; ++q) {
      const Ordered o = bucket[q];
      size_t at = q;
      for (; at > 0 && bucket[at - 1].bKey > o.bKey; --at) bucket[at] = bucket[at - 1];
      bucket[at] = o;
    }
    for (size_t q = 0; q < count;) {
      const RawContact& head = raw_[bucket[q].index];
      // Field by field into place: a whole pair built aside and copied stalls on its reload.
      Pair& pair = pairs_.emplace_back();
      pair.aKey = head.aKey;
      pair.bKey = head.bKey;
      ContactEvent& e = pair.event;
      e.kind = ContactKind::Stay;
      e.trigger = head.trigger;
      e.a = head.a;
      e.b = head.b;
      e.impulse = head.impulse;
      e.firstPoint = head.first;
      e.pointCount = head.count;
      size_t end = q + 1;
      while (end < count && bucket[end].bKey == head.bKey) ++end;
      if (end > q + 1) {
        e.firstPoint = static_cast<uint32_t>(points_.size());
        e.pointCount = 0;
        e.impulse = glm::vec3(0.f);
        for (size_t k = q; k < end; ++k) {
          const RawContact& r = raw_[bucket[k].index];
          e.impulse += r.impulse;
          for (uint32_t x = r.first; x < r.first + r.count; ++x) {
            const ContactPoint point = points_[x];
            points_.push_back(point);
          }
          e.pointCount += r.count;
        }
      }
      q = end;
    }
  }

  // Against the last step's pairs: new ones enter, kept ones stay, missing ones exit. One pass
  // finds which, the next writes the events in their places (enters, stays, then exits).
  exits_.clear();
  enters_.assign(pairs_.size(), 0);
  size_t enters = 0;
  {
    const Pair* const now0 = pairs_.data();
    const Pair* now = now0;
    const Pair* const nowEnd = now + pairs_.size();
    const Pair* was = touching_.data();
    const Pair* const wasEnd = was + touching_.size();
    while (now != nowEnd || was != wasEnd) {
      if (was == wasEnd || (now != nowEnd && *now < *was)) {
        enters_[static_cast<size_t>(now - now0)] = 1;
        ++enters;
        ++now;
      } else if (now == nowEnd || *was < *now) {
        exits_.push_back({ContactKind::Exit, was->event.trigger, was->event.a, was->event.b, glm::vec3(0.f), 0, 0});
        ++was;
      } else {
        ++now;
        ++was;
      }
    }
  }
  events_.resize(pairs_.size() + exits_.size());
  ContactEvent* enter = events_.data();
  ContactEvent* stay = enter + enters;
  for (size_t k = 0; k < pairs_.size(); ++k) {
    ContactEvent& e = *(enters_[k] ? enter++ : stay++);
    e = pairs_[k].event;
    if (enters_[k]) e.kind = ContactKind::Enter;
  }
  std::copy(exits_.begin(), exits_.end(), stay);
  touching_.swap(pairs_);
}

// --- queries -------------------------------------------------------------------------------------

namespace {

// A hit as both queries keep it: along the cast, with its fraction of the cast's length.
using CastHits = std::vector<std::pair<float, RayHit>>;

// What the ray and the sweep callbacks share: the layer and trigger filter, and keeping every
// hit or only the nearest one.
struct HitFilter {
  LayerMask mask = kAllLayers;
  QueryTriggers triggers = QueryTriggers::Ignore;
  bool all = false;
  CastHits hits;

  bool accepts(const btBroadphaseProxy* proxy) const {
    return queryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  // Keeps a hit on `object` (a mesh's triangle from `shape`) when its collider passes the filter.
  // True when the cast should now be clipped to it: only the nearest is wanted.
  bool keep(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* shape, btVector3 normal,
            bool normalInWorldSpace, glm::vec3 point, btScalar fraction) {
    Collider* c = colliderOf(object, shape ? shape->m_triangleIndex : -1);
    if (!hitAccepted(c, mask, triggers)) return false;
    if (!normalInWorldSpace) normal = object->getWorldTransform().getBasis() * normal;
    const RayHit hit{point, glm::normalize(gl(normal)), 0.f, c};
    if (all) {
      hits.push_back({fraction, hit});
      return false;
    }
    hits.assign(1, {fraction, hit});
    return true;
  }
};

struct RayCallback : btCollisionWorld::RayResultCallback, HitFilter {
  btVector3 from, to;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return accepts(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (!keep(r.m_collisionObject, r.m_localShapeInfo, r.m_hitNormalLocal, normalInWorldSpace,
              gl(from.lerp(to, r.m_hitFraction)), r.m_hitFraction))
      return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return r.m_hitFraction;
  }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback, HitFilter {
  bool needsCollision(btBroadphaseProxy* proxy) const override { return accepts(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (!keep(r.m_hitCollisionObject, r.m_localShapeInfo, r.m_hitNormalLocal, normalInWorldSpace,
              gl(r.m_hitPointLocal), r.m_hitFraction))
      return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

// Normalised direction and clamped length, or false when nothing can be hit.
bool prepareCast(const glm::vec3& direction, float& maxDistance, glm::vec3& dir) {
  const float len = glm::length(direction);
  // Written as a negated comparison so that NaN is refused along with a zero direction.
  if (!(len > 1e-12f) || !std::isfinite(len)) return false;
  if (!(maxDistance > 0.f)) return false;
  // Changed in the caller too, so the end point and the later distance use the same length:
  // infinity becomes 10000.
  maxDistance = std::min(maxDistance, kMaxQueryDistance);
  dir = direction / len;
  return true;
}

std::vector<RayHit> finish(std::vector<std::pair<float, RayHit>>& hits, float length) {
  // One hit per collider (its nearest), nearest first, ties by collider key.
  std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) {
    // Sorting by collider first puts its hits side by side, the nearest in front, so the loop
    // below keeps one of each.
    if (x.second.collider != y.second.collider) return x.second.collider->key() < y.second.collider->key();
    return x.first < y.first;
  });
  std::vector<RayHit> out;
  for (size_t i = 0; i < hits.size(); ++i) {
    if (i > 0 && hits[i].second.collider == hits[i - 1].second.collider) continue;
    RayHit h = hits[i].second;
    // A fraction of 0.25 on a length of 40 is a distance of 10.
    h.distance = hits[i].first * length;
    out.push_back(h);
  }
  std::sort(out.begin(), out.end(), [](const RayHit& x, const RayHit& y) {
    // The key breaks ties, so equal distances come out in the same order each time.
    return x.distance != y.distance ? x.distance < y.distance : x.collider->key() < y.collider->key();
  });
  return out;
}

// The hits of a ray from `origin` along the unit `dir`: every one, or the nearest only.
CastHits castRay(btCollisionWorld& world, const glm::vec3& origin, const glm::vec3& dir, float length,
                 LayerMask mask, QueryTriggers triggers, bool all) {
  RayCallback cb;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.all = all;
  cb.from = bt(origin);
  cb.to = bt(origin + dir * length);
  world.rayTest(cb.from, cb.to, cb);
  return std::move(cb.hits);
}

// The same for a sphere swept from `origin` along the unit `dir`.
CastHits castSphere(btCollisionWorld& world, const glm::vec3& origin, float radius, const glm::vec3& dir,
                    float length, LayerMask mask, QueryTriggers triggers, bool all) {
  btSphereShape sphere(radius);
  SweepCallback cb;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.all = all;
  const btTransform from(btQuaternion::getIdentity(), bt(origin));
  const btTransform to(btQuaternion::getIdentity(), bt(origin + dir * length));
  world.convexSweepTest(&sphere, from, to, cb);
  return std::move(cb.hits);
}

std::optional<RayHit> nearest(const CastHits& hits, float length) {
  if (hits.empty()) return std::nullopt;
  RayHit h = hits.front().second;
  h.distance = hits.front().first * length;
  return h;
}

}  // namespace

std::vector<RayHit> World::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      LayerMask mask, QueryTriggers triggers) {
  glm::vec3 dir;
  if (!prepareCast(direction, maxDistance, dir)) return {};
  prepareQuery();
  CastHits hits = castRay(impl_->world, origin, dir, maxDistance, mask, triggers, true);
  return finish(hits, maxDistance);
}

std::optional<RayHit> World::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                     LayerMask mask, QueryTriggers triggers) {
  glm::vec3 dir;
  if (!prepareCast(direction, maxDistance, dir)) return std::nullopt;
  prepareQuery();
  return nearest(castRay(impl_->world, origin, dir, maxDistance, mask, triggers, false), maxDistance);
}

std::vector<RayHit> World::sphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                         float maxDistance, LayerMask mask, QueryTriggers triggers) {
  if (!(radius > 0.f)) return raycastAll(origin, direction, maxDistance, mask, triggers);
  glm::vec3 dir;
  if (!prepareCast(direction, maxDistance, dir)) return {};
  prepareQuery();
  CastHits hits = castSphere(impl_->world, origin, radius, dir, maxDistance, mask, triggers, true);
  return finish(hits, maxDistance);
}

std::optional<RayHit> World::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                        float maxDistance, LayerMask mask, QueryTriggers triggers) {
  if (!(radius > 0.f)) return raycast(origin, direction, maxDistance, mask, triggers);
  glm::vec3 dir;
  if (!prepareCast(direction, maxDistance, dir)) return std::nullopt;
  prepareQuery();
  return nearest(castSphere(impl_->world, origin, radius, dir, maxDistance, mask, triggers, false), maxDistance);
}

}  // namespace eng::phys
