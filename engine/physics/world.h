#pragma once
// The physics world over Bullet, free of objects and components: bodies, colliders, one fixed step
// at a time, contact pairs read from the manifolds after the step, and ray and sphere queries.
//
// Colliders are static (no body), solid parts of a body (one compound per body), or triggers (their
// own sensor volume, following the body they belong to). Pairs form only when at least one party is
// a dynamic body (solid pairs) or belongs to any body (pairs with a trigger), and when the layer
// matrix lets the two layers collide. Materials combine by geometric mean.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/layers.h"

class btCollisionObject;
class btCollisionShape;
class btRigidBody;
class btCompoundShape;
class btTriangleIndexVertexArray;

namespace eng::phys {

class World;
class Body;
class Collider;
struct BodyAccess;

struct Pose {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh, Plane };

struct MeshData {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

// Shape in the collider's own frame. `scale` is the collider's world scale, baked into the shape.
// A plane is the frame's xz plane facing +y, bounded to its rectangle (pairs form and queries hit
// only over it); static and solid, it collides as a plane, cheaper than a box. On a body or as a
// trigger it is a thin box of the same rectangle.
struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  glm::vec3 size{1.f};   // box: full extents; plane: x and z the extents of its rectangle
  float radius = 0.5f;   // sphere, capsule
  float height = 2.f;    // capsule: total height along y, caps included
  std::shared_ptr<const MeshData> mesh;  // mesh: a convex hull on a body, triangles when static
  glm::vec3 scale{1.f};
  friend bool operator==(const ShapeDesc&, const ShapeDesc&) = default;
};

struct Material {
  float friction = 0.6f;
  float bounciness = 0.f;
  friend bool operator==(const Material&, const Material&) = default;
};

enum class ForceMode : uint8_t {
  Force,           // N, acts during the next step only
  Impulse,         // N s, at once: dv = J / m
  VelocityChange,  // m/s, at once
  Acceleration,    // m/s^2, during the next step only
};

struct BodySettings {
  float mass = 1.f;
  float linearDamping = 0.f;    // fraction of velocity lost per second, 0..1
  float angularDamping = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool detectCollisions = true;
  glm::bvec3 freezeRotation{false};  // about the world x, y, z axes
  bool continuous = false;
  float maxAngularSpeed = 7.f;  // rad/s
  friend bool operator==(const BodySettings&, const BodySettings&) = default;
};

// Bit for bit, the padding byte aside, in three words.
inline bool sameBits(const BodySettings& a, const BodySettings& b) {
  static_assert(sizeof(BodySettings) == 24 && offsetof(BodySettings, continuous) == 18 &&
                offsetof(BodySettings, maxAngularSpeed) == 20 && std::endian::native == std::endian::little);
  constexpr uint64_t kPadding = uint64_t{0xff} << 24;  // byte 19, the third word's fourth
  uint64_t x[3], y[3];
  std::memcpy(x, &a, sizeof x);
  std::memcpy(y, &b, sizeof y);
  return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | ((x[2] ^ y[2]) & ~kPadding)) == 0;
}

enum class QueryTriggers : uint8_t { Ignore, Collide };

// A ray or sweep hit. ColliderT is the collider of the layer asking: phys::Collider here, the
// Collider component for the component layer (eng::RayHit).
template <class ColliderT>
struct BasicRayHit {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
  ColliderT* collider = nullptr;
};
using RayHit = BasicRayHit<Collider>;

struct ContactPoint {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};  // from the other collider towards the receiving one
  float separation = 0.f;
};

enum class ContactKind : uint8_t { Enter, Stay, Exit };

// One pair's event of a step. a->key() < b->key(). `impulse` and the points' normals are as seen
// by `a` (what b did to a); b sees them negated. The points are World::points(event); none for exits.
struct ContactEvent {
  ContactKind kind = ContactKind::Enter;
  bool trigger = false;
  Collider* a = nullptr;
  Collider* b = nullptr;
  glm::vec3 impulse{0.f};
  uint32_t firstPoint = 0;
  uint32_t pointCount = 0;
};

class Body {
 public:
  Body(World& world, const BodySettings& settings, const Pose& pose, void* user = nullptr);
  ~Body();
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  void* user() const { return user_; }
  World* world() const { return world_; }
  const BodySettings& settings() const { return settings_; }
  // Applies every setting; kinematic or detect-collisions changes re-add the body.
  void setSettings(const BodySettings& s);

  // The layer the body's pairs are filtered with.
  int layer() const { return layer_; }
  void setLayer(int layer) {
    if (layer != layer_) changeLayer(layer);
  }

  // The pose of the body's object (not of Bullet's body, which may sit at its collider).
  Pose pose() const {
    if (!poseKnown_) {
      pose_ = computePose();
      poseKnown_ = true;
    }
    return pose_;
  }
  // Dynamic: moves the body there at once, keeping its velocity. Kinematic: the target of the next
  // step (the body sweeps there, pushing what is in the way).
  void setPose(const Pose& pose);
  // Moves there at once, whatever the kind (no sweep).
  void teleport(const Pose& pose);

  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(const glm::vec3& w);
  void addForce(const glm::vec3& v, ForceMode mode = ForceMode::Force);
  void wake();
  bool sleeping() const;
  // The collision object (the trigger volumes aside); for the world and tests.
  btRigidBody* native() const { return rb_.get(); }

 private:
  friend class World;
  friend class Collider;
  friend struct BodyAccess;
  void changeLayer(int layer);
  Pose computePose() const;
  void rebuild();
  void addToWorld();
  void removeFromWorld();
  void clampAngular();
  void applyFactors();
  void applyGyroscopic();
  void applyMassProps();
  void tagObject();

  World* world_;
  void* user_;
  BodySettings settings_;
  int layer_ = 0;
  std::unique_ptr<btRigidBody> rb_;
  std::unique_ptr<btCollisionShape> placeholder_;
  std::unique_ptr<btCompoundShape> compound_;
  std::vector<Collider*> colliders_;  // attached, in attach order
  std::vector<Collider*> solids_;     // shapes in the body's collision shape, child order
  // Bullet's body sits at the object's pose times this: a lone collider's own pose, so that it needs
  // no compound (whose parts lose contact across gaps smaller than the contact threshold).
  Pose offset_;
  Pose inverseOffset_;
  bool inWorld_ = false;
  bool dirty_ = true;
  bool aabbStale_ = false;
  bool volumesStale_ = false;  // rebuilt since its trigger volumes were last put where it carries them
  // pose() as last computed; forgotten whenever Bullet's body moves (a set, a rebuild, a step).
  mutable bool poseKnown_ = false;
  mutable Pose pose_;
};

class Collider {
 public:
  // `key` orders contact pairs (unique per collider); `user` is returned by hits and events.
  Collider(World& world, int64_t key, void* user = nullptr);
  ~Collider();
  Collider(const Collider&) = delete;
  Collider& operator=(const Collider&) = delete;

  int64_t key() const { return key_; }
  void* user() const { return user_; }
  World* world() const { return world_; }

  // The setters return at once when nothing changes: the service calls them every step.
  const ShapeDesc& shape() const { return shape_; }
  // Built for Bullet (an empty mesh never is).
  bool hasShape() const { return btShape_ != nullptr; }
  void setShape(const ShapeDesc& shape) {
    if (!(shape == shape_) || !hasShape()) changeShape(shape);
  }
  bool isTrigger() const { return trigger_; }
  // Switching drops the collider's current pairs without exits.
  void setTrigger(bool trigger) {
    if (trigger != trigger_) changeTrigger(trigger);
  }
  int layer() const { return layer_; }
  void setLayer(int layer) {
    if (layer != layer_) changeLayer(layer);
  }
  const Material& material() const { return material_; }
  void setMaterial(const Material& m) {
    if (!(m == material_)) changeMaterial(m);
  }

  // A part of `body` at `local` (relative to the body's pose), or static when body is null, with
  // `local` taken as the world pose.
  void attach(Body* body, const Pose& local);
  Body* body() const { return body_; }
  // Static: its world pose. On a body: its pose relative to the body.
  const Pose& localPose() const { return local_; }
  void setLocalPose(const Pose& local);
  Pose worldPose() const;

  // In the world or not. Disabling drops the collider's pairs without exits.
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);

 private:
  friend class World;
  friend class Body;
  bool ownsObject() const { return enabled_ && (trigger_ || !body_); }
  void changeShape(const ShapeDesc& shape);
  void changeTrigger(bool trigger);
  void changeLayer(int layer);
  void changeMaterial(const Material& m);
  void rebuildShape();
  void refreshObject();
  void removeObject();
  void syncObjectPose();
  void detachFromBody();

  // What the contact walk reads first, together.
  World* world_;
  int64_t key_;
  void* user_;
  uint32_t rank_ = 0;  // its place in World::byKey_
  bool trigger_ = false;
  bool enabled_ = true;
  bool shapeDirty_ = true;
  Body* body_ = nullptr;
  int layer_ = 0;
  ShapeDesc shape_;
  Material material_;
  Pose local_;
  std::shared_ptr<btCollisionShape> btShape_;  // boxes, spheres and capsules shared by size
  std::unique_ptr<btTriangleIndexVertexArray> meshArray_;
  std::vector<float> meshVerts_;
  std::vector<int> meshIdx_;
  std::unique_ptr<btCollisionObject> object_;  // static or trigger volume
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  glm::vec3 gravity() const { return gravity_; }
  void setGravity(const glm::vec3& g);
  const CollisionMatrix& matrix() const { return matrix_; }
  // Refilters every pair.
  void setMatrix(const CollisionMatrix& m);

  // Rebuilds what changed (shapes, compounds, filters); done by step() and every query.
  void sync();
  // One step of dt seconds; afterwards events() holds this step's contacts.
  void step(float dt);
  const std::vector<ContactEvent>& events() const { return events_; }
  std::span<const ContactPoint> points(const ContactEvent& e) const {
    return std::span<const ContactPoint>(points_).subspan(e.firstPoint, e.pointCount);
  }
  // Every point of this step's events, which index into it.
  const std::vector<ContactPoint>& allPoints() const { return points_; }

  // A zero direction never hits; maxDistance is capped at 10 km.
  std::optional<RayHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  // One hit per collider, nearest first.
  std::vector<RayHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                 LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  std::optional<RayHit> sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                   float maxDistance, LayerMask mask = kAllLayers,
                                   QueryTriggers triggers = QueryTriggers::Ignore);
  std::vector<RayHit> sphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                    float maxDistance, LayerMask mask = kAllLayers,
                                    QueryTriggers triggers = QueryTriggers::Ignore);

  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  int colliderCount() const { return static_cast<int>(colliders_.size()); }

  struct Impl;

 private:
  friend class Body;
  friend class Collider;
  void forget(Collider* c);  // drops its tracked pairs (no exits)
  // Moves the broadphase boxes of teleported bodies (awake ones only when awakeToo: the step moves
  // those); sync() and this before a query.
  void refreshAabbs(bool awakeToo);
  void prepareQuery();
  void collectContacts();

  std::unique_ptr<Impl> impl_;
  glm::vec3 gravity_{0.f, -9.81f, 0.f};
  CollisionMatrix matrix_;
  std::vector<Body*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<Collider*> byKey_;  // the colliders by key, for contacts in pair order
  void rankFrom(size_t rank);
  std::vector<ContactEvent> events_;
  std::vector<ContactPoint> points_;
  // A touching pair of a step: its event (the kind aside) and its colliders' keys.
  struct Pair {
    int64_t aKey;
    int64_t bKey;
    ContactEvent event;
    bool operator<(const Pair& o) const { return aKey != o.aKey ? aKey < o.aKey : bKey < o.bKey; }
  };
  std::vector<Pair> touching_;  // the last step's, by (aKey, bKey)
  // Scratch kept between steps for its capacity.
  struct RawContact {
    int64_t aKey;  // the colliders' keys, for the order
    int64_t bKey;
    Collider* a;
    Collider* b;
    bool trigger;
    glm::vec3 impulse;
    uint32_t first;  // into rawPoints_
    uint32_t count;
    uint32_t rank;   // a's
  };
  std::vector<RawContact> raw_;
  std::vector<uint32_t> rankCount_;  // by collider rank: contacts in which it is the lower key
  std::vector<ContactPoint> rawPoints_;
  struct Ordered {
    int64_t bKey;
    uint32_t index;  // into raw_
  };
  std::vector<Ordered> byRank_;  // the contacts by (a's rank, b's key)
  std::vector<Pair> pairs_;       // this step's, by (aKey, bKey)
  std::vector<ContactEvent> exits_;
  std::vector<uint8_t> enters_;  // by pair: new this step
};

}  // namespace eng::phys
