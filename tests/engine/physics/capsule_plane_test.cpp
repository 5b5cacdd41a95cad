// The capsule-on-plane algorithm against Bullet's convex-plane one: the same contacts, bit for bit,
// over many poses run through persistent manifolds, and the same motion in a falling scene.

#include "engine/physics/capsule_plane.h"

#include <BulletCollision/CollisionDispatch/btConvexPlaneCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace eng::phys {
namespace {

// Tells 0 from -0, which == does not, and takes NaNs of the same bits as equal. The cast needs
// both types to be of one size, so it compiles only with a single-precision btScalar.
uint32_t bits(btScalar v) { return std::bit_cast<uint32_t>(v); }

// Compares x, y and z only; the fourth component that btVector3 stores is left out.
void expectSame(const btVector3& a, const btVector3& b, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bits(a[i]), bits(b[i])) << what << "[" << i << "]: " << a[i] << " vs " << b[i];
}

void expectSame(const btPersistentManifold& a, const btPersistentManifold& b, const std::string& at) {
  // Asserted because the loop reads both manifolds up to the count of the first. Points are
  // matched by index, so their order within the manifold has to agree as well.
  ASSERT_EQ(a.getNumContacts(), b.getNumContacts()) << at;
  for (int i = 0; i < a.getNumContacts(); ++i) {
    const btManifoldPoint& p = a.getContactPoint(i);
    const btManifoldPoint& q = b.getContactPoint(i);
    const std::string w = at + " point " + std::to_string(i) + " ";
    expectSame(p.m_localPointA, q.m_localPointA, w + "localA");
    expectSame(p.m_localPointB, q.m_localPointB, w + "localB");
    expectSame(p.m_positionWorldOnA, q.m_positionWorldOnA, w + "worldA");
    expectSame(p.m_positionWorldOnB, q.m_positionWorldOnB, w + "worldB");
    expectSame(p.m_normalWorldOnB, q.m_normalWorldOnB, w + "normal");
    EXPECT_EQ(bits(p.m_distance1), bits(q.m_distance1)) << w << "distance";
    // Bullet counts this up each time it refreshes a point, so equal values show that both
    // manifolds kept and dropped the same points at the same steps.
    EXPECT_EQ(p.m_lifeTime, q.m_lifeTime) << w << "lifetime";
    EXPECT_EQ(bits(p.m_appliedImpulse), bits(q.m_appliedImpulse)) << w << "impulse";
    EXPECT_EQ(p.m_partId0, q.m_partId0) << w;
    EXPECT_EQ(p.m_partId1, q.m_partId1) << w;
    EXPECT_EQ(p.m_index0, q.m_index0) << w;
    EXPECT_EQ(p.m_index1, q.m_index1) << w;
  }
}

// Each algorithm gets a dispatcher of its own, so that their memory pools and manifolds stay
// apart. The dispatcher is built from a pointer to config, so config has to be declared first.
struct Dispatch {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
};

btQuaternion randomRotation(std::mt19937& rng) {
  // Four normally distributed numbers, normalized, give a rotation with no preferred direction.
  std::normal_distribution<float> n;
  btQuaternion q(n(rng), n(rng), n(rng), n(rng));
  return q.normalized();
}

// One pair run through a sequence of capsule poses by each algorithm, each with its own manifold.
struct Pair {
  btCollisionObject capsule, plane;
  // True when the plane is handed over as the first object and the capsule as the second. It has
  // no default, so it must be set before run().
  bool swapped;
  int touchingAtZero = 0;  // steps whose contact lies exactly on the plane

  // Needs both shapes and the plane's pose to be set, and at least one pose in the list. Both
  // algorithms work on the same two objects and differ only in dispatcher and manifold.
  void run(Dispatch& stockD, Dispatch& oursD, btCollisionAlgorithmCreateFunc& stockFunc, btCollisionAlgorithmCreateFunc& oursFunc,
           const std::vector<btTransform>& poses, const std::string& name) {
    // The flag tells the created algorithm which of the two wrappers holds the capsule, so it must
    // agree with the order of w0 and w1 below. The functions are shared by many pairs, so it is
    // set anew on each run.
    stockFunc.m_swapped = swapped;
    oursFunc.m_swapped = swapped;
    const btTransform& pp = plane.getWorldTransform();
    btCollisionObjectWrapper planeW(nullptr, plane.getCollisionShape(), &plane, pp, -1, -1);
    const btTransform first = poses.front();
    capsule.setWorldTransform(first);
    // The wrapper keeps a reference to the transform it is given. It is therefore given the
    // object's own and not the local copy: setWorldTransform in the loop then moves what the
    // algorithms see, and one wrapper serves all poses.
    btCollisionObjectWrapper capW0(nullptr, capsule.getCollisionShape(), &capsule, capsule.getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper* w0 = swapped ? &planeW : &capW0;
    const btCollisionObjectWrapper* w1 = swapped ? &capW0 : &planeW;

    btCollisionAlgorithmConstructionInfo stockCi(&stockD.dispatcher, -1), oursCi(&oursD.dispatcher, -1);
    // Created once, before the loop, so that each algorithm carries its manifold from pose to
    // pose; creating them per step would test only first contacts.
    btCollisionAlgorithm* stock = stockFunc.CreateCollisionAlgorithm(stockCi, w0, w1);
    btCollisionAlgorithm* ours = oursFunc.CreateCollisionAlgorithm(oursCi, w0, w1);
    btDispatcherInfo info;
    for (size_t s = 0; s < poses.size(); ++s) {
      capsule.setWorldTransform(poses[s]);
      btManifoldResult stockR(w0, w1), oursR(w0, w1);
      stock->processCollision(w0, w1, info, &stockR);
      ours->processCollision(w0, w1, info, &oursR);
      btManifoldArray sm, om;
      stock->getAllContactManifolds(sm);
      ours->getAllContactManifolds(om);
      ASSERT_EQ(sm.size(), 1);
      ASSERT_EQ(om.size(), 1);
      // Both sides were given the same two objects, so comparing pointers is enough to show that
      // neither has the bodies the other way round.
      EXPECT_EQ(sm[0]->getBody0(), om[0]->getBody0());
      expectSame(*sm[0], *om[0], name + " step " + std::to_string(s));
      // Each point whose distance equals 0, of either sign, adds one.
      for (int i = 0; i < om[0]->getNumContacts(); ++i) touchingAtZero += om[0]->getContactPoint(i).m_distance1 == 0;
      // Breaks instead of returning, so that the algorithms are still destroyed and given back
      // below.
      if (::testing::Test::HasFailure()) break;
    }
    // The memory comes from the dispatcher's pool, so delete can't be used. The destructor runs
    // first, while the object is still whole and can release its manifold, and then the memory
    // goes back to the dispatcher it came from.
    stock->~btCollisionAlgorithm();
    stockD.dispatcher.freeCollisionAlgorithm(stock);
    ours->~btCollisionAlgorithm();
    oursD.dispatcher.freeCollisionAlgorithm(ours);
  }
};

struct PlaneCase {
  const char* name;
  // The normal and the constant are in the plane's own space and pose then moves them: the raised
  // floor, with constant 0.25 and an origin at y = -0.125, has its surface at a height of 0.125.
  btVector3 normal;
  btScalar constant;
  btTransform pose;
};

// Capsules of several sizes and up axes, in random and exactly aligned poses, drifting and turning
// through each pair's manifold so that points are added, replaced and dropped.
TEST(CapsuleOnPlane, SameContactsAsBulletOverPosesAndManifolds) {
  const std::vector<PlaneCase> planes = {
      {"floor", {0, 1, 0}, 0, btTransform::getIdentity()},
      {"raised floor", {0, 1, 0}, 0.25f, btTransform(btQuaternion::getIdentity(), btVector3(0.5f, -0.125f, 2))},
      {"moved floor", {0, 1, 0}, 0, btTransform(btQuaternion::getIdentity(), btVector3(-3, 0.5f, 1.25f))},
      {"floor at minus zero", {0, 1, 0}, 0, btTransform(btQuaternion::getIdentity(), btVector3(-0.f, -0.f, -0.f))},
      {"tilted", btVector3(0.3f, 1, -0.2f).normalized(), -0.1f,
       btTransform(btQuaternion(btVector3(1, 0, 0.5f).normalized(), 0.4f), btVector3(-1, 0.3f, 0.7f))},
      {"wall", {1, 0, 0}, 0, btTransform(btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI), btVector3(0, 0, 0))},
  };
  std::vector<std::unique_ptr<btConvexShape>> capsules;
  capsules.push_back(std::make_unique<btCapsuleShape>(0.35f, 1.1f));
  // Bullet's height is the distance between the centres of the two caps, so a height of 0 makes a
  // sphere, where both caps are the same point. The last capsule goes to the other end, thin
  // almost to a line.
  capsules.push_back(std::make_unique<btCapsuleShape>(0.5f, 0.f));
  capsules.push_back(std::make_unique<btCapsuleShapeX>(0.2f, 0.7f));
  capsules.push_back(std::make_unique<btCapsuleShapeZ>(0.8f, 2.5f));
  capsules.push_back(std::make_unique<btCapsuleShape>(1e-4f, 3.f));

  btConvexPlaneCollisionAlgorithm::CreateFunc stockFunc;
  CapsuleOnPlane::CreateFunc oursFunc;
  Dispatch stockD, oursD;
  // A constant seed, so that a failing trial comes up again on the next run.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> u(-1.f, 1.f);
  int standingAtZero = 0;
  for (const PlaneCase& pc : planes) {
    btStaticPlaneShape planeShape(pc.normal, pc.constant);
    for (size_t c = 0; c < capsules.size(); ++c) {
      // The forty trials go through the eight kinds below five times. Odd trials are swapped, so
      // the aligned kinds 0, 2, 4 and 6 run with the capsule first and the standing kind 7 with
      // the plane first.
      for (int trial = 0; trial < 40; ++trial) {
        // A new pair for each trial, so that its manifolds start empty.
        Pair pair;
        pair.swapped = trial % 2 == 1;
        pair.capsule.setCollisionShape(capsules[c].get());
        pair.capsule.setCollisionFlags(0);
        pair.plane.setCollisionShape(&planeShape);
        pair.plane.setWorldTransform(pc.pose);

        // Aligned trials: upright, lying (both caps equally deep), exactly axis-aligned turns, over the
        // plane's origin (zero coordinates across it), and standing on the plane turned about its
        // normal, sliding along it at a height of exactly zero.
        btQuaternion q = randomRotation(rng);
        if (trial % 8 == 0 || trial % 8 == 6) q = btQuaternion::getIdentity();
        if (trial % 8 == 2) q = btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI);
        if (trial % 8 == 4) q = btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI);
        // A point on the surface in world space: for the raised floor (0, 0.25, 0) moves to (0.5,
        // 0.125, 2). This holds because the normals have unit length.
        const btVector3 planePoint = pc.pose * (pc.normal * pc.constant);
        // Only the rotation is applied, as a direction must not take on the plane's origin.
        const btVector3 up = pc.pose.getBasis() * pc.normal;
        // Starts up to 1.5 to either side of the plane along its normal, then shifts by up to 1 on
        // each axis, so some capsules begin clear of the plane and some deep behind it.
        btVector3 at = planePoint + up * (u(rng) * 1.5f) + btVector3(u(rng), u(rng), u(rng));
        btVector3 drift(u(rng) * 0.05f, u(rng) * 0.05f, u(rng) * 0.05f);
        // Adding 2 keeps the z of the axis at 1 or more, so it can't have zero length when it is
        // normalized.
        const btQuaternion spin(btVector3(u(rng), u(rng), u(rng) + 2.f).normalized(), u(rng) * 0.2f);
        bool standing = false;
        if (trial % 8 == 6) {
          // The random y is used here as a distance along the normal, and the drift follows the
          // normal too, so the capsule stays on the line through the plane's origin for all its
          // poses.
          at = pc.pose.getOrigin() + up * at.y();
          drift = up * drift.y();
        }
        // Standing at exactly zero needs a surface that passes through its origin and a normal of
        // exactly +y, which leaves the floor, the moved floor and the floor at minus zero, with
        // the first capsule only.
        if (trial % 8 == 7 && pc.constant == 0 && pc.normal == btVector3(0, 1, 0) && c == 0) {
          const btScalar turns[] = {0, SIMD_HALF_PI, SIMD_PI};
          // Trials 7, 15 and 23 take the three turns in order, and 31 and 39 begin again with the
          // first two.
          q = btQuaternion(up, turns[(trial / 8) % 3]);
          // The support point towards the plane is the capsule's lowest, about -0.9 for this one
          // (0.55 half height and 0.35 radius), so taking it away lifts the centre until the cap
          // just touches. Asking the shape for it avoids a sum that might round differently.
          at = pc.pose.getOrigin() + btVector3(at.x(), 0, at.z()) - up * capsules[c]->localGetSupportingVertex(-up).y();
          // Any drift in height would take the capsule off zero after the first pose.
          drift.setY(0);
          standing = true;
        }
        // The aligned and standing kinds keep their rotation, since a spin would spoil the exact
        // values they are there to test.
        const bool turns = trial % 8 != 0 && trial % 8 != 2 && trial % 8 != 4 && trial % 8 != 6 && !standing;
        std::vector<btTransform> poses;
        for (int s = 0; s < 30; ++s) {
          poses.emplace_back(q, at);
          at += drift;
          // Normalized at each step so that rounding errors don't build up over the thirty poses.
          if (turns) q = (spin * q).normalized();
        }
        pair.run(stockD, oursD, stockFunc, oursFunc, poses, std::string(pc.name) + " capsule " + std::to_string(c) + " trial " + std::to_string(trial));
        // Stops at the first pair that differs, so the log shows that one and not all that follow.
        if (HasFailure()) return;
        // Only standing trials count, so a chance hit elsewhere can't hide that the standing setup
        // no longer reaches zero.
        standingAtZero += standing ? pair.touchingAtZero : 0;
      }
    }
  }
  // The standing capsules do touch at a height of exactly zero.
  EXPECT_GT(standingAtZero, 0);
}

// A floor at the origin and capsules whose centre sits on its axes with zeros of either sign, above
// and below it, turned about its normal: coordinates of the deepest point that are zeros of zeros,
// whose sign only the general products tell.
TEST(CapsuleOnPlane, SameContactsAsBulletWithSignedZeros) {
  btStaticPlaneShape planeShape(btVector3(0, 1, 0), 0);
  btCapsuleShape capsule(0.3f, 0.8f);
  btConvexPlaneCollisionAlgorithm::CreateFunc stockFunc;
  CapsuleOnPlane::CreateFunc oursFunc;
  Dispatch stockD, oursD;
  const btScalar zeros[] = {0.f, -0.f};
  // The lower end lies 0.4 + 0.3 = 0.7 below the centre: at 0.69 the capsule dips 0.01 into the
  // floor, at 0.2 it is sunk halfway, and at -0.4 its centre is below the floor and the upper
  // cap's centre about level with it.
  const btScalar heights[] = {-0.4f, 0.2f, 0.69f};
  const btScalar turns[] = {0, SIMD_HALF_PI, SIMD_PI, -SIMD_HALF_PI};
  for (const btScalar floorZero : zeros)
    for (const btScalar x : zeros)
      for (const btScalar z : zeros)
        for (const btScalar y : heights)
          for (const btScalar turn : turns)
            for (const bool swapped : {false, true}) {
              Pair pair;
              pair.swapped = swapped;
              pair.capsule.setCollisionShape(&capsule);
              pair.plane.setCollisionShape(&planeShape);
              pair.plane.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(floorZero, floorZero, floorZero)));
              const btQuaternion q(btVector3(0, 1, 0), turn);
              // A single pose, so each combination is a first contact in an empty manifold.
              pair.run(stockD, oursD, stockFunc, oursFunc, {btTransform(q, btVector3(x, y, z))},
                       "floor zero " + std::to_string(std::signbit(floorZero)) + " x " + std::to_string(std::signbit(x)) +
                           " z " + std::to_string(std::signbit(z)) + " y " + std::to_string(y) + " turn " +
                           std::to_string(turn));
              if (HasFailure()) return;
            }
}

// Capsules dropped and rolled on a floor in two worlds, one with each algorithm: every pose and
// every contact the same after every step.
TEST(CapsuleOnPlane, SameSceneAsBullet) {
  struct Scene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btStaticPlaneShape floor{btVector3(0, 1, 0), 0};
    btCapsuleShape capsule{0.3f, 0.9f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // The dispatcher keeps pointers to these functions and creates algorithms through them during
    // the steps, so they are members of the scene and not locals of the constructor.
    CapsuleOnPlane::CreateFunc ours, oursSwapped;

    Scene(bool useOurs) {
      // Without this the scene keeps the algorithms of Bullet's default configuration. The
      // dispatcher looks them up by the ordered pair of shape types, so both orders are
      // registered, the one with the plane first as swapped.
      if (useOurs) {
        oursSwapped.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, STATIC_PLANE_PROXYTYPE, &ours);
        dispatcher.registerCollisionCreateFunc(STATIC_PLANE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &oursSwapped);
      }
      world.setGravity(btVector3(0, -9.81f, 0));
      // A mass of 0 makes the floor static. It is body 0 in the list, and the capsules follow from
      // 1.
      bodies.push_back(std::make_unique<btRigidBody>(0.f, nullptr, &floor));
      // Each scene seeds its own generator alike and the draws don't depend on useOurs, so both
      // start with the same bodies. A draw made for one scene only would set them apart from the
      // start.
      std::mt19937 rng(7);
      std::uniform_real_distribution<float> u(-1.f, 1.f);
      btVector3 inertia;
      capsule.calculateLocalInertia(2.f, inertia);
      for (int i = 0; i < 12; ++i) {
        auto b = std::make_unique<btRigidBody>(2.f, nullptr, &capsule, inertia);
        btQuaternion q = i % 3 == 0 ? btQuaternion::getIdentity() : randomRotation(rng);
        // Start heights run from 0.5 to 4.9 so that the capsules land one after another. The first
        // stands upright and reaches 0.75 below its centre, so it begins 0.25 inside the floor.
        b->setWorldTransform(btTransform(q, btVector3(u(rng) * 3.f, 0.5f + 0.4f * i, u(rng) * 3.f)));
        b->setLinearVelocity(btVector3(u(rng), 0, u(rng)));
        b->setAngularVelocity(btVector3(u(rng), u(rng), u(rng)) * 3.f);
        if (i % 4 == 1) b->setAngularFactor(btVector3(0, 1, 0));  // kept upright, as a unit is
        bodies.push_back(std::move(b));
      }
      for (auto& b : bodies) world.addRigidBody(b.get());
    }
  };
  auto stock = std::make_unique<Scene>(false);
  auto ours = std::make_unique<Scene>(true);
  for (int step = 0; step < 300; ++step) {
    // The time passed equals the length of the inner step and one is allowed, so each call makes
    // one step and no time is left over to interpolate poses.
    stock->world.stepSimulation(1.f / 60.f, 1, 1.f / 60.f);
    ours->world.stepSimulation(1.f / 60.f, 1, 1.f / 60.f);
    const std::string at = "step " + std::to_string(step);
    for (size_t i = 0; i < stock->bodies.size(); ++i) {
      const btTransform& a = stock->bodies[i]->getWorldTransform();
      const btTransform& b = ours->bodies[i]->getWorldTransform();
      // Compared after every step, so a difference is reported where it first arises, before the
      // two scenes drift apart.
      expectSame(a.getOrigin(), b.getOrigin(), at + " body " + std::to_string(i) + " origin");
      for (int r = 0; r < 3; ++r) expectSame(a.getBasis()[r], b.getBasis()[r], at + " body " + std::to_string(i) + " basis");
    }
    // Manifolds are matched by index below, so both dispatchers must also create and release them
    // in the same order. Contacts between two capsules are compared along with those on the floor.
    ASSERT_EQ(stock->dispatcher.getNumManifolds(), ours->dispatcher.getNumManifolds()) << at;
    for (int m = 0; m < stock->dispatcher.getNumManifolds(); ++m)
      expectSame(*stock->dispatcher.getManifoldByIndexInternal(m), *ours->dispatcher.getManifoldByIndexInternal(m),
                 at + " manifold " + std::to_string(m));
    if (HasFailure()) return;
  }
  // The scene does touch: capsules rest on the floor.
  int touching = 0;
  // Looks at the last step only, after 5 simulated seconds, and counts each manifold that holds a
  // point, whichever bodies it joins.
  for (int m = 0; m < ours->dispatcher.getNumManifolds(); ++m) touching += ours->dispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0;
  EXPECT_GT(touching, 4);
}

}  // namespace
}  // namespace eng::phys
