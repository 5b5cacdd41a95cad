#include "engine/core/transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/core/same_bits.h"

namespace eng {
namespace {

// fmod keeps the sign of its input, so -30 stays -30 and then becomes 330. The last test catches a
// tiny negative such as -1e-9, where adding 360 rounds to exactly 360 and has to become 0.
float wrapDegrees(float d) {
  d = std::fmod(d, 360.f);
  if (d < 0.f) d += 360.f;
  if (d >= 360.f) d -= 360.f;
  return d;
}

glm::quat normalized(const glm::quat& q) {
  const float len = glm::length(q);
  return len > 0.f ? q / len : glm::quat(1.f, 0.f, 0.f, 0.f);
}

}  // namespace

glm::quat Transform::fromEuler(const glm::vec3& deg) {
  const glm::vec3 r = glm::radians(deg);
  // About z first, then x, then y, all world axes: q = qy * qx * qz.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::toEuler(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(normalized(q));
  // m[c][r]; with R = Ry Rx Rz: R(1,2) = -sin x, R(0,2) = sin y cos x, R(2,2) = cos y cos x,
  // R(1,0) = cos x sin z, R(1,1) = cos x cos z.
  const float r12 = m[2][1];
  float x, y, z;
  // Beyond this limit x is within about 0.26 degrees of a right angle and cos x is almost 0, so
  // both atan2 calls would work on vanishing arguments.
  if (std::abs(r12) < 0.99999f) {
    x = std::asin(-r12);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put everything into y.
    x = r12 < 0.f ? glm::half_pi<float>() : -glm::half_pi<float>();
    z = 0.f;
    // With z fixed at 0 the first column is (cos y, 0, -sin y), which still gives y.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

Transform* Transform::parent() const { return object_->parent() ? &object_->parent()->transform() : nullptr; }

void Transform::setParent(Transform* parent, ParentMode mode) {
  object_->setParent(parent ? &parent->object() : nullptr, mode);
}
void Transform::setParent(Object* parent, ParentMode mode) { object_->setParent(parent, mode); }

namespace {
uint64_t g_transformChanges = 0;
}

uint64_t Transform::changeCount() { return g_transformChanges; }

void Transform::markDirty() {
  ++version_;
  ++g_transformChanges;
  if (dirty_) return;  // descendants are dirty already
  dirty_ = true;
  for (Object* c : object_->children()) c->transform().markDirty();
}

void Transform::raiseTouched() {
  // Stops at the first raised ancestor: the ones above it are raised already.
  for (Transform* t = this; t && !t->touched_; t = t->parent()) t->touched_ = true;
}

// Setting what is already there changes nothing: no version, and nothing below recomputed.
void Transform::setLocalPosition(const glm::vec3& p) {
  if (sameBits(p, localPosition_)) return;
  localPosition_ = p;
  markDirty();
  raiseTouched();
}
void Transform::setLocalRotation(const glm::quat& q) {
  const glm::quat n = normalized(q);
  if (sameBits(n, localRotation_)) return;
  localRotation_ = n;
  localAxesStale_ = true;
  markDirty();
}
void Transform::setLocalScale(const glm::vec3& s) {
  if (sameBits(s, localScale_)) return;
  localScale_ = s;
  localAxesStale_ = true;
  markDirty();
}

namespace {

// Four floats in one register (GCC and Clang vector extensions).
using Lanes = float __attribute__((vector_size(16)));

Lanes lanes(const glm::vec4& v) { return Lanes{v.x, v.y, v.z, v.w}; }

// m * (x, y, z, w), summed as glm's matrix product sums each column: the same bits.
glm::vec4 times(const Lanes (&m)[4], float x, float y, float z, float w) {
  const Lanes c = ((m[0] * x + m[1] * y) + m[2] * z) + m[3] * w;
  return {c[0], c[1], c[2], c[3]};
}

}  // namespace

const glm::mat4& Transform::recomputeWorld() const {
  // translate * rotate * scale, written out: the same numbers without two matrix products.
  if (localAxesStale_) {
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    localAxes_[0] = r[0] * localScale_.x;
    localAxes_[1] = r[1] * localScale_.y;
    localAxes_[2] = r[2] * localScale_.z;
    localAxesStale_ = false;
  }
  const glm::vec3 &x = localAxes_[0], &y = localAxes_[1], &z = localAxes_[2];
  const glm::vec3& t = localPosition_;
  if (const Transform* p = parent()) {
    const glm::mat4& pw = p->localToWorld();
    const Lanes m[4] = {lanes(pw[0]), lanes(pw[1]), lanes(pw[2]), lanes(pw[3])};
    world_[0] = times(m, x.x, x.y, x.z, 0.f);
    world_[1] = times(m, y.x, y.y, y.z, 0.f);
    world_[2] = times(m, z.x, z.y, z.z, 0.f);
    world_[3] = times(m, t.x, t.y, t.z, 1.f);
  } else {
    world_ = glm::mat4(glm::vec4(x, 0.f), glm::vec4(y, 0.f), glm::vec4(z, 0.f), glm::vec4(t, 1.f));
  }
  dirty_ = false;
  return world_;
}

glm::mat4 Transform::worldToLocal() const {
  const glm::mat4& m = localToWorld();  // up to date from here on
  if (inverseAt_ != version_) {
    inverse_ = glm::inverse(m);
    inverseAt_ = version_;
  }
  return inverse_;
}


void Transform::setPosition(const glm::vec3& p) {
  const Transform* par = parent();
  // The parent's inverse undoes its scale too: under an unrotated parent at x = 10 with scale 2,
  // world x = 14 is stored as local x = 2.
  setLocalPosition(par ? glm::vec3(par->worldToLocal() * glm::vec4(p, 1.f)) : p);
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  if (!p) return localRotation_;
  if (!dirty_ && rotationAt_ == version_) return rotation_;
  const glm::quat r = normalized(p->rotation() * localRotation_);
  if (!dirty_) {
    rotation_ = r;
    rotationAt_ = version_;
  }
  return r;
}

void Transform::setRotation(const glm::quat& q) {
  const Transform* p = parent();
  if (!p) {
    setLocalRotation(q);
    return;
  }
  // The local rotation follows from q and the parent's rotation alone: the same two again, with
  // the local rotation still the one they gave, would set it to itself.
  const glm::quat parentRotation = p->rotation();
  if (setFromKept_ && sameBits(q, setFrom_.rotation) && sameBits(parentRotation, setFrom_.parent) &&
      sameBits(localRotation_, setFrom_.local))
    return;
  setLocalRotation(glm::inverse(parentRotation) * normalized(q));
  setFrom_ = {q, parentRotation, localRotation_};
  setFromKept_ = true;
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  setPosition(p);
  setRotation(q);
}

glm::vec3 Transform::worldScale() const {
  const Transform* p = parent();
  if (!p) return localScale_;
  if (!dirty_ && worldScaleAt_ == version_) return worldScale_;
  const glm::vec3 s = p->worldScale() * localScale_;
  if (!dirty_) {
    worldScale_ = s;
    worldScaleAt_ = version_;
  }
  return s;
}

glm::vec3 Transform::eulerAngles() const { return toEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(fromEuler(d)); }
glm::vec3 Transform::localEulerAngles() const { return toEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(fromEuler(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
  lookAlong(worldPoint - position(), worldUp);
}

void Transform::lookAlong(const glm::vec3& direction, const glm::vec3& worldUp) {
  const float len = glm::length(direction);
  // Written as a negated comparison so that a NaN length returns as well.
  if (!(len > 1e-6f)) return;
  const glm::vec3 f = direction / len;
  glm::vec3 up = worldUp;
  // A zero or parallel up gives no usable cross product. Looking straight up then takes (0, 0, -1)
  // as up, and straight down takes (0, 0, 1).
  if (glm::length(glm::cross(up, f)) < 1e-6f) {
    // Looking straight along up: pick any perpendicular.
    up = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -f.y > 0 ? 1.f : -1.f);
    if (glm::length(glm::cross(up, f)) < 1e-6f) up = glm::vec3(1, 0, 0);
  }
  // The order of the factors matters: up +y and forward +z give right +x, and cross(f, r) gives
  // back +y.
  const glm::vec3 r = glm::normalize(glm::cross(up, f));
  const glm::vec3 u = glm::cross(f, r);
  setRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::translate(const glm::vec3& delta, Space space) {
  // A Self delta is turned but not scaled, so its length is in world units whatever the object's
  // scale.
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat q = fromEuler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes and needs no parent. Multiplying
  // the world rotation on the left turns about world axes, and setRotation converts the result
  // back to local.
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1.f)); }
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocal() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

}  // namespace eng
