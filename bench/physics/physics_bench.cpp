// One fixed physics step of a battle: 10 dice and N minion capsules crowding on the arena floor.
// BM_WorldStep times the Bullet world alone (step and contact pairs); BM_ServiceStep times the
// service's whole fixed-step share (fields and poses pushed, step, poses pulled, contacts delivered).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

using namespace eng;

namespace {

// 50 steps a second, so the 100 warm-up steps below cover two simulated seconds.
constexpr float kDt = 0.02f;
constexpr int kDice = 10;

// Minion i of n, on a grid over the arena.
glm::vec3 minionStart(int i) { return {-5.f + 0.8f * static_cast<float>(i % 13), 0.f, -9.f + 0.9f * static_cast<float>(i / 13)}; }
// A rising row: die 0 starts at x = -3, y = 2 and die 9 at x = 3.3, y = 4.7. The 0.7 spacing is
// wider than the 0.5 edge, so no two dice overlap at the start.
glm::vec3 dieStart(int i) { return {-3.f + 0.7f * static_cast<float>(i), 2.f + 0.3f * static_cast<float>(i), 0.f}; }
// Walks towards the middle line, as minions do towards their targets.
glm::vec3 walk(const glm::vec3& p) {
  // The z pull is weakened to 0.3, so walkers head mainly for x = 0. From (4, 0, 10) d is (-4, 0,
  // -3) with length 5, and the result is (-1.2, 0, -0.9), a speed of 1.5.
  glm::vec3 d(-p.x, 0.f, -p.z * 0.3f);
  const float len = glm::length(d);
  // A walker already at the centre gets zero velocity, as dividing by a length near zero would
  // give NaN or a jittering direction.
  return len > 1e-3f ? d / len * 1.5f : glm::vec3(0.f);
}

void BM_WorldStep(benchmark::State& state) {
  const int minions = static_cast<int>(state.range(0));
  // Declared before the ground, bodies and colliders that are built on it, so it is destroyed
  // after them.
  phys::World world;
  phys::Collider ground(world, 1);
  phys::ShapeDesc g;
  g.size = {12, 2, 22};
  ground.setShape(g);
  // Attached to no body, so the ground stays put. A height of 2 centred at y = -1 puts its top at
  // y = 0.
  ground.attach(nullptr, {{0, -1, 0}});
  std::vector<std::unique_ptr<phys::Body>> bodies;
  std::vector<std::unique_ptr<phys::Collider>> colliders;
  int64_t key = 10;
  phys::ShapeDesc die;
  die.size = {0.5f, 0.5f, 0.5f};
  for (int i = 0; i < kDice; ++i) {
    bodies.push_back(std::make_unique<phys::Body>(world, phys::BodySettings{}, phys::Pose{dieStart(i)}));
    colliders.push_back(std::make_unique<phys::Collider>(world, key++));
    colliders.back()->setShape(die);
    colliders.back()->attach(bodies.back().get(), {});
    bodies.back()->setAngularVelocity({3, 2, 1});
  }
  phys::ShapeDesc capsule;
  capsule.type = phys::ShapeType::Capsule;
  capsule.radius = 0.3f;
  capsule.height = 1.2f;
  phys::BodySettings minion;
  // Rotation is locked about x and z, which keeps the capsules upright, and left free about y.
  minion.freezeRotation = {true, false, true};
  std::vector<phys::Body*> walkers;
  for (int i = 0; i < minions; ++i) {
    bodies.push_back(std::make_unique<phys::Body>(world, minion, phys::Pose{minionStart(i)}));
    colliders.push_back(std::make_unique<phys::Collider>(world, key++));
    colliders.back()->setShape(capsule);
    // Lifts the capsule by 0.6, half its height of 1.2, while the body's own position stays at the
    // y = 0 given by minionStart().
    colliders.back()->attach(bodies.back().get(), {{0, 0.6f, 0}});
    // Points at the body and not at the vector's slot, so it stays valid when the vector grows and
    // moves its unique_ptrs.
    walkers.push_back(bodies.back().get());
  }
  auto step = [&] {
    for (phys::Body* b : walkers) {
      const glm::vec3 v = walk(b->pose().position);
      // Only the horizontal part is steered. The vertical velocity is handed back as it was, so
      // that falling and contact response are not cancelled each step.
      b->setVelocity({v.x, b->velocity().y, v.z});
    }
    world.step(kDt);
  };
  for (int i = 0; i < 100; ++i) step();  // dice land, minions crowd
  size_t events = 0;
  for (auto _ : state) {
    step();
    events += world.events().size();
  }
  state.counters["bodies"] = kDice + minions;
  // kAvgIterations divides the sum by the iteration count: 3000 events over 100 iterations show as
  // 30.
  state.counters["events/step"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WorldStep)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ServiceStep(benchmark::State& state) {
  const int minions = static_cast<int>(state.range(0));
  log::setEcho(false);
  Engine engine;
  PhysicsService& physics = PhysicsService::install(engine);
  Object& ground = Object::create("Ground");
  ground.transform().setPosition({0, -1, 0});
  ground.addComponent<BoxCollider>().size = {12, 2, 22};
  for (int i = 0; i < kDice; ++i) {
    Object& d = Object::create("Die");
    d.transform().setPosition(dieStart(i));
    d.addComponent<Rigidbody>().setAngularVelocity({3, 2, 1});
    // The collider sits on a child of the object that has the Rigidbody, unlike the minions below,
    // which carry both on one object.
    Object& model = Object::create("Model", &d);
    model.addComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
  }
  std::vector<Rigidbody*> walkers;
  for (int i = 0; i < minions; ++i) {
    Object& m = Object::create("Minion");
    m.transform().setPosition(minionStart(i));
    Rigidbody& rb = m.addComponent<Rigidbody>();
    rb.freezeRotation = {true, false, true};
    CapsuleCollider& c = m.addComponent<CapsuleCollider>();
    c.radius = 0.3f;
    c.height = 1.2f;
    c.center = {0, 0.6f, 0};
    walkers.push_back(&rb);
  }
  auto step = [&] {
    for (Rigidbody* rb : walkers) {
      const glm::vec3 v = walk(rb->transform().position());
      rb->setVelocity({v.x, rb->velocity().y, v.z});
    }
    // Both calls belong to one fixed step and run in this order. Steering the walkers above is
    // timed as well.
    physics.onFixedStepBegin();
    physics.onPhysicsStep(kDt);
  };
  for (int i = 0; i < 100; ++i) step();
  for (auto _ : state) step();
  state.counters["bodies"] = kDice + minions;
}
BENCHMARK(BM_ServiceStep)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
