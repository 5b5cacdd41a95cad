// Frame cost of the core: waiting and resuming routines, and objects with an update step.

#include <benchmark/benchmark.h>

#include "engine/core/core.h"

using namespace eng;

namespace {

// Each routine puts a different load on the scheduler: a wait that outlasts the run, a resume on
// every frame, and a timed wait that is set again each time it ends.
struct Waits : Component {
  // A billion seconds is over thirty years, so the routine stays parked and only the cost of
  // holding it shows.
  Routine sleepLong() { co_await wait::seconds(1e9); }
  Routine everyFrame() {
    for (;;) co_await wait::nextFrame;
  }
  Routine everyTenth() {
    for (;;) co_await wait::seconds(0.1);
  }
};

struct Mover : Component {
  float speed = 1.f;
  void onUpdate() override {
    Transform& t = transform();
    t.setLocalPosition(t.localPosition() + glm::vec3(0, 0, speed * Time::delta()));
  }
};

// Shared body of the three routine benchmarks; start picks which routine of Waits is launched, so
// the setup and the timed loop stay the same for all.
template <class F>
void runRoutines(benchmark::State& state, F start) {
  log::setEcho(false);
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  std::vector<Waits*> owners;
  for (int i = 0; i < 100; ++i) owners.push_back(&Object::create("Owner").addComponent<Waits>());
  // Round robin over the owners: with 10,000 routines each of the 100 owners gets 100, and routine
  // 100 goes back to owner 0.
  for (int i = 0; i < count; ++i) start(*owners[static_cast<size_t>(i) % owners.size()]);
  // One untimed tick keeps first-frame work out of the measurement.
  engine.tick();
  for (auto _ : state) engine.tick();
  state.counters["routines"] = count;
}

void BM_RoutinesWaiting(benchmark::State& state) {
  runRoutines(state, [](Waits& w) { w.startRoutine(w.sleepLong()); });
}
void BM_RoutinesResumingEveryFrame(benchmark::State& state) {
  runRoutines(state, [](Waits& w) { w.startRoutine(w.everyFrame()); });
}
// All routines start together with the same delay, so they tend to fall due in the same frames;
// the reported time averages those with the frames spent waiting.
void BM_RoutinesTimedWaits(benchmark::State& state) {
  runRoutines(state, [](Waits& w) { w.startRoutine(w.everyTenth()); });
}

void BM_ObjectsUpdating(benchmark::State& state) {
  log::setEcho(false);
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    Object& o = Object::create("Unit");
    o.addComponent<Mover>();
    // The child has no Mover, so an argument of 2000 makes 4000 objects but 2000 updates; the
    // counter gives the parents alone.
    Object::create("Child", &o);  // a small hierarchy, as units have
  }
  engine.tick();
  for (auto _ : state) engine.tick();
  state.counters["objects"] = count;
}

void BM_InstantiateAndDestroy(benchmark::State& state) {
  log::setEcho(false);
  Engine engine;
  Object& tpl = Templates::create("Projectile");
  tpl.addComponent<Mover>();
  Object::create("Trail", &tpl).addComponent<Mover>();
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) destroy(instantiate(tpl));
    // Timed along with the 100 create and destroy pairs, so cleanup done during the tick counts
    // too.
    engine.tick();
  }
  state.counters["per frame"] = 100;
}

// Components of their own kinds, so each lookup below walks a unit-like object of six.
struct Body : Component {};
struct Agent : Component {};
struct Health : Component {};
struct Brain : Component {};
struct Animator : Component {};
struct Bar : Component {};
// Never added to an object, so looking it up has to fail.
struct Missing : Component {};

// A lookup that finds the last of six components, one that finds none, and a walk up a chain of
// eight parents for a component on the root, per unit; 1,000 units.
void BM_ComponentLookups(benchmark::State& state) {
  log::setEcho(false);
  Engine engine;
  std::vector<Object*> units;
  Object& root = Object::create("Root");
  root.addComponent<Brain>();
  for (int i = 0; i < 1000; ++i) {
    Object* o = &Object::create("Unit", &root);
    // Leaves o at the deepest child: six children, the unit and the root lie above it, which makes
    // eight parents.
    for (int d = 0; d < 7; ++d) o = &Object::create("Child", o);
    o->addComponent<Body>();
    o->addComponent<Agent>();
    o->addComponent<Health>();
    o->addComponent<Mover>();
    o->addComponent<Animator>();
    // Must stay the last one added, since the first lookup is meant to find the sixth component.
    o->addComponent<Bar>();
    units.push_back(o);
  }
  for (auto _ : state)
    for (Object* o : units) {
      // DoNotOptimize keeps the compiler from dropping lookups whose results go unused.
      benchmark::DoNotOptimize(o->getComponent<Bar>().get());
      benchmark::DoNotOptimize(o->getComponent<Missing>().get());
      benchmark::DoNotOptimize(o->getComponentInParent<Brain>().get());
    }
  state.counters["units"] = 1000;
}

}  // namespace

BENCHMARK(BM_ComponentLookups)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutinesWaiting)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutinesResumingEveryFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutinesTimedWaits)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectsUpdating)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstantiateAndDestroy)->Unit(benchmark::kMicrosecond);
