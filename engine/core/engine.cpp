/*
 * Runs the single engine allowed at a time: its setup and teardown, the globals through which
 * other code reaches the running world, and the frame. Each tick sets the clock values first, then
 * walks a fixed sequence of phases, calling services by hook and components through the world's
 * passes. Destruction and then the scene switch come after the late work.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace eng {

namespace {
Engine* g_engine = nullptr;

constexpr double kMaxDelta = 0.25;
constexpr int kMaxFixedSteps = 20;

double monotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

namespace detail {
const Clocks* g_clocks = nullptr;

World::World(Engine* e, EngineOptions o) : engine(e), options(o) {}
World::~World() = default;

World& world() {
  if (!g_engine) throw std::logic_error("no engine is running");
  return g_engine->world();
}

World* worldOrNull() { return g_engine ? &g_engine->world() : nullptr; }

}  // namespace detail

Engine::Engine(EngineOptions options) : options_(options) {
  if (g_engine) throw std::logic_error("only one engine may run at a time");
  // The globals are set only after this succeeds, so a throw here leaves no engine registered.
  world_ = std::make_unique<detail::World>(this, options_);
  g_engine = this;
  detail::g_clocks = world_.get();
}

Engine::~Engine() {
  detail::World& w = *world_;
  // Objects go first, while services and globals still stand, because a component's onDisable or
  // onDestroy may call into its service.
  w.destroyEverything();
  for (auto* s : std::vector<detail::RoutineState*>(w.routineOrder)) w.finish(*s);
  w.compactRoutines();
  w.timers.clear();
  w.forServices("onShutdown", [](EngineService& s) { s.onShutdown(); });
  while (!services_.empty()) {
    // Services are freed newest first. Emptying the cache before each one keeps a lookup made in
    // its destructor from returning a service freed earlier.
    serviceCache_.clear();
    services_.pop_back();
  }
  serviceCache_.clear();
  g_engine = nullptr;
  detail::g_clocks = nullptr;
  world_.reset();
}

Engine* Engine::current() { return g_engine; }

Engine& Engine::get() {
  if (!g_engine) throw std::logic_error("no engine is running");
  return *g_engine;
}

void Engine::addServiceImpl(std::unique_ptr<EngineService> s) {
  services_.push_back(std::move(s));
  serviceCache_.clear();
}

FramePhase Engine::phase() const { return world_->phase; }

void Engine::tick() {
  if (options_.headless || options_.fixedFrames) {
    tick(options_.headlessFrameTime);
    return;
  }
  const double now = monotonicSeconds();
  // A negative lastMeasured_ means there is no earlier reading to subtract, so the nominal frame
  // time is used.
  const double delta = lastMeasured_ < 0 ? options_.headlessFrameTime : now - lastMeasured_;
  lastMeasured_ = now;
  tick(delta);
}

void Engine::tick(double realDelta) {
  detail::World& w = *world_;
  const double frameStart = monotonicSeconds();

  // 0. Clock.
  w.phase = FramePhase::Clock;
  ++w.frame;
  // Non-finite and negative deltas become 0, and a long stall counts as 0.25 s. Scaling comes
  // afterwards, so a time scale above 1 can still exceed that limit.
  const double rd = std::clamp(std::isfinite(realDelta) ? realDelta : 0.0, 0.0, kMaxDelta);
  const double sd = rd * w.timeScale;
  w.realDelta = static_cast<float>(rd);
  w.scaledDelta = static_cast<float>(sd);
  w.realTime += rd;
  w.scaledTime += sd;
  w.forServices("onFrameBegin", [](EngineService& s) { s.onFrameBegin(); });

  // 1. Input.
  w.phase = FramePhase::Input;
  w.forServices("onInput", [](EngineService& s) { s.onInput(); });

  // 2. Fixed steps.
  w.phase = FramePhase::Fixed;
  const double fd = w.fixedDelta;
  w.accumulator += sd;
  int steps = 0;
  // Leftover time carries over: with a fixed delta of 0.02, 0.05 s runs two steps and keeps 0.01.
  // The 1e-9 admits a step when rounding leaves the sum a hair short.
  while (w.accumulator + 1e-9 >= fd && steps < kMaxFixedSteps) {
    w.inFixed = true;
    // Repeated in each step, so a component added during the previous one starts before its first
    // fixed update.
    w.startPass();
    w.forServices("onFixedStepBegin", [](EngineService& s) { s.onFixedStepBegin(); });
    w.updatePass(detail::World::Pass::Fixed);
    w.forServices("onPhysicsStep", [&](EngineService& s) { s.onPhysicsStep(static_cast<float>(fd)); });
    ++w.physicsSteps;
    w.forServices("onFixedStepEnd", [](EngineService& s) { s.onFixedStepEnd(); });
    w.runFixedRoutines();
    w.inFixed = false;
    w.accumulator -= fd;
    ++steps;
  }
  if (w.accumulator + 1e-9 >= fd) {
    // At time scale 4, a 0.25 s frame holds 50 steps of 0.02: 20 run and 30 are dropped. A
    // remaining part of a step is kept.
    const int dropped = static_cast<int>((w.accumulator + 1e-9) / fd);
    log::warning("Frame needed more than " + std::to_string(kMaxFixedSteps) + " fixed steps; dropped " +
                 std::to_string(dropped));
    w.accumulator -= dropped * fd;
  }
  // The 1e-9 tolerance can leave a tiny negative remainder.
  if (w.accumulator < 0) w.accumulator = 0;

  // 3. Per-frame.
  w.phase = FramePhase::Update;
  w.forServices("onNavigation", [&](EngineService& s) { s.onNavigation(w.scaledDelta); });
  w.startPass();
  w.updatePass(detail::World::Pass::Frame);

  // 4. Tweens.
  w.phase = FramePhase::Tweens;
  w.forServices("onTweens", [](EngineService& s) { s.onTweens(); });

  // 5. Timers, then routines.
  w.phase = FramePhase::Routines;
  w.forServices("onRoutinesBegin", [](EngineService& s) { s.onRoutinesBegin(); });
  w.runTimers();
  w.runRoutines();

  // 6. Late.
  w.phase = FramePhase::Late;
  // Components added since the frame pass get onStart here, ahead of their first late update.
  w.startPass();
  w.forServices("onLateUpdateBegin", [](EngineService& s) { s.onLateUpdateBegin(); });
  w.updatePass(detail::World::Pass::Late);
  w.forServices("onLateEngine", [](EngineService& s) { s.onLateEngine(); });

  // 7. Destruction.
  w.phase = FramePhase::Destruction;
  w.flush();

  // 8. Scene switch.
  w.phase = FramePhase::SceneSwitch;
  w.processSceneRequest();

  // 9. Render.
  w.phase = FramePhase::Render;
  w.forServices("onRender", [](EngineService& s) { s.onRender(); });
  if (!options_.headless && targetFrameRate_ > 0) {
    // Counted from the frame's start, so only unused time is slept: at 60 frames per second, 10 ms
    // of work leaves about 6.7 ms.
    const double target = frameStart + 1.0 / targetFrameRate_;
    const double wait = target - monotonicSeconds();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  w.phase = FramePhase::Idle;
}

// --- Time ----------------------------------------------------------------------------------------

void Time::setTimeScale(float scale) {
  auto& w = detail::world();
  // The negated test catches NaN as well as negative values.
  if (!(scale >= 0.f)) {
    log::warning("Time scale " + std::to_string(scale) + " is negative; using 0");
    scale = 0.f;
  }
  w.timeScale = scale;
}

}  // namespace eng
