#pragma once
// The engine and its frame. Engine::tick() runs one frame:
//
//   0 clock        real delta measured (fixed 1/60 s headless, or injected), capped at 0.25 s;
//                  scaled delta = real delta x time scale
//   1 input        services' onInput (input state, then UI event delivery)
//   2 fixed steps  acc += scaled delta; while acc >= 0.02 s (at most 20 a frame): start pass,
//                  onFixedStepBegin (push moved transforms), fixed updates, onPhysicsStep (step, pull
//                  poses, contacts), onFixedStepEnd, resume nextFixedStep waits; excess dropped with a warning
//   3 per-frame    onNavigation, start pass, updates
//   4 tweens       onTweens
//   5 routines     onRoutinesBegin, due timers, then routines whose wait is met, in start order
//   6 late         start pass, onLateUpdateBegin, late updates, onLateEngine (particles, audio voices)
//   7 destruction  the flush: per destroyed subtree, parent first: onDisable and onDestroy,
//                  onComponentDestroyed / onObjectDestroyed (bodies, agents, tweens), then slots freed
//   8 scene switch a requested load, or a background load that is ready: old scene destroyed and
//                  flushed, onSceneUnloaded, builder run with wakes held, wakes by wakeOrder,
//                  onSceneLoaded, load marked done
//   9 render       onRender, then (windowed) sleep to the target frame rate
//
// Between components the order is creation order. Services run in registration order.

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/type_id.h"

namespace eng {

class Object;
class Component;

// How a module hooks into the frame. Every hook is called guarded.
class EngineService {
 public:
  virtual ~EngineService() = default;

  virtual void onFrameBegin() {}                  // phase 0, after the clock
  virtual void onInput() {}                       // phase 1
  virtual void onFixedStepBegin() {}              // phase 2, before fixed updates
  virtual void onPhysicsStep(float /*dt*/) {}       // phase 2, after fixed updates
  virtual void onFixedStepEnd() {}                // phase 2, before nextFixedStep resumes
  virtual void onNavigation(float /*dt*/) {}        // phase 3, before updates (scaled delta)
  virtual void onTweens() {}                      // phase 4
  virtual void onRoutinesBegin() {}               // phase 5, before timers and routines
  virtual void onLateUpdateBegin() {}             // phase 6, before late updates
  virtual void onLateEngine() {}                  // phase 6, after late updates
  virtual void onObjectDestroyed(Object&) {}      // phase 7 (and switches), after onDestroy
  virtual void onComponentDestroyed(Component&) {}
  virtual void onSceneUnloaded() {}               // phase 8, old scene flushed
  virtual void onSceneLoaded() {}                 // phase 8, after the new scene's wakes
  virtual void onRender() {}                      // phase 9
  virtual void onShutdown() {}                    // engine teardown, after every object is gone
};

struct EngineOptions {
  // No window, GL or audio; fixed frame time 1/60 s; target frame rate ignored.
  bool headless = true;
  // Real frame time used by tick() when headless or on fixed frames.
  double headlessFrameTime = 1.0 / 60.0;
  // With a window or GL too, tick() counts headlessFrameTime per frame instead of the measured
  // time, so a scripted run repeats exactly (frames are still paced to the target rate).
  bool fixedFrames = false;
};

enum class FramePhase { Idle, Clock, Input, Fixed, Update, Tweens, Routines, Late, Destruction, SceneSwitch, Render };

namespace detail {
struct World;
}

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine (one at a time), or nullptr.
  static Engine* current();
  // The running engine; throws if there is none.
  static Engine& get();

  // Adds a service; services run in the order they were added.
  template <class S, class... A>
  S& addService(A&&... args) {
    auto s = std::make_unique<S>(std::forward<A>(args)...);
    S& r = *s;
    addServiceImpl(std::move(s));
    return r;
  }
  // The first service that is an S, or nullptr. Answers are kept until services change.
  template <class S>
  S* service() const {
    const size_t id = size_t(detail::lookupId<S>());
    if (id < serviceCache_.size() && serviceCache_[id].known) return static_cast<S*>(serviceCache_[id].service);
    S* found = nullptr;
    for (const auto& s : services_)
      if (auto* p = dynamic_cast<S*>(s.get())) {
        found = p;
        break;
      }
    if (id >= serviceCache_.size()) serviceCache_.resize(id + 1);
    serviceCache_[id] = {found, true};
    return found;
  }
  const std::vector<std::unique_ptr<EngineService>>& services() const { return services_; }

  // One frame on the engine's clock (1/60 s headless, measured otherwise).
  void tick();
  // One frame with this real delta (injected clock).
  void tick(double realDelta);
  // Frames until `predicate` or `maxFrames`; returns frames run.
  template <class P>
  int tickUntil(P&& predicate, int maxFrames) {
    int n = 0;
    while (n < maxFrames && !predicate()) {
      tick();
      ++n;
    }
    return n;
  }

  bool headless() const { return options_.headless; }
  // -1 = unlimited. Ignored headless.
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int targetFrameRate() const { return targetFrameRate_; }

  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  FramePhase phase() const;
  detail::World& world() { return *world_; }

 private:
  void addServiceImpl(std::unique_ptr<EngineService> s);

  EngineOptions options_;
  std::unique_ptr<detail::World> world_;
  std::vector<std::unique_ptr<EngineService>> services_;
  struct CachedService {
    void* service = nullptr;
    bool known = false;
  };
  mutable std::vector<CachedService> serviceCache_;  // by lookup id
  int targetFrameRate_ = -1;
  bool quitRequested_ = false;
  double lastMeasured_ = -1.0;
};

}  // namespace eng
