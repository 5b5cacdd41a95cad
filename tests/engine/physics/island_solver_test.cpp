// The island solver against Bullet's own on the same scenes: every body the same bit for bit after
// every step, with fewer rows run where islands come to rest before others.

#include "engine/physics/island_solver.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "tests/engine/physics/case_name.h"

namespace eng::phys {
namespace {

// With no substeps asked for, each step advances the world by exactly this much, so the 150 steps
// of a case cover 3 simulated seconds.
constexpr float kDt = 0.02f;
constexpr int kSteps = 150;

// Counts the rows the solvers run: both get the same row solvers.
struct Rows {
  // These are static because a row solver is a plain function pointer with no place for an
  // object's state. Both solvers get the same pair of functions, so the second scene storing its
  // own over the first's changes nothing.
  static inline btSingleConstraintRowSolver generic = nullptr;
  static inline btSingleConstraintRowSolver lowerLimit = nullptr;
  // The counter is shared by both scenes. A step zeroes it just before the world runs and reads it
  // just after, so the scenes have to be stepped one after the other, never interleaved within a
  // step.
  static inline long count = 0;
  static btScalar countGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    ++count;
    return generic(a, b, c);
  }
  static btScalar countLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    ++count;
    return lowerLimit(a, b, c);
  }
};

enum class Kind { Box, Sphere, Capsule };

struct Part {
  Kind kind = Kind::Box;
  // A unit of radius 0.3 and height 1.2 is 1.2 from end to end, caps included.
  btVector3 size{0.5f, 0.5f, 0.5f};  // box: full extents; sphere: x the radius; capsule: x radius, y height
  // Zero makes the body static, as the floor is.
  float mass = 1.f;
  btVector3 at{0, 0, 0};
  btVector3 velocity{0, 0, 0};
  btVector3 spin{0, 0, 0};
  bool kinematic = false;
  bool upright = false;  // turns about y only, as a unit does
  bool walks = false;    // its velocity set again before every step, as a unit's is
};

struct Case {
  // The name is shown in the test's name, where its spaces become underscores.
  const char* name;
  std::vector<Part> parts;
  std::function<void(btContactSolverInfo&)> tune;
  // When set, the total of rows must be strictly lower than Bullet's; when not, it must merely not
  // exceed it.
  bool fewerRows;  // an island comes to rest exactly while another still moves
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Scene {
 public:
  // The world keeps pointers to the dispatcher, broadphase and configuration, so those are
  // declared before it and outlive it. The floor goes in first and is body 0 in both scenes; it is
  // 1 thick and centred at -0.5, which puts its top at y 0.
  Scene(btSequentialImpulseConstraintSolver& solver, const Case& c) : solver_(solver), world_(&dispatcher_, &broadphase_, &solver, &config_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    // Cases without a tune hold an empty function, and calling that would throw.
    if (c.tune) c.tune(world_.getSolverInfo());
    add(Part{Kind::Box, btVector3(40, 1, 40), 0.f, btVector3(0, -0.5f, 0)});
    // The stored address stays good while the list of bodies grows, since each body has its own
    // heap allocation. The floor is left out of this list, so steps do not drive it.
    for (const Part& p : c.parts) parts_.push_back({p, &add(p)});
  }
  ~Scene() {
    // The bodies are declared after the world and so are destroyed before it; taking them out
    // first keeps the world from reaching freed bodies in its own destructor.
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }

  // One step; returns the rows the solver ran.
  long step(int index) {
    for (auto& [part, body] : parts_) {
      if (part.kinematic) {
        btTransform t = body->getWorldTransform();
        // Moving 0.02 in a step of 0.02 s makes 1 unit a second along z, 3 units over the whole
        // case.
        t.setOrigin(t.getOrigin() + btVector3(0, 0, 0.02f));
        body->setWorldTransform(t);
      } else if (part.walks) {
        // The vertical speed is kept as the solver left it, so gravity and the floor still act on
        // a walking unit.
        body->setLinearVelocity(btVector3(part.velocity.x(), body->getLinearVelocity().y(), part.velocity.z()));
        // Setting a velocity does not wake a sleeping body in Bullet, so it is woken by hand.
        body->activate();
      }
    }
    // Step 0 runs uncounted in both scenes, so it adds 0 to either total. The swap must happen
    // once per solver: asked again later, the solver would hand back the counting function, which
    // would then call itself without end.
    if (index == 1) {
      // The row solvers are chosen on the first step.
      Rows::generic = solver_.getActiveConstraintRowSolverGeneric();
      Rows::lowerLimit = solver_.getActiveConstraintRowSolverLowerLimit();
      solver_.setConstraintRowSolverGeneric(&Rows::countGeneric);
      solver_.setConstraintRowSolverLowerLimit(&Rows::countLowerLimit);
    }
    Rows::count = 0;
    // Zero substeps makes Bullet take the given time as one step, with no clock remainder and no
    // interpolated poses that could blur the comparison.
    world_.stepSimulation(kDt, 0);
    return Rows::count;
  }

  const std::vector<std::unique_ptr<btRigidBody>>& bodies() const { return bodies_; }

 private:
  btRigidBody& add(const Part& p) {
    std::unique_ptr<btCollisionShape> shape;
    switch (p.kind) {
      // Bullet's box takes half extents, so a part of size 0.5 becomes a box of 0.25.
      case Kind::Box: shape = std::make_unique<btBoxShape>(p.size * 0.5f); break;
      case Kind::Sphere: shape = std::make_unique<btSphereShape>(p.size.x()); break;
      // Bullet's height is the distance between the cap centres: for a unit, 1.2 - 2 x 0.3 = 0.6.
      case Kind::Capsule: shape = std::make_unique<btCapsuleShape>(p.size.x(), p.size.y() - 2 * p.size.x()); break;
    }
    // Bullet wants zero mass for a kinematic body, whatever the part says; its inertia then stays
    // zero too.
    const float mass = p.kinematic ? 0.f : p.mass;
    btVector3 inertia(0, 0, 0);
    if (mass > 0.f) shape->calculateLocalInertia(mass, inertia);
    // Without a motion state the body takes its pose from the start transform below, and the
    // comparison reads the body's own transform.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform.setOrigin(p.at);
    info.m_friction = 0.8f;
    auto body = std::make_unique<btRigidBody>(info);
    if (p.kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // Asleep, a kinematic body would stop disturbing its neighbours while it is still being
      // moved.
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    if (p.upright) body->setAngularFactor(btVector3(0, 1, 0));
    body->setLinearVelocity(p.velocity);
    body->setAngularVelocity(p.spin);
    world_.addRigidBody(body.get());
    // The body holds a bare pointer to its shape, so the scene keeps the shape for as long as the
    // body.
    shapes_.push_back(std::move(shape));
    bodies_.push_back(std::move(body));
    return *bodies_.back();
  }

  btSequentialImpulseConstraintSolver& solver_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::pair<Part, btRigidBody*>> parts_;
};

// Stricter than ==: 0 and -0 count as different, and a NaN equals the same NaN. The fourth float
// is padding and is left out.
bool sameBits(const btVector3& a, const btVector3& b) { return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0; }

// Where the two bodies differ in any bit, or null.
const char* difference(const btRigidBody& a, const btRigidBody& b) {
  const btTransform& ta = a.getWorldTransform();
  const btTransform& tb = b.getWorldTransform();
  if (!sameBits(ta.getOrigin(), tb.getOrigin())) return "position";
  for (int r = 0; r < 3; ++r)
    if (!sameBits(ta.getBasis()[r], tb.getBasis()[r])) return "rotation";
  if (!sameBits(a.getLinearVelocity(), b.getLinearVelocity())) return "velocity";
  if (!sameBits(a.getAngularVelocity(), b.getAngularVelocity())) return "angular velocity";
  return nullptr;
}

// A cube of edge 0.5 from the part's defaults, so one placed at y 0.25 starts out touching the
// floor.
Part box(btVector3 at, float mass = 1.f) {
  Part p;
  p.at = at;
  p.mass = mass;
  return p;
}

Part die(btVector3 at, btVector3 velocity, btVector3 spin) {
  Part p = box(at);
  p.velocity = velocity;
  p.spin = spin;
  return p;
}

// Its feet are 0.6 below its centre, so at y 0.6 it stands on the floor.
Part unit(btVector3 at, btVector3 velocity) {
  Part p;
  p.kind = Kind::Capsule;
  p.size = btVector3(0.3f, 1.2f, 0);
  p.at = at;
  p.velocity = velocity;
  p.upright = true;
  p.walks = true;
  return p;
}

Part ball(btVector3 at) {
  Part p;
  p.kind = Kind::Sphere;
  p.size = btVector3(0.3f, 0, 0);
  p.at = at;
  return p;
}

class IslandSolverCase : public ::testing::TestWithParam<Case> {};

// The scenes advance in lockstep and are compared after each step, so a failure names the first
// step and body that part ways. The fatal assert stops there, since later differences would merely
// follow from the first.
TEST_P(IslandSolverCase, GivesBulletsBodiesBitForBitWithNoMoreRows) {
  btSequentialImpulseConstraintSolver bullets;
  IslandSolver ours;
  Scene reference(bullets, GetParam());
  Scene scene(ours, GetParam());
  long referenceRows = 0, rows = 0;
  for (int i = 0; i < kSteps; ++i) {
    referenceRows += reference.step(i);
    rows += scene.step(i);
    for (size_t b = 0; b < scene.bodies().size(); ++b) {
      const char* what = difference(*reference.bodies()[b], *scene.bodies()[b]);
      ASSERT_EQ(what, nullptr) << "body " << b << " differs in its " << what << " after step " << i;
    }
  }
  EXPECT_LE(rows, referenceRows);
  if (GetParam().fewerRows) {
    EXPECT_LT(rows, referenceRows) << "the islands at rest are passed over";
  }
}

// Stacked boxes are 0.5 apart in height, so they begin in contact. The last two cases change the
// solver's settings, so the match is also asked for without split impulses and with an early stop
// on small residuals.
INSTANTIATE_TEST_SUITE_P(
    Scenes, IslandSolverCase,
    ::testing::Values(
        Case{"resting boxes beside a tumbling die",
             {box({-4, 0.25f, 0}), box({4, 0.25f, 0}), box({0, 0.25f, 5}), die({0, 2, 0}, {1, 0, 2}, {3, 2, 1})},
             nullptr, false},
        Case{"a stack beside a resting ball",
             {box({3, 0.25f, 0}), box({3, 0.75f, 0}), box({3, 1.25f, 0}), box({3, 1.75f, 0}), ball({-3, 0.3f, 0})},
             nullptr, true},
        Case{"units walking into each other beside one standing",
             {unit({-1, 0.6f, 0}, {1, 0, 0}), unit({1, 0.6f, 0}, {-1, 0, 0}), unit({5, 0.6f, 3}, {0, 0, 0})},
             nullptr, true},
        Case{"a kinematic box pushing into two islands",
             {[] {
                // Built in a lambda called on the spot, because the box helper sets neither size
                // nor the kinematic flag.
                Part k = box({0, 0.5f, 0});
                k.size = btVector3(1, 1, 1);
                k.kinematic = true;
                return k;
              }(),
              box({0.75f, 0.25f, 0.6f}), box({-0.75f, 0.25f, 0.6f}), box({6, 0.25f, 0})},
             nullptr, false},
        Case{"heavy crates among light boxes",
             {box({-2, 0.25f, 0}, 20.f), box({-2, 0.75f, 0}), box({2, 0.25f, 0}), die({2, 1.5f, 0}, {0, 0, 0}, {2, 0, 1})},
             nullptr, false},
        Case{"without split impulses", {box({-4, 0.25f, 0}), box({4, 0.25f, 0}), die({0, 2, 0}, {1, 0, 2}, {3, 2, 1})},
             [](btContactSolverInfo& info) { info.m_splitImpulse = false; }, false},
        Case{"with a residual threshold", {box({-4, 0.25f, 0}), box({3, 0.25f, 0}), box({3, 0.75f, 0}), die({0, 2, 0}, {1, 0, 2}, {3, 2, 1})},
             [](btContactSolverInfo& info) { info.m_leastSquaresResidualThreshold = 1e-6f; }, false}),
    caseName<Case>);

}  // namespace
}  // namespace eng::phys
