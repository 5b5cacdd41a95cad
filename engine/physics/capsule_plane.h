#pragma once
// A capsule against a static plane, the same contact as Bullet's convex-plane algorithm makes: the
// capsule's deepest point, projected onto the plane, and the manifold refreshed after. Bullet adds
// perturbed points only for polyhedral shapes, so a capsule gets none. Here the support point and
// the poses are worked out inline, without the virtual calls and the products no one reads.

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>

class btPersistentManifold;

namespace eng::phys {

class CapsuleOnPlane : public btCollisionAlgorithm {
 public:
  CapsuleOnPlane(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                 const btCollisionObjectWrapper* w1, bool swapped);
  ~CapsuleOnPlane() override;

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  // Register for (capsule, plane) and, with m_swapped set, for (plane, capsule).
  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override;
  };

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool swapped_;  // the plane is the first object
};

}  // namespace eng::phys
