#pragma once
// Position, rotation and scale of an object, local to its parent.
// World: y is up, +z is forward, +x is right. Euler angles are degrees applied about z, then x,
// then y, all about world axes; read back, each lies in [0, 360).

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

class Object;
namespace detail {
struct World;
}

// How setParent treats the pose.
enum class ParentMode { KeepWorld, KeepLocal };
inline constexpr ParentMode KeepWorld = ParentMode::KeepWorld;
inline constexpr ParentMode KeepLocal = ParentMode::KeepLocal;

enum class Space { Self, World };

class Transform {
 public:
  Object& object() const { return *object_; }
  Transform* parent() const;
  void setParent(Transform* parent, ParentMode mode = KeepWorld);
  void setParent(Object* parent, ParentMode mode = KeepWorld);

  glm::vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(const glm::vec3& p);
  glm::quat localRotation() const { return localRotation_; }
  void setLocalRotation(const glm::quat& q);
  glm::vec3 localScale() const { return localScale_; }
  void setLocalScale(const glm::vec3& s);

  glm::vec3 position() const { return glm::vec3(localToWorld()[3]); }
  void setPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void setRotation(const glm::quat& q);
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  // Product of the scales up the chain (ignores skew).
  glm::vec3 worldScale() const;

  // Degrees, each in [0, 360).
  glm::vec3 eulerAngles() const;
  void setEulerAngles(const glm::vec3& degrees);
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 forward() const;  // world +z of this transform
  glm::vec3 right() const;    // world +x
  glm::vec3 up() const;       // world +y

  // Turns forward towards a world point / along a world direction; a zero direction keeps the rotation.
  void lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});
  void lookAlong(const glm::vec3& direction, const glm::vec3& worldUp = {0, 1, 0});

  void translate(const glm::vec3& delta, Space space = Space::Self);
  // Degrees about z, x, y, in this transform's axes (Self) or world axes.
  void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);

  // Kept until the pose (own or an ancestor's) changes.
  const glm::mat4& localToWorld() const { return dirty_ ? recomputeWorld() : world_; }
  glm::mat4 worldToLocal() const;
  glm::vec3 transformPoint(const glm::vec3& p) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 transformDirection(const glm::vec3& d) const;  // rotation only
  glm::vec3 inverseTransformDirection(const glm::vec3& d) const;

  // Changes whenever the world pose may have changed (own or an ancestor's).
  uint32_t version() const { return version_; }
  // Grows whenever any transform's pose may have changed.
  static uint64_t changeCount();

  // Raised on this transform and every ancestor when a local position changes here or below, the
  // object changes parent, or raiseTouched() is called. A walk that brings a tree up to date lowers
  // it top-down as it goes, and skips subtrees where it is low.
  bool touched() const { return touched_; }
  void raiseTouched();
  void lowerTouched() { touched_ = false; }

  // Euler helpers in the game's convention.
  static glm::quat fromEuler(const glm::vec3& degrees);
  static glm::vec3 toEuler(const glm::quat& q);

 private:
  friend class Object;
  friend struct detail::World;
  explicit Transform(Object* o) : object_(o) {}
  void markDirty();
  const glm::mat4& recomputeWorld() const;

  Object* object_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  mutable glm::mat4 world_{1.f};
  // The local rotation's axes times the local scale, while localAxesStale_ is low.
  mutable glm::vec3 localAxes_[3];
  mutable bool localAxesStale_ = true;
  mutable bool dirty_ = true;
  bool touched_ = false;
  uint32_t version_ = 1;
  // World rotation, scale and inverse matrix as last worked out, and the version they hold for
  // (0: none). Taken only while the world matrix is up to date: then any change here or above
  // moves the version on.
  mutable glm::quat rotation_{1.f, 0.f, 0.f, 0.f};
  mutable glm::vec3 worldScale_{1.f};
  mutable glm::mat4 inverse_{1.f};
  mutable uint32_t rotationAt_ = 0;
  mutable uint32_t worldScaleAt_ = 0;
  mutable uint32_t inverseAt_ = 0;
  // The last setRotation under a parent: its rotation, the parent's, and the local rotation they
  // gave.
  struct SetRotation {
    glm::quat rotation, parent, local;
  };
  SetRotation setFrom_{};
  bool setFromKept_ = false;
};

}  // namespace eng
