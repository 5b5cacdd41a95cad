/*
 * Answers for a body or collider both while it has a native object and while it has none.
 * Rigidbody setters go through synced(), which brings the body's settings up to date before the
 * call, and otherwise fall back on the pending values in slot_. PhysicsService::add hands those to
 * a new body, and remove saves them again. Each collider describes itself with shape(), while
 * shapeIs() lets the service skip an unchanged one.
 */
#include "engine/physics/components.h"

#include "engine/core/service_component_impl.h"
#include "engine/physics/physics_service.h"

namespace eng {

template class ServiceComponent<Rigidbody, PhysicsService>;
template class ServiceComponent<Collider, PhysicsService>;

// --- Rigidbody -----------------------------------------------------------------------------------

glm::vec3 Rigidbody::velocity() const {
  return slot_.impl ? slot_.impl->velocity() : slot_.pendingVelocity;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
  if (phys::Body* b = synced())
    b->setVelocity(v);
  else
    slot_.pendingVelocity = v;
}

glm::vec3 Rigidbody::angularVelocity() const {
  return slot_.impl ? slot_.impl->angularVelocity() : slot_.pendingAngular;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
  if (phys::Body* b = synced()) {
    b->setAngularVelocity(w);
    return;
  }
  // A negative maxAngularSpeed turns the limit off. With a limit of 10, (0, 30, 0) is scaled by 10
  // / 30 to (0, 10, 0); len exceeds a limit of at least 0 here, so the division is never by zero.
  const float len = glm::length(w);
  slot_.pendingAngular = (maxAngularSpeed >= 0.f && len > maxAngularSpeed) ? w * (maxAngularSpeed / len) : w;
}

void Rigidbody::addForce(const glm::vec3& v, ForceMode mode) {
  if (phys::Body* b = synced()) {
    b->addForce(v, mode);
    return;
  }
  // Not simulated yet: only the immediate kinds can be kept.
  if (isKinematic) return;
  // An impulse of 10 N s on a mass of 2 adds 5 m/s; without a positive mass it is dropped.
  if (mode == ForceMode::Impulse && mass > 0.f) slot_.pendingVelocity += v / mass;
  if (mode == ForceMode::VelocityChange) slot_.pendingVelocity += v;
}

void Rigidbody::wake() {
  if (phys::Body* b = synced()) b->wake();
}

bool Rigidbody::isSleeping() const { return slot_.impl && slot_.impl->sleeping(); }

// --- colliders -----------------------------------------------------------------------------------

bool Collider::shapeIs(const phys::ShapeDesc& s) const {
  // Takes the scale from `s`, since shape() describes unit scale and the service compares scales
  // itself.
  phys::ShapeDesc mine = shape();
  mine.scale = s.scale;
  return mine == s;
}

// The fields shape() fills; the rest of a desc it made keeps its defaults.
bool BoxCollider::shapeIs(const phys::ShapeDesc& s) const { return s.type == phys::ShapeType::Box && s.size == size; }

bool SphereCollider::shapeIs(const phys::ShapeDesc& s) const {
  return s.type == phys::ShapeType::Sphere && s.radius == radius;
}

bool CapsuleCollider::shapeIs(const phys::ShapeDesc& s) const {
  return s.type == phys::ShapeType::Capsule && s.radius == radius && s.height == height;
}

bool PlaneCollider::shapeIs(const phys::ShapeDesc& s) const {
  return s.type == phys::ShapeType::Plane && s.size == glm::vec3(size.x, 0.f, size.y);
}

// A field added here must be added to shapeIs() too, or inStep() would miss its change and never
// push it.
phys::ShapeDesc BoxCollider::shape() const {
  phys::ShapeDesc s;
  s.type = phys::ShapeType::Box;
  s.size = size;
  return s;
}

phys::ShapeDesc SphereCollider::shape() const {
  phys::ShapeDesc s;
  s.type = phys::ShapeType::Sphere;
  s.radius = radius;
  return s;
}

phys::ShapeDesc CapsuleCollider::shape() const {
  phys::ShapeDesc s;
  s.type = phys::ShapeType::Capsule;
  s.radius = radius;
  s.height = height;
  return s;
}

phys::ShapeDesc PlaneCollider::shape() const {
  phys::ShapeDesc s;
  s.type = phys::ShapeType::Plane;
  // A size of (10, 4) becomes (10, 0, 4): the second component is the extent along z.
  s.size = {size.x, 0.f, size.y};
  return s;
}

phys::ShapeDesc MeshCollider::shape() const {
  phys::ShapeDesc s;
  s.type = phys::ShapeType::Mesh;
  s.mesh = mesh;
  return s;
}

}  // namespace eng
