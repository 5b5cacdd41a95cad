#include "engine/physics/capsule_plane.h"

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

  // Only the rotation of the plane in the capsule's frame is read.
  const btMatrix3x3 planeInCapsule = capsulePose.getBasis().transpose() * planePose.getBasis();
  const btTransform capsuleInPlane = planePose.inverse() * capsulePose;

  const btVector3 vtx = capsuleInPlane(support(capsule, planeInCapsule * -normal));
  const btScalar distance = normal.dot(vtx) - plane.getPlaneConstant();
  const btVector3 onPlane = planePose * (vtx - distance * normal);

  result->setPersistentManifold(manifold_);
  if (distance < manifold_->getContactBreakingThreshold())
    result->addContactPoint(planePose.getBasis() * normal, onPlane, distance);
  if (manifold_->getNumContacts()) result->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleOnPlane::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                           const btCollisionObjectWrapper* w0,
                                                                           const btCollisionObjectWrapper* w1) {
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleOnPlane));
  return new (mem) CapsuleOnPlane(ci, w0, w1, m_swapped);
}

}  // namespace eng::phys
