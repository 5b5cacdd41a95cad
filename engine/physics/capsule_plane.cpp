#include "engine/physics/capsule_plane.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include <btBulletCollisionCommon.h>

namespace eng::phys {
namespace {

// The capsule's support point along `dir`, margin included, as Bullet's capsule and convex shape
// compute it: the end cap centre farther along the unit direction (the first on a tie), then the
// margin along the direction.
btVector3 support(const btCapsuleShape& capsule, const btVector3& dir) {
  btVector3 vec = dir;
  const btScalar lenSqr = vec.length2();
  if (lenSqr < btScalar(0.0001))
    vec.setValue(1, 0, 0);
  else
    vec *= btScalar(1.) / btSqrt(lenSqr);

  btVector3 sup(0, 0, 0);
  btScalar maxDot(-BT_LARGE_FLOAT);
  for (const btScalar h : {capsule.getHalfHeight(), -capsule.getHalfHeight()}) {
    btVector3 pos(0, 0, 0);
    pos[capsule.getUpAxis()] = h;
    const btScalar d = vec.dot(pos);
    if (d > maxDot) {
      maxDot = d;
      sup = pos;
    }
  }

  const btScalar margin = capsule.getMargin();
  if (margin != btScalar(0.)) {
    btVector3 n = dir;
    if (n.length2() < SIMD_EPSILON * SIMD_EPSILON) n.setValue(btScalar(-1.), btScalar(-1.), btScalar(-1.));
    n.normalize();
    sup += margin * n;
  }
  return sup;
}

// Exactly +0, +1 or the identity, bit for bit.
bool isPlusZero(btScalar v) { return std::bit_cast<uint32_t>(v) == 0u; }
bool isOne(btScalar v) { return v == btScalar(1); }
bool isIdentity(const btMatrix3x3& m) {
  return isOne(m[0][0]) && isPlusZero(m[0][1]) && isPlusZero(m[0][2]) && isPlusZero(m[1][0]) && isOne(m[1][1]) &&
         isPlusZero(m[1][2]) && isPlusZero(m[2][0]) && isPlusZero(m[2][1]) && isOne(m[2][2]);
}

// An unrotated plane of normal +y through its origin: a floor.
bool isFloor(const btStaticPlaneShape& plane, const btTransform& planePose) {
  const btVector3& n = plane.getPlaneNormal();
  return isPlusZero(n.x()) && isOne(n.y()) && isPlusZero(n.z()) && isPlusZero(plane.getPlaneConstant()) &&
         isIdentity(planePose.getBasis());
}

// The capsule's point `sup` in a floor's frame, its distance and its projection onto the floor in
// the world. The general products with the floor's identity rotation only multiply by one and add
// zero terms: the same values, but for the sign of a zero. A zero coordinate made of two parts that
// cancel is +0 either way; one whose parts are zeros themselves is left to the general case (false),
// as is an infinite or NaN one.
bool onFloor(const btTransform& capsulePose, const btVector3& planeOrigin, const btVector3& sup, btScalar& distance,
             btVector3& onPlane) {
  const btMatrix3x3& r = capsulePose.getBasis();
  const btVector3 offset = sup.dot3(r[0], r[1], r[2]);
  const btVector3 vtx = offset + (capsulePose.getOrigin() - planeOrigin);
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(vtx[i]) || (vtx[i] == 0 && offset[i] == 0)) return false;
  distance = vtx.y();
  onPlane.setValue(vtx.x() + planeOrigin.x(), btScalar(0) + planeOrigin.y(), vtx.z() + planeOrigin.z());
  return true;
}

}  // namespace

CapsuleOnPlane::CapsuleOnPlane(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                               const btCollisionObjectWrapper* w1, bool swapped)
    : btCollisionAlgorithm(ci), swapped_(swapped) {
  const btCollisionObject* capsule = (swapped ? w1 : w0)->getCollisionObject();
  const btCollisionObject* plane = (swapped ? w0 : w1)->getCollisionObject();
  if (m_dispatcher->needsCollision(capsule, plane)) manifold_ = m_dispatcher->getNewManifold(capsule, plane);
}

CapsuleOnPlane::~CapsuleOnPlane() {
  if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleOnPlane::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_) manifolds.push_back(manifold_);
}

void CapsuleOnPlane::processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                                      const btDispatcherInfo&, btManifoldResult* result) {
  if (!manifold_) return;
  const btCollisionObjectWrapper* capsuleWrap = swapped_ ? w1 : w0;
  const btCollisionObjectWrapper* planeWrap = swapped_ ? w0 : w1;
  const auto& capsule = *static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
  const auto& plane = *static_cast<const btStaticPlaneShape*>(planeWrap->getCollisionShape());
  const btVector3& normal = plane.getPlaneNormal();
  const btTransform& capsulePose = capsuleWrap->getWorldTransform();
  const btTransform& planePose = planeWrap->getWorldTransform();

  // On a floor -y in the capsule's frame is minus its basis's second row; the general product gives
  // the same direction, but for the sign of a zero, which its support point does not read.
  const bool floor = isFloor(plane, planePose);
  const btMatrix3x3& r = capsulePose.getBasis();
  const btVector3 dir = floor ? btVector3(-r[1][0], -r[1][1], -r[1][2])
                              : (r.transpose() * planePose.getBasis()) * -normal;  // the plane's rotation in the capsule's frame
  const btVector3 sup = support(capsule, dir);

  btScalar distance;
  btVector3 onPlane, worldNormal;
  if (floor && onFloor(capsulePose, planePose.getOrigin(), sup, distance, onPlane)) {
    worldNormal.setValue(0, 1, 0);
  } else {
    const btVector3 vtx = (planePose.inverse() * capsulePose)(sup);
    distance = normal.dot(vtx) - plane.getPlaneConstant();
    onPlane = planePose * (vtx - distance * normal);
    worldNormal = planePose.getBasis() * normal;
  }

  result->setPersistentManifold(manifold_);
  if (distance < manifold_->getContactBreakingThreshold()) result->addContactPoint(worldNormal, onPlane, distance);
  if (manifold_->getNumContacts()) result->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleOnPlane::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                           const btCollisionObjectWrapper* w0,
                                                                           const btCollisionObjectWrapper* w1) {
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleOnPlane));
  return new (mem) CapsuleOnPlane(ci, w0, w1, m_swapped);
}

}  // namespace eng::phys
