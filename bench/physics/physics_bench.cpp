// One fixed physics step of a battle: 10 dice and N minion capsules crowding on the arena floor.
// BM_RawStep builds the scene with plain Bullet calls (the bodies' velocities set, the step, the
// poses read back, the touching contact points walked): the floor the layers are measured against.
// BM_WorldStep times our Bullet world (step and contact pairs); BM_ServiceStep the service's whole
// fixed-step share (fields and poses pushed, step, poses pulled, contacts delivered).
// BM_ServiceOverRaw steps the raw scene, the world's and the service's in turn and reports the
// medians of their CPU times' ratios.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

using namespace eng;

namespace {

constexpr float kDt = 0.02f;
constexpr int kDice = 10;
constexpr int kWarmSteps = 100;  // dice land, minions crowd
constexpr float kDieSize = 0.5f;
constexpr float kCapsuleRadius = 0.3f;
constexpr float kCapsuleHeight = 1.2f;
const glm::vec2 kFloor{12.f, 22.f};

// Minion i of n, on a grid over the arena.
glm::vec3 minionStart(int i) { return {-5.f + 0.8f * static_cast<float>(i % 13), 0.f, -9.f + 0.9f * static_cast<float>(i / 13)}; }
glm::vec3 dieStart(int i) { return {-3.f + 0.7f * static_cast<float>(i), 2.f + 0.3f * static_cast<float>(i), 0.f}; }
const glm::vec3 kDieSpin{3, 2, 1};
// Walks towards the middle line, as minions do towards their targets.
glm::vec3 walk(const glm::vec3& p) {
  glm::vec3 d(-p.x, 0.f, -p.z * 0.3f);
  const float len = glm::length(d);
  return len > 1e-3f ? d / len * 1.5f : glm::vec3(0.f);
}

double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// --- plain Bullet --------------------------------------------------------------------------------

class RawScene {
 public:
  explicit RawScene(int minions) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    // As our world steps: boxes of objects at rest left alone.
    world_.setForceUpdateAllAabbs(false);
    ground_ = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
    groundObject_.setCollisionShape(ground_.get());
    groundObject_.setFriction(std::sqrt(0.6f));
    world_.addCollisionObject(&groundObject_, btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    die_ = std::make_unique<btBoxShape>(btVector3(kDieSize, kDieSize, kDieSize) * 0.5f);
    capsule_ = std::make_unique<btCapsuleShape>(kCapsuleRadius, kCapsuleHeight - 2.f * kCapsuleRadius);
    for (int i = 0; i < kDice; ++i) {
      const glm::vec3 p = dieStart(i);
      btRigidBody& b = add(*die_, btVector3(p.x, p.y, p.z));
      b.setDamping(0.f, 0.05f);
      b.setAngularVelocity(btVector3(kDieSpin.x, kDieSpin.y, kDieSpin.z));
    }
    for (int i = 0; i < minions; ++i) {
      const glm::vec3 p = minionStart(i);
      btRigidBody& b = add(*capsule_, btVector3(p.x, p.y + 0.5f * kCapsuleHeight, p.z));
      b.setDamping(0.f, 0.05f);  // the defaults of our bodies
      b.setAngularFactor(btVector3(0, 1, 0));
      walkers_.push_back(&b);
    }
  }
  ~RawScene() {
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
    world_.removeCollisionObject(&groundObject_);
  }

  // Returns the touching contact points of the step.
  [[gnu::noinline]] int step() {
    for (btRigidBody* b : walkers_) {
      const btVector3& o = b->getWorldTransform().getOrigin();
      const glm::vec3 v = walk({o.x(), o.y(), o.z()});
      b->setLinearVelocity(btVector3(v.x, b->getLinearVelocity().y(), v.z));
      b->activate();
    }
    world_.stepSimulation(kDt, 0);
    for (auto& b : bodies_) benchmark::DoNotOptimize(b->getWorldTransform());
    int touching = 0;
    const int n = dispatcher_.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
      for (int j = 0; j < m->getNumContacts(); ++j)
        if (m->getContactPoint(j).getDistance() <= 0.005f) ++touching;
    }
    return touching;
  }

 private:
  btRigidBody& add(btCollisionShape& shape, const btVector3& at) {
    btVector3 inertia;
    shape.calculateLocalInertia(1.f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    info.m_friction = std::sqrt(0.6f);
    bodies_.push_back(std::make_unique<btRigidBody>(info));
    // Cubes and capsules turning about one axis: no gyroscopic term, as our bodies.
    bodies_.back()->setFlags(bodies_.back()->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    world_.addRigidBody(bodies_.back().get());
    return *bodies_.back();
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  std::unique_ptr<btCollisionShape> ground_, die_, capsule_;
  btCollisionObject groundObject_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<btRigidBody*> walkers_;
};

// --- our world -----------------------------------------------------------------------------------

class WorldScene {
 public:
  explicit WorldScene(int minions) : ground_(world_, 1) {
    phys::ShapeDesc g;
    g.type = phys::ShapeType::Plane;
    g.size = {kFloor.x, 0.f, kFloor.y};
    ground_.setShape(g);
    ground_.attach(nullptr, {});
    int64_t key = 10;
    phys::ShapeDesc die;
    die.size = glm::vec3(kDieSize);
    for (int i = 0; i < kDice; ++i) {
      bodies_.push_back(std::make_unique<phys::Body>(world_, phys::BodySettings{}, phys::Pose{dieStart(i)}));
      colliders_.push_back(std::make_unique<phys::Collider>(world_, key++));
      colliders_.back()->setShape(die);
      colliders_.back()->attach(bodies_.back().get(), {});
      bodies_.back()->setAngularVelocity(kDieSpin);
    }
    phys::ShapeDesc capsule;
    capsule.type = phys::ShapeType::Capsule;
    capsule.radius = kCapsuleRadius;
    capsule.height = kCapsuleHeight;
    phys::BodySettings minion;
    minion.freezeRotation = {true, false, true};
    for (int i = 0; i < minions; ++i) {
      bodies_.push_back(std::make_unique<phys::Body>(world_, minion, phys::Pose{minionStart(i)}));
      colliders_.push_back(std::make_unique<phys::Collider>(world_, key++));
      colliders_.back()->setShape(capsule);
      colliders_.back()->attach(bodies_.back().get(), {{0, 0.5f * kCapsuleHeight, 0}});
      walkers_.push_back(bodies_.back().get());
    }
  }

  [[gnu::noinline]] size_t step() {
    for (phys::Body* b : walkers_) {
      const glm::vec3 v = walk(b->pose().position);
      b->setVelocity({v.x, b->velocity().y, v.z});
    }
    world_.step(kDt);
    return world_.events().size();
  }

 private:
  phys::World world_;
  phys::Collider ground_;
  std::vector<std::unique_ptr<phys::Body>> bodies_;
  std::vector<std::unique_ptr<phys::Collider>> colliders_;
  std::vector<phys::Body*> walkers_;
};

// --- the service, through objects and components --------------------------------------------------

class ServiceScene {
 public:
  explicit ServiceScene(int minions) : physics_(PhysicsService::install(engine_)) {
    Object& ground = Object::create("Ground");
    ground.addComponent<PlaneCollider>().size = kFloor;
    for (int i = 0; i < kDice; ++i) {
      Object& d = Object::create("Die");
      d.transform().setPosition(dieStart(i));
      d.addComponent<Rigidbody>().setAngularVelocity(kDieSpin);
      Object& model = Object::create("Model", &d);
      model.addComponent<BoxCollider>().size = glm::vec3(kDieSize);
    }
    for (int i = 0; i < minions; ++i) {
      Object& m = Object::create("Minion");
      m.transform().setPosition(minionStart(i));
      Rigidbody& rb = m.addComponent<Rigidbody>();
      rb.freezeRotation = {true, false, true};
      CapsuleCollider& c = m.addComponent<CapsuleCollider>();
      c.radius = kCapsuleRadius;
      c.height = kCapsuleHeight;
      c.center = {0, 0.5f * kCapsuleHeight, 0};
      walkers_.push_back(&rb);
    }
  }

  [[gnu::noinline]] void step() {
    for (Rigidbody* rb : walkers_) {
      const glm::vec3 v = walk(rb->transform().position());
      rb->setVelocity({v.x, rb->velocity().y, v.z});
    }
    physics_.onFixedStepBegin();
    physics_.onPhysicsStep(kDt);
  }

 private:
  Engine engine_;
  PhysicsService& physics_;
  std::vector<Rigidbody*> walkers_;
};

void BM_RawStep(benchmark::State& state) {
  const int minions = static_cast<int>(state.range(0));
  RawScene scene(minions);
  for (int i = 0; i < kWarmSteps; ++i) scene.step();
  int64_t points = 0;
  for (auto _ : state) points += scene.step();
  state.counters["bodies"] = kDice + minions;
  state.counters["points/step"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RawStep)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_WorldStep(benchmark::State& state) {
  const int minions = static_cast<int>(state.range(0));
  WorldScene scene(minions);
  for (int i = 0; i < kWarmSteps; ++i) scene.step();
  size_t events = 0;
  for (auto _ : state) events += scene.step();
  state.counters["bodies"] = kDice + minions;
  state.counters["events/step"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WorldStep)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ServiceStep(benchmark::State& state) {
  const int minions = static_cast<int>(state.range(0));
  log::setEcho(false);
  ServiceScene scene(minions);
  for (int i = 0; i < kWarmSteps; ++i) scene.step();
  for (auto _ : state) scene.step();
  state.counters["bodies"] = kDice + minions;
}
BENCHMARK(BM_ServiceStep)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The three in turn, a block of steps each, timed on this thread's CPU clock, so drift of the
// machine's speed falls on all alike. An iteration is one block of each, the order rotating so that
// none always follows the same one; the ratios are the medians of the iterations' ratios, so that a
// burst of load on one block does not decide them.
void BM_ServiceOverRaw(benchmark::State& state) {
  constexpr int kBlock = 25;
  const int minions = static_cast<int>(state.range(0));
  log::setEcho(false);
  RawScene raw(minions);
  WorldScene world(minions);
  ServiceScene service(minions);
  for (int i = 0; i < kWarmSteps; ++i) {
    raw.step();
    world.step();
    service.step();
  }
  auto block = [&](int which) {
    const double t0 = threadSeconds();
    for (int i = 0; i < kBlock; ++i) {
      if (which == 0) raw.step();
      else if (which == 1) world.step();
      else service.step();
    }
    return threadSeconds() - t0;
  };
  std::vector<double> worldRatios, serviceRatios;
  double rawSeconds = 0, serviceSeconds = 0;
  int turn = 0;
  for (auto _ : state) {
    double seconds[3];
    for (int k = 0; k < 3; ++k) {
      const int which = (turn + k) % 3;
      seconds[which] = block(which);
    }
    turn = (turn + 1) % 3;
    rawSeconds += seconds[0];
    serviceSeconds += seconds[2];
    if (seconds[0] > 0) {
      worldRatios.push_back(seconds[1] / seconds[0]);
      serviceRatios.push_back(seconds[2] / seconds[0]);
    }
  }
  auto median = [](std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double steps = static_cast<double>(state.iterations()) * kBlock;
  state.counters["raw_ms"] = rawSeconds / steps * 1e3;
  state.counters["service_ms"] = serviceSeconds / steps * 1e3;
  state.counters["world/raw"] = median(worldRatios);
  state.counters["service/raw"] = median(serviceRatios);
}
BENCHMARK(BM_ServiceOverRaw)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace
