// A crowd update on a battle-sized arena (12 x 22 with towers and side walls): N agents walking
// to spots drawn at random, given a new one whenever they reach the end of their path.
// BM_CrowdUpdate times nav::Crowd alone; BM_NavigationStep times the service's frame share
// (parameters pushed, crowd update, poses written to the transforms).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/core.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.f / 60.f;

// Linear congruential generator with a fixed seed, so each run and both benchmarks draw the same
// sequence of numbers. Unsigned overflow wraps, which gives the modulus of 2^32 for free.
struct Lcg {
  uint32_t s = 12345;
  float next() {
    s = s * 1664525u + 1013904223u;
    // Drops the low 8 bits, the least random ones in a generator of this kind. The 24 that remain
    // fit a float exactly, so the result is in [0, 1) and never rounds up to 1.
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  }
  // x lies in [-5.5, 5.5) and z in [-10.5, 10.5), half a unit inside the edges of the 12 x 22
  // floor. Nothing here keeps a spot out of a tower or wall.
  glm::vec3 spot() { return {-5.5f + 11.f * next(), 0.f, -10.5f + 21.f * next()}; }
};

nav::BuildInput battleArena() {
  nav::BuildInput in;
  // Centred half a unit down with a height of 1, so the walkable top is at y = 0, where spot()
  // puts the agents.
  in.addBox(glm::mat4(1.f), {0, -0.5f, 0}, {12, 1, 22}, true);
  in.addBox(glm::mat4(1.f), {0, 1.5f, -9}, {2.5f, 3, 2.5f}, false);  // the two towers
  in.addBox(glm::mat4(1.f), {0, 1.5f, 9}, {2.5f, 3, 2.5f}, false);
  in.addBox(glm::mat4(1.f), {-3.5f, 0.5f, 0}, {2, 1, 0.5f}, false);  // a few walls
  in.addBox(glm::mat4(1.f), {3.5f, 0.5f, 0}, {2, 1, 0.5f}, false);
  return in;
}

nav::AgentParams minion() {
  nav::AgentParams p;
  p.radius = 0.3f;
  p.maxSpeed = 2.f;
  p.priority = 0.9f;
  return p;
}

void BM_CrowdUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  nav::NavMesh mesh;
  if (!mesh.build(battleArena()).ok) {
    state.SkipWithError("navmesh build failed");
    return;
  }
  nav::Crowd crowd(mesh);
  Lcg rng;
  std::vector<int> ids;
  for (int i = 0; i < n; ++i) {
    // A negative id means the agent was not added. Only accepted ones are kept, so the agents
    // counter can be lower than n.
    const int id = crowd.add(rng.spot(), minion());
    if (id >= 0) {
      crowd.setDestination(id, rng.spot());
      ids.push_back(id);
    }
  }
  auto frame = [&] {
    crowd.update(kFrame);
    for (int id : ids)
      if (crowd.reachedCrowdedEnd(id)) crowd.setDestination(id, rng.spot());
  };
  // 120 frames are two simulated seconds, run untimed so that measuring starts with a crowd
  // already under way.
  for (int i = 0; i < 120; ++i) frame();
  for (auto _ : state) frame();
  state.counters["agents"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_CrowdUpdate)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_NavigationStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  log::setEcho(false);
  Engine engine;
  NavigationService& nav = NavigationService::install(engine);
  Object& root = Object::create("Arena");
  Object& floor = Object::create("Floor", &root);
  floor.transform().setPosition({0, -0.5f, 0});
  floor.addComponent<BoxCollider>().size = {12, 1, 22};
  floor.addComponent<NavSource>();
  for (float z : {-9.f, 9.f}) {
    Object& tower = Object::create("Tower", &root);
    tower.transform().setPosition({0, 1.5f, z});
    tower.addComponent<BoxCollider>().size = {2.5f, 3, 2.5f};
    tower.addComponent<NavSource>().walkable = false;
  }
  root.addComponent<NavSurface>();
  Lcg rng;
  std::vector<NavAgent*> agents;
  for (int i = 0; i < n; ++i) {
    Object& o = Object::create("Minion");
    o.transform().setPosition(rng.spot());
    NavAgent& a = o.addComponent<NavAgent>();
    a.radius = 0.3f;
    a.maxSpeed = 2.f;
    a.avoidancePriority = 0.9f;
    a.setDestination(rng.spot());
    agents.push_back(&a);
  }
  auto frame = [&] {
    // Calls the service directly instead of ticking the engine, which keeps the other services out
    // of the measurement. Drawing new destinations below is part of the timed frame.
    nav.onNavigation(kFrame);
    for (NavAgent* a : agents)
      if (a->reachedCrowdedEnd()) a->setDestination(rng.spot());
  };
  for (int i = 0; i < 120; ++i) frame();
  for (auto _ : state) frame();
  state.counters["agents"] = static_cast<double>(agents.size());
}
BENCHMARK(BM_NavigationStep)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
