#pragma once
// Physics components: Rigidbody, the colliders and the Collision a contact hook receives.
//
// Fields are plain data; the physics service reads them before every fixed step and every query,
// so `collider.isTrigger = true` or `body.isKinematic = true` takes effect from then on. A collider
// belongs to the nearest Rigidbody on its object or an ancestor (several colliders under one body
// form one compound); a collider with no body is static.

#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/world.h"

namespace eng {

using ForceMode = phys::ForceMode;
using QueryTriggers = phys::QueryTriggers;
using MeshData = phys::MeshData;
using PhysicsMaterial = phys::Material;
using ContactPoint = phys::ContactPoint;
class PhysicsService;
class Rigidbody;
class Object;
class Collider;
using RayHit = phys::BasicRayHit<Collider>;

namespace detail {
// Run-time state of a physics component: never copied by instantiate, so a copy starts afresh.
template <class T>
struct PhysicsSlot {
  std::unique_ptr<T> impl;
  uint32_t version = 0;  // transform version last pushed or pulled
  PhysicsSlot() = default;
  PhysicsSlot(const PhysicsSlot&) {}
  PhysicsSlot& operator=(const PhysicsSlot&) { return *this; }
};

struct BodySlot : PhysicsSlot<phys::Body> {
  glm::vec3 pendingVelocity{0.f};  // set before the body exists
  glm::vec3 pendingAngular{0.f};
  Ref<Collider> firstCollider;     // gives the body its layer
  uint64_t epochSeen = 0;
  uint64_t pulledAt = 0;           // the service's step whose pose was written back
  BodySlot() = default;
  BodySlot(const BodySlot&) : PhysicsSlot() {}
  BodySlot& operator=(const BodySlot&) { return *this; }
};

struct ColliderSlot : PhysicsSlot<phys::Collider> {
  Ref<Rigidbody> body;
  phys::Body* bodySent = nullptr;  // body's native when last pushed
  Object* parentSeen = nullptr;
  phys::Pose poseSent;
  glm::vec3 centerSent{0.f};
  bool resolved = false;
  bool onBodyObject = false;  // its body's object is its own: a move of it leaves its pose on the body
  // Whether its objects take stay hooks, learnt in the service's round staysSeen with this body and
  // these structure revisions of its object and its body's.
  uint64_t staysSeen = 0;
  const Rigidbody* staysBody = nullptr;
  uint64_t staysOwn = 0;
  uint64_t staysBodyOwn = 0;
  bool collisionStays = false;
  bool triggerStays = false;
  ColliderSlot() = default;
  ColliderSlot(const ColliderSlot&) : PhysicsSlot() {}
  ColliderSlot& operator=(const ColliderSlot&) { return *this; }
};
}  // namespace detail

// The fields are phys::BodySettings': mass, linearDamping (fraction of velocity lost per second,
// 0..1), angularDamping, useGravity, isKinematic (follows its transform; pushes, is not pushed),
// detectCollisions (off: no contacts, no triggers, no query hits), freezeRotation, continuous and
// maxAngularSpeed (rad/s, enforced after each step and each set).
class Rigidbody : public ServiceComponent<Rigidbody, PhysicsService>, public phys::BodySettings {
 public:
  // m/s and rad/s in world axes.
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(const glm::vec3& w);
  float speed() const { return glm::length(velocity()); }
  // Force and Acceleration act during the next fixed step only (the current one when called from
  // a fixed update); Impulse and VelocityChange change the velocity at once. Each wakes the body.
  void addForce(const glm::vec3& v, ForceMode mode = ForceMode::Force);
  void wake();
  bool isSleeping() const;

  phys::Body* native() const { return slot_.impl.get(); }

 private:
  friend class PhysicsService;
  const phys::BodySettings& settings() const { return *this; }
  // The body with this component's current fields, or null while the component is not live. Asked
  // of every body before every step: fields the same bit for bit as the body's need no comparing.
  phys::Body* synced() {
    phys::Body* b = slot_.impl.get();
    if (b && !phys::sameBits(settings(), b->settings()) && !(settings() == b->settings())) b->setSettings(settings());
    return b;
  }

  detail::BodySlot slot_;
};

class Collider : public ServiceComponent<Collider, PhysicsService> {
 public:
  glm::vec3 center{0.f};  // in the object's local frame
  bool isTrigger = false;
  PhysicsMaterial material;

  // The body this collider belongs to, if any.
  Rigidbody* attachedRigidbody() const { return slot_.body.get(); }
  phys::Collider* native() const { return slot_.impl.get(); }

 protected:
  // The shape at unit scale, in the object's frame (center aside).
  virtual phys::ShapeDesc shape() const = 0;
  // Whether shape() would give `s`, its scale aside: asked of every collider before every step.
  virtual bool shapeIs(const phys::ShapeDesc& s) const;

 private:
  friend class PhysicsService;
  detail::ColliderSlot slot_;
};

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.f};

 protected:
  phys::ShapeDesc shape() const override;
  bool shapeIs(const phys::ShapeDesc& s) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

 protected:
  phys::ShapeDesc shape() const override;
  bool shapeIs(const phys::ShapeDesc& s) const override;
};

// Along the object's y axis; `height` includes both caps.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;

 protected:
  phys::ShapeDesc shape() const override;
  bool shapeIs(const phys::ShapeDesc& s) const override;
};

// A convex hull of the vertices on a body; the triangles themselves when static and solid.
class MeshCollider : public Collider {
 public:
  std::shared_ptr<const MeshData> mesh;

 protected:
  phys::ShapeDesc shape() const override;
};

// The object's xz plane facing +y, bounded to `size` (x by z): a floor. Static and solid it
// collides as a plane; on a body or as a trigger it is a thin box.
class PlaneCollider : public Collider {
 public:
  glm::vec2 size{10.f};

 protected:
  phys::ShapeDesc shape() const override;
  bool shapeIs(const phys::ShapeDesc& s) const override;
};

// What a collision hook receives: the other party and the contact of this step.
class Collision {
 public:
  // The other collider, its object, and its body (null when static).
  Collider& collider() const { return *other_; }
  Object& object() const { return other_->object(); }
  Rigidbody* rigidbody() const { return other_->attachedRigidbody(); }
  // The collider of the receiving side.
  Collider& thisCollider() const { return *self_; }
  // Sum over the contact points of normal x applied impulse for the step, as received by this side
  // (N s); its length is the contact impulse. Zero for exits.
  glm::vec3 impulse() const { return impulse_; }
  // This side's velocity minus the other's.
  glm::vec3 relativeVelocity() const { return relativeVelocity_; }
  int contactCount() const { return static_cast<int>(points_.size()); }
  // Contact point i, its normal pointing from the other collider towards this one.
  ContactPoint contact(int i) const {
    const phys::ContactPoint& p = points_[static_cast<size_t>(i)];
    return {p.point, p.normal * sign_, p.separation};
  }

 private:
  friend class PhysicsService;
  Collider* self_ = nullptr;
  Collider* other_ = nullptr;
  glm::vec3 impulse_{0.f};
  glm::vec3 relativeVelocity_{0.f};
  std::span<const phys::ContactPoint> points_;
  float sign_ = 1.f;
};

extern template class ServiceComponent<Rigidbody, PhysicsService>;
extern template class ServiceComponent<Collider, PhysicsService>;

}  // namespace eng
