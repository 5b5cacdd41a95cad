#include "engine/physics/physics_service.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/guard.h"
#include "engine/core/object.h"
#include "engine/core/same_bits.h"
#include "engine/core/transform.h"

namespace eng {
namespace {

// Below these a collider's pose on its body counts as unchanged (float noise of the recomputation).
constexpr float kPoseEpsilon = 1e-5f;
constexpr float kRotationDotEpsilon = 1e-6f;  // about 0.16 degrees

// Below these a body's transform is where the body already is (float noise of the round trip).
constexpr float kSamePositionEpsilon = 1e-6f;
constexpr float kSameRotationDotEpsilon = 1e-7f;  // about 0.05 degrees

bool nearPose(const phys::Pose& a, const phys::Pose& b, float position = kPoseEpsilon,
              float rotationDot = kRotationDotEpsilon) {
  if (glm::length(a.position - b.position) > position) return false;
  return std::abs(glm::dot(a.rotation, b.rotation)) >= 1.f - rotationDot;
}

// Scale is left out here; pushCollider sends it with the shape instead.
phys::Pose poseOf(const Transform& t) { return {t.position(), t.rotation()}; }

// A collider or body that is being destroyed takes no part in contacts or hits.
bool pending(const Collider& c) {
  // Checked apart from registration, since a component marked for destruction can still have its
  // native object in the world.
  if (c.isDestroying()) return true;
  const Rigidbody* rb = c.attachedRigidbody();
  return rb && rb->isDestroying();
}

// Whether the component takes the stay hook of a trigger or of a solid contact.
bool wantsStay(const Component& comp, bool trigger) {
  return trigger ? comp.wantsTriggerStay() : comp.wantsCollisionStay();
}

// The cast relies on add(Collider&) having passed a Collider pointer as the native object's user
// pointer.
Collider* componentOf(const phys::Collider* c) { return c ? static_cast<Collider*>(c->user()) : nullptr; }

// The objects whose components hear a collider's contacts: its own, and its body's when apart.
template <class F>
void forEachContactObject(Collider& c, F&& f) {
  f(c.object());
  if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->object() != &c.object()) f(rb->object());
}

}  // namespace

// Whether a component on the collider's object or its body's object takes stay hooks. The answer
// holds while the collider keeps its body, those objects their components (their structure
// revisions) and none of those components learns that it takes none.
bool PhysicsService::takesStays(Collider& c, bool trigger) {
  detail::ColliderSlot& s = c.slot_;
  const Rigidbody* rb = c.attachedRigidbody();
  const uint64_t own = c.object().structureRevision();
  const uint64_t body = rb ? rb->object().structureRevision() : 0;
  if (s.staysSeen != learnRound_ || s.staysBody != rb || s.staysOwn != own || s.staysBodyOwn != body) {
    s.staysSeen = learnRound_;
    s.staysBody = rb;
    s.staysOwn = own;
    s.staysBodyOwn = body;
    s.collisionStays = s.triggerStays = false;
    forEachContactObject(c, [&s](const Object& o) {
      for (const auto& comp : o.components()) {
        s.collisionStays = s.collisionStays || wantsStay(*comp, false);
        s.triggerStays = s.triggerStays || wantsStay(*comp, true);
      }
    });
  }
  return trigger ? s.triggerStays : s.collisionStays;
}

PhysicsService::PhysicsService() = default;

// The native halves are reset while world_ still exists, so their destructors can take themselves
// out of it.
PhysicsService::~PhysicsService() {
  // Components that outlive the service keep no pointer into its world.
  for (Collider* c : colliders_) c->slot_.impl.reset();
  for (Rigidbody* rb : bodies_) rb->slot_.impl.reset();
}

// Returns null without an engine or when the service was not added yet; unlike get() it creates
// nothing.
PhysicsService* PhysicsService::find() {
  Engine* e = Engine::current();
  return e ? e->service<PhysicsService>() : nullptr;
}

// Throws std::logic_error when no engine is running, so the returned reference is valid.
PhysicsService& PhysicsService::get() {
  Engine* e = Engine::current();
  if (!e) throw std::logic_error("physics needs a running engine");
  return install(*e);
}

// Can be called repeatedly: an engine that already has the service gets the same one back.
PhysicsService& PhysicsService::install(Engine& engine) {
  if (auto* s = engine.service<PhysicsService>()) return *s;
  return engine.addService<PhysicsService>();
}

// --- registration --------------------------------------------------------------------------------

void PhysicsService::add(Rigidbody& rb) {
  if (rb.slot_.impl) return;
  Transform& t = rb.object().transform();
  rb.slot_.impl = std::make_unique<phys::Body>(world_, rb.settings(), poseOf(t), &rb);
  rb.slot_.version = t.version();
  rb.slot_.impl->setVelocity(rb.slot_.pendingVelocity);
  rb.slot_.impl->setAngularVelocity(rb.slot_.pendingAngular);
  rb.slot_.epochSeen = 0;
  bodies_.push_back(&rb);
  ++epoch_;
  unresolveUnder(rb.object());
}

// The colliders on the object or below it find their body again: it may have come or gone.
void PhysicsService::unresolveUnder(const Object& o) {
  for (Collider* c : colliders_)
    if (&c->object() == &o || c->object().isChildOf(o)) c->slot_.resolved = false;
}

void PhysicsService::remove(Rigidbody& rb) {
  if (rb.slot_.impl) {
    rb.slot_.pendingVelocity = rb.slot_.impl->velocity();
    rb.slot_.pendingAngular = rb.slot_.impl->angularVelocity();
    if (delivering_) retiredBodies_.push_back(std::move(rb.slot_.impl));
    rb.slot_.impl.reset();
    ++epoch_;
  }
  std::erase(bodies_, &rb);
  unresolveUnder(rb.object());
}

void PhysicsService::add(Collider& c) {
  // The instance id becomes the native key, which orders contact pairs and breaks ties between
  // equally distant hits.
  if (!c.slot_.impl) c.slot_.impl = std::make_unique<phys::Collider>(world_, c.instanceId(), &c);
  c.slot_.impl->setEnabled(true);
  c.slot_.resolved = false;
  // Unlike the body overload, this one can run for a collider that is already listed, so the list
  // is checked first.
  if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) colliders_.push_back(&c);
  ++epoch_;
}

void PhysicsService::remove(Collider& c) {
  if (c.slot_.impl) {
    // Disabled or destroyed: its pairs end without exits.
    if (delivering_) {
      // Disabling first makes the world forget its pairs and drop its object, while the memory
      // stays valid for the copied events.
      c.slot_.impl->setEnabled(false);
      retiredColliders_.push_back(std::move(c.slot_.impl));
    }
    c.slot_.impl.reset();
    ++epoch_;
  }
  // Clears the cached owner too, so a later add starts from a fresh search.
  c.slot_.body = {};
  c.slot_.resolved = false;
  std::erase(colliders_, &c);
}

void PhysicsService::onComponentDestroyed(Component& c) {
  if (auto* rb = componentCast<Rigidbody>(&c)) remove(*rb);
  if (auto* col = componentCast<Collider>(&c)) remove(*col);
}

// Colliders go before bodies, so each detaches from a body that still exists. Emptying the lists
// leaves the destructor's loops nothing to do.
void PhysicsService::onShutdown() {
  for (Collider* c : colliders_) c->slot_.impl.reset();
  for (Rigidbody* rb : bodies_) rb->slot_.impl.reset();
  colliders_.clear();
  bodies_.clear();
}

// --- pushing the objects to the world ------------------------------------------------------------

void PhysicsService::pushBody(Rigidbody& rb) {
  phys::Body* b = rb.synced();
  Transform& t = rb.object().transform();
  if (t.version() == rb.slot_.version) return;
  // A transform written back where the body already is (the same pose set again) leaves the body
  // alone, so that a body at rest may sleep.
  const phys::Pose pose = poseOf(t);
  if (!nearPose(pose, b->pose(), kSamePositionEpsilon, kSameRotationDotEpsilon)) b->setPose(pose);
  rb.slot_.version = t.version();
}

// Whether pushCollider would change nothing: its body, fields and pose on its body are as last
// pushed. A collider on its body's own object keeps its pose on the body when the object moves, so
// such a move is taken here as long as the world scale stays. Asked of every collider before every
// step: the unmoved case, the usual one, asks its shape last.
bool PhysicsService::inStep(Collider& c) {
  detail::ColliderSlot& slot = c.slot_;
  const Object& o = c.object();
  if (!slot.resolved || slot.parentSeen != o.parent()) return false;
  const phys::Collider& impl = *slot.impl;
  // A body that comes or goes unresolves the colliders it may own: while resolved, the body pushed
  // is the body.
  if (!impl.hasShape() || c.isTrigger != impl.isTrigger() || o.layer() != impl.layer() ||
      !(c.material == impl.material()) || impl.body() != slot.bodySent || !sameBits(c.center, slot.centerSent))
    return false;
  if (o.transform().version() != slot.version) return movedInStep(c);
  return c.shapeIs(impl.shape());
}

bool PhysicsService::movedInStep(Collider& c) {
  detail::ColliderSlot& slot = c.slot_;
  const phys::Collider& impl = *slot.impl;
  if (!slot.onBodyObject || !c.shapeIs(impl.shape())) return false;
  const Transform& t = c.object().transform();
  const glm::vec3 scale = t.worldScale();
  if (scale != impl.shape().scale) return false;
  phys::Pose local;
  local.position = scale * c.center;
  if (!nearPose(local, slot.poseSent)) return false;
  slot.version = t.version();
  return true;
}

void PhysicsService::pushCollider(Collider& c) {
  phys::Collider* impl = c.slot_.impl.get();
  Object* parent = c.object().parent();
  if (!c.slot_.resolved || c.slot_.parentSeen != parent) {
    Ref<Rigidbody> rb = c.getComponentInParent<Rigidbody>();
    c.slot_.body = (rb && rb->native()) ? rb : Ref<Rigidbody>();
    c.slot_.resolved = true;
    c.slot_.parentSeen = parent;
    c.slot_.version = 0;  // recompute the pose
  }
  Transform& t = c.object().transform();
  const bool moved = t.version() != c.slot_.version;
  phys::ShapeDesc shape = c.shape();
  // The world scale changes only with the transform.
  shape.scale = moved ? t.worldScale() : impl->shape().scale;
  impl->setShape(shape);
  impl->setTrigger(c.isTrigger);
  impl->setMaterial(c.material);
  impl->setLayer(c.object().layer());

  Rigidbody* rb = c.slot_.body.get();
  phys::Body* body = rb ? rb->native() : nullptr;
  c.slot_.bodySent = body;
  c.slot_.onBodyObject = body && &rb->object() == &c.object();
  const bool centerKept = c.center == c.slot_.centerSent;
  c.slot_.centerSent = c.center;  // bit for bit, as the next steps compare it
  if (!moved && impl->body() == body && centerKept) return;
  c.slot_.version = t.version();
  phys::Pose local;
  if (c.slot_.onBodyObject) {
    // On the body's own object: the centre, scaled, whatever the body's pose.
    local.position = shape.scale * c.center;
  } else if (body) {
    const phys::Pose world{t.transformPoint(c.center), t.rotation()};
    const Transform& bt = rb->object().transform();
    const glm::quat inv = glm::inverse(bt.rotation());
    local = {inv * (world.position - bt.position()), glm::normalize(inv * world.rotation)};
  } else {
    local = {t.transformPoint(c.center), t.rotation()};
  }
  if (impl->body() != body || !nearPose(local, c.slot_.poseSent)) {
    impl->attach(body, local);
    c.slot_.poseSent = local;
  }
}

void PhysicsService::sync() {
  if (!(world_.matrix() == Layers::matrix())) world_.setMatrix(Layers::matrix());
  for (Rigidbody* rb : bodies_) pushBody(*rb);
  for (Collider* c : colliders_)
    if (!inStep(*c)) pushCollider(*c);
  // A body filters its pairs by the layer of its first collider's object.
  for (Rigidbody* rb : bodies_) {
    if (rb->slot_.epochSeen != epoch_) {
      rb->slot_.firstCollider = rb->getComponentInChildren<Collider>();
      rb->slot_.epochSeen = epoch_;
    }
    const Collider* first = rb->slot_.firstCollider.get();
    rb->native()->setLayer(first ? first->object().layer() : rb->object().layer());
  }
  world_.sync();
}

void PhysicsService::onFixedStepBegin() { sync(); }

// --- the step ------------------------------------------------------------------------------------

void PhysicsService::onPhysicsStep(float dt) {
  sync();  // fixed updates may have changed fields
  world_.step(dt);
  // Poses are written before the hooks run, so hooks read transforms that already hold this step's
  // result.
  pullPoses();
  deliverContacts();
}

void PhysicsService::pullPoses() {
  ++steps_;
  for (Rigidbody* rb : bodies_) {
    phys::Body* b = rb->native();
    if (b->settings().isKinematic || b->sleeping()) continue;
    Transform& t = rb->object().transform();
    const phys::Pose p = b->pose();
    t.setPositionAndRotation(p.position, p.rotation);
    (void)t.position();  // leaves the chain clean, so later moves show in the version
    rb->slot_.version = t.version();
    rb->slot_.pulledAt = steps_;
  }
  // A written-back body carries its colliders along without changing their poses on it, and they
  // were all pushed just before the step: their new transform versions need no push.
  for (Collider* c : colliders_) {
    const Rigidbody* rb = c->slot_.body.get();
    if (rb && rb->slot_.pulledAt == steps_) c->slot_.version = c->object().transform().version();
  }
}

void PhysicsService::deliverContacts() {
  // A copy: hooks may disable colliders, which edits the world's events (not its points).
  events_.assign(world_.events().begin(), world_.events().end());
  const std::vector<phys::ContactPoint>& points = world_.allPoints();
  std::vector<Component*>& targets = targets_;
  auto deliverSide = [&](const phys::ContactEvent& e, Collider& self, Collider& other, bool flip) {
    targets.clear();
    // Stays come every step for every touching pair: only to the components that take them.
    const bool stay = e.kind == phys::ContactKind::Stay;
    forEachContactObject(self, [&](const Object& o) {
      for (const auto& comp : o.components()) {
        if (stay && !wantsStay(*comp, e.trigger)) continue;
        if (!comp->isDestroying()) targets.push_back(comp.get());
      }
    });
    if (targets.empty()) return;
    // A component that leaves a stay hook as it is learns that it takes none.
    const auto learnt = [&] {
      if (!stay) return;
      for (Component* comp : targets)
        if (!wantsStay(*comp, e.trigger)) {
          ++learnRound_;
          return;
        }
    };

    if (e.trigger) {
      const char* hook = e.kind == phys::ContactKind::Enter  ? "onTriggerEnter"
                         : e.kind == phys::ContactKind::Stay ? "onTriggerStay"
                                                             : "onTriggerExit";
      for (Component* comp : targets) {
        guarded(GuardContext(hook, comp), [&] {
          switch (e.kind) {
            case phys::ContactKind::Enter: comp->onTriggerEnter(other); break;
            case phys::ContactKind::Stay: comp->onTriggerStay(other); break;
            case phys::ContactKind::Exit: comp->onTriggerExit(other); break;
          }
        });
      }
      learnt();
      return;
    }
    Collision col;
    col.self_ = &self;
    col.other_ = &other;
    col.sign_ = flip ? -1.f : 1.f;
    col.impulse_ = e.impulse * col.sign_;
    col.points_ = std::span<const phys::ContactPoint>(points).subspan(e.firstPoint, e.pointCount);
    const Rigidbody* mine = self.attachedRigidbody();
    const Rigidbody* theirs = other.attachedRigidbody();
    col.relativeVelocity_ = (mine ? mine->velocity() : glm::vec3(0.f)) - (theirs ? theirs->velocity() : glm::vec3(0.f));
    const char* hook = e.kind == phys::ContactKind::Enter  ? "onCollisionEnter"
                       : e.kind == phys::ContactKind::Stay ? "onCollisionStay"
                                                           : "onCollisionExit";
    for (Component* comp : targets) {
      guarded(GuardContext(hook, comp), [&] {
        switch (e.kind) {
          case phys::ContactKind::Enter: comp->onCollisionEnter(col); break;
          case phys::ContactKind::Stay: comp->onCollisionStay(col); break;
          case phys::ContactKind::Exit: comp->onCollisionExit(col); break;
        }
      });
    }
    learnt();
  };

  // An event whose native collider was removed by an earlier hook (disabled, deactivated or
  // destroyed, perhaps enabled again with a new one) is stale.
  auto live = [](const phys::Collider* native, const Collider* c) {
    return c && c->slot_.impl.get() == native && !pending(*c);
  };
  delivering_ = true;
  for (const phys::ContactEvent& e : events_) {
    Collider* a = componentOf(e.a);
    Collider* b = componentOf(e.b);
    if (!a || !b) continue;
    if (e.kind == phys::ContactKind::Stay && !takesStays(*a, e.trigger) && !takesStays(*b, e.trigger)) continue;
    if (!live(e.a, a) || !live(e.b, b)) continue;
    deliverSide(e, *a, *b, false);
    // The first side's hooks may have removed either one.
    if (!live(e.a, a) || !live(e.b, b)) continue;
    deliverSide(e, *b, *a, true);
  }
  delivering_ = false;
  retiredColliders_.clear();
  retiredBodies_.clear();
}

// --- queries -------------------------------------------------------------------------------------

std::optional<RayHit> PhysicsService::convert(const std::optional<phys::RayHit>& h) const {
  // Does not filter colliders being destroyed; raycast and sphereCast test for that and fall back
  // to the full list.
  if (!h) return std::nullopt;
  return RayHit{h->point, h->normal, h->distance, componentOf(h->collider)};
}

// Drops colliders that are being destroyed and keeps the order, so the front stays the nearest
// usable hit.
std::vector<RayHit> PhysicsService::convert(const std::vector<phys::RayHit>& hs) const {
  std::vector<RayHit> out;
  out.reserve(hs.size());
  for (const phys::RayHit& h : hs) {
    Collider* c = componentOf(h.collider);
    if (c && !pending(*c)) out.push_back({h.point, h.normal, h.distance, c});
  }
  return out;
}

std::optional<RayHit> PhysicsService::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance, LayerMask mask, QueryTriggers triggers) {
  // Transforms moved since the last step are pushed first, so the ray meets objects where the code
  // has put them.
  sync();
  auto hit = convert(world_.raycast(origin, direction, maxDistance, mask, triggers));
  // With a dying collider at distance 2 and a live one at 5, the second query returns the hit at
  // 5.
  if (hit && pending(*hit->collider)) {
    // The nearest one is going away: take the nearest that stays.
    auto all = convert(world_.raycastAll(origin, direction, maxDistance, mask, triggers));
    if (all.empty()) return std::nullopt;
    return all.front();
  }
  return hit;
}

std::vector<RayHit> PhysicsService::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                               float maxDistance, LayerMask mask, QueryTriggers triggers) {
  sync();
  return convert(world_.raycastAll(origin, direction, maxDistance, mask, triggers));
}

std::optional<RayHit> PhysicsService::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                 float maxDistance, LayerMask mask, QueryTriggers triggers) {
  sync();
  auto hit = convert(world_.sphereCast(origin, radius, direction, maxDistance, mask, triggers));
  // The single sweep knows one hit only, so what lies behind a dying collider needs the full
  // sweep.
  if (hit && pending(*hit->collider)) {
    auto all = convert(world_.sphereCastAll(origin, radius, direction, maxDistance, mask, triggers));
    if (all.empty()) return std::nullopt;
    return all.front();
  }
  return hit;
}

std::vector<RayHit> PhysicsService::sphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                  float maxDistance, LayerMask mask, QueryTriggers triggers) {
  sync();
  return convert(world_.sphereCastAll(origin, radius, direction, maxDistance, mask, triggers));
}

// --- facade --------------------------------------------------------------------------------------

glm::vec3 Physics::gravity() {
  // Reading gravity does not create the service; without one the default below is returned.
  if (auto* s = PhysicsService::find()) return s->world().gravity();
  return {0.f, -9.81f, 0.f};
}

std::optional<RayHit> Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       LayerMask mask, QueryTriggers triggers) {
  // get() adds the service if needed and throws when no engine runs; the three queries below do
  // the same.
  return PhysicsService::get().raycast(origin, direction, maxDistance, mask, triggers);
}

std::vector<RayHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                        LayerMask mask, QueryTriggers triggers) {
  return PhysicsService::get().raycastAll(origin, direction, maxDistance, mask, triggers);
}

std::optional<RayHit> Physics::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                          float maxDistance, LayerMask mask, QueryTriggers triggers) {
  return PhysicsService::get().sphereCast(origin, radius, direction, maxDistance, mask, triggers);
}

std::vector<RayHit> Physics::sphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                           float maxDistance, LayerMask mask, QueryTriggers triggers) {
  return PhysicsService::get().sphereCastAll(origin, radius, direction, maxDistance, mask, triggers);
}

}  // namespace eng
