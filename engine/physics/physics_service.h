#pragma once
// The physics service: owns the world, keeps it in step with the objects, and delivers contacts.
//
// Each fixed step: onFixedStepBegin pushes fields and code-moved transforms to the world; after the
// fixed updates onPhysicsStep runs one step, writes the poses of moving dynamic bodies back to
// their transforms, and delivers the step's contacts: enters, then stays, then exits, each by
// (lower, higher) collider id, to the components of each collider's object and of its body's object.
// Pairs with a party that is being destroyed are not delivered.

#include <limits>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/components.h"
#include "engine/physics/world.h"

namespace eng {

class PhysicsService : public EngineService {
 public:
  PhysicsService();
  ~PhysicsService() override;

  // The running engine's service, added on first use.
  static PhysicsService& get();
  // The running engine's service if there is one.
  static PhysicsService* find();
  static PhysicsService& install(Engine& engine);

  phys::World& world() { return world_; }
  // Pushes fields and moved transforms; done before every step and query.
  void sync();

  std::optional<RayHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                LayerMask mask, QueryTriggers triggers);
  std::vector<RayHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                 LayerMask mask, QueryTriggers triggers);
  std::optional<RayHit> sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                   float maxDistance, LayerMask mask, QueryTriggers triggers);
  std::vector<RayHit> sphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                    float maxDistance, LayerMask mask, QueryTriggers triggers);

  void onFixedStepBegin() override;
  void onPhysicsStep(float dt) override;
  void onComponentDestroyed(Component& c) override;
  void onShutdown() override;

 private:
  friend class Rigidbody;
  friend class Collider;
  template <class, class>
  friend class ServiceComponent;  // add and remove on enable, disable and destroy
  void add(Rigidbody& rb);
  void add(Collider& c);
  void remove(Rigidbody& rb);
  void remove(Collider& c);
  void unresolveUnder(const Object& o);
  void pushBody(Rigidbody& rb);
  void pushCollider(Collider& c);
  bool inStep(Collider& c);
  bool movedInStep(Collider& c);
  void pullPoses();
  void deliverContacts();
  bool takesStays(Collider& c, bool trigger);
  std::optional<RayHit> convert(const std::optional<phys::RayHit>& h) const;
  std::vector<RayHit> convert(const std::vector<phys::RayHit>& hs) const;

  phys::World world_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;
  uint64_t epoch_ = 1;  // changes whenever bodies or colliders come or go: bodies find their first collider again
  uint64_t steps_ = 0;
  // Scratch kept for its capacity.
  std::vector<phys::ContactEvent> events_;
  std::vector<Component*> targets_;
  uint64_t learnRound_ = 1;  // changes whenever a component learns that it takes no stays
  // While contacts are delivered, removed native colliders and bodies are kept here until the
  // delivery ends, since the copied events still point at them.
  bool delivering_ = false;
  std::vector<std::unique_ptr<phys::Collider>> retiredColliders_;
  std::vector<std::unique_ptr<phys::Body>> retiredBodies_;
};

// The physics of the running engine.
class Physics {
 public:
  static glm::vec3 gravity();
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest hit along the ray (direction need not be unit; a zero direction never hits).
  static std::optional<RayHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = kInfinity, LayerMask mask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
  // Every collider hit once, nearest first.
  static std::vector<RayHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                        float maxDistance = kInfinity, LayerMask mask = kAllLayers,
                                        QueryTriggers triggers = QueryTriggers::Ignore);
  // A sphere swept from origin; colliders it starts inside are not reported.
  static std::optional<RayHit> sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                          float maxDistance = kInfinity, LayerMask mask = kAllLayers,
                                          QueryTriggers triggers = QueryTriggers::Ignore);
  static std::vector<RayHit> sphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                           float maxDistance = kInfinity, LayerMask mask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::Ignore);
};

}  // namespace eng
