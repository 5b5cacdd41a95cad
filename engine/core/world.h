#pragma once
// Engine internals shared by the core's sources (not part of the public interface).

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/handle.h"
#include "engine/core/load_op.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/timers.h"

namespace eng {

// Opens the private slot, generation and id fields of Tracked and RefBase to core code through one
// type. The results are mutable references, so a write through them changes the handle itself.
struct detail_access {
  static uint32_t& slot(Tracked& t) { return t.slot_; }
  static uint32_t& gen(Tracked& t) { return t.gen_; }
  static int& id(Tracked& t) { return t.id_; }
  static uint32_t& slot(RefBase& r) { return r.slot_; }
  static uint32_t& gen(RefBase& r) { return r.gen_; }
};

namespace detail {

struct ObjectSet {
  enum class Kind { Scene, Persistent, Templates };
  explicit ObjectSet(Kind k) : kind(k) {}
  Kind kind;
  std::vector<Object*> roots;
};

struct CloneContext {
  std::vector<RefBase*> refs;  // refs copied while cloning, to remap
  std::vector<Component*> made;  // the copied components, in copy order
  // Each source object and component (its slot and generation) with its copy; sorted by slot
  // once the tree is copied. Kept by the world between instantiates, so that copying a tree
  // allocates nothing once the buffers have grown.
  struct Copy {
    uint32_t slot;
    uint32_t gen;
    Tracked* copy;
  };
  std::vector<Copy> copies;
  bool sorted = true;

  void clear() {
    refs.clear();
    made.clear();
    copies.clear();
    sorted = true;
  }
  void add(uint32_t slot, uint32_t gen, Tracked* copy) {
    copies.push_back({slot, gen, copy});
    sorted = false;
  }
  void sort() {
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) { return a.slot < b.slot; });
    sorted = true;
  }
  RefRemap remap() const {
    RefRemap r;
    r.ctx_ = this;
    return r;
  }
  Tracked* lookup(uint32_t slot, uint32_t gen) const {
    if (!sorted) {
      for (const Copy& c : copies)
        if (c.slot == slot) return c.gen == gen ? c.copy : nullptr;
      return nullptr;
    }
    auto it = std::lower_bound(copies.begin(), copies.end(), slot, [](const Copy& c, uint32_t s) { return c.slot < s; });
    return (it != copies.end() && it->slot == slot && it->gen == gen) ? it->copy : nullptr;
  }
};

// One coroutine and what it is waiting for. The pool holds these by unique_ptr, so raw pointers to
// a record, as in routineOrder and the owner links, survive growth of the pool.
struct RoutineState {
  enum class Wait : uint8_t { None, Scaled, Real, Frame, Fixed, Until, While, Load };

  uint32_t index = 0;
  // Starts at 1, so a handle with generation 0 does not match a fresh record.
  uint32_t gen = 1;
  bool alive = false;
  bool stopRequested = false;
  bool executing = false;
  Wait wait = Wait::None;
  Component* owner = nullptr;
  // Links of a doubly linked list running through the records themselves, so a record can leave
  // its owner's list without a search.
  RoutineState* prevOwned = nullptr;
  RoutineState* nextOwned = nullptr;
  Routine::Handle top;
  std::coroutine_handle<> leaf;
  double start = 0;
  double duration = 0;
  uint64_t frame = 0;       // frame the wait began in
  uint64_t fixedSteps = 0;  // physics steps done when the wait began
  std::function<bool()> pred;
  LoadOp op;

  static void linkOwner(RoutineState* s, Component* owner);
  static void unlinkOwner(RoutineState* s);
};

struct Timer {
  double start = 0;
  double delay = 0;
  ClockKind clock = ClockKind::Scaled;
  TimerScope scope = TimerScope::Scene;
  std::function<void()> fn;
  // The same type of shared flag that CancelToken holds, so one cancel() reaches every timer
  // sharing that flag, without the token knowing its timers.
  std::shared_ptr<bool> cancelled;
  bool done = false;
};

// Holds Refs and not raw pointers because the target may already be gone when the entry's turn
// comes.
struct DestroyEntry {
  Ref<Object> object;
  Ref<Component> component;
};

struct TimedDestroy {
  Ref<Object> object;
  double start = 0;
  double delay = 0;
};

struct SceneEntry {
  std::string name;
  SceneBuilder builder;
  ScenePreload preload;
  bool registered = false;
};

// World has a single request slot and no queue, so at most one scene switch is waiting at a time.
struct SceneRequest {
  bool pending = false;
  bool async = false;
  int index = -1;
  std::vector<std::shared_ptr<LoadOp::State>> ops;  // the request's and any it replaced
};

// The clocks (realTime, scaledTime, frame, inFixed, ...) come from Clocks, which Time reads.
struct World : Clocks {
  explicit World(Engine* e, EngineOptions o);
  ~World();

  Engine* engine;
  EngineOptions options;
  FramePhase phase = FramePhase::Idle;

  // Objects.
  ObjectSet scene{ObjectSet::Kind::Scene};
  ObjectSet persistent{ObjectSet::Kind::Persistent};
  ObjectSet templates{ObjectSet::Kind::Templates};
  // The enabled components (not templates) in creation order, one list per update pass: a
  // component joins when it is enabled and leaves after a pass that found it disabled or found
  // that it does not override the pass's hook.
  struct UpdateList {
    std::vector<Component*> items;
    // While the pass runs: the entry it is at, where the entries it visits end, and the first
    // id made during it (components made meanwhile wait for the next pass).
    bool running = false;
    size_t cursor = 0;
    size_t end = 0;
    int firstNew = 0;
  };
  UpdateList updateLists[3];
  bool componentsDirty = false;  // freed entries to compact
  std::vector<Component*> startQueue;
  std::vector<DestroyEntry> destroyQueue;
  std::vector<TimedDestroy> timedDestroys;
  std::vector<Object*> deadObjects;                   // freed roots awaiting delete
  std::vector<std::unique_ptr<Component>> deadComponents;
  int holdWakes = 0;
  bool flushing = false;
  bool building = false;

  // Scenes.
  std::vector<SceneEntry> registry;
  SceneInfo active;
  SceneRequest request;

  // Routines.
  std::vector<std::unique_ptr<RoutineState>> routinePool{};  // index 0 unused
  std::vector<uint32_t> routineFree;
  std::vector<uint32_t> routineRetired;
  // Does not own its records; the pool does.
  std::vector<RoutineState*> routineOrder;  // start order
  bool routineOrderDirty = false;

  // Timers.
  std::vector<Timer> timers;

  // --- lifecycle ---
  void runHook(Component& c, const char* hook, void (Component::*fn)());
  void wakeAndEnable(Component& c);
  void refreshEnable(Component& c);
  void activateSubtree(Object& root);
  void deactivateSubtree(Object& root);
  bool parentActive(const Object& o) const;
  void startPass();
  enum class Pass { Fixed, Frame, Late };
  void updatePass(Pass pass);
  void listForUpdates(Component& c);
  // By pass: the flag a component sets once it is known not to override the hook.
  static bool Component::*skipFlag(int pass);
  void wakeHeld(const std::vector<Object*>& roots);

  // --- destruction ---
  void markPending(Object& o);
  void destroyObject(Object& o);
  void destroyComponent(Component& c);
  void flush();
  void flushObject(Object& o);
  void flushComponent(Component& c);
  void releaseTree(Object& o);
  void reclaim();
  void destroyEverything();

  // --- instantiate ---
  static void assignSet(Object& o, ObjectSet* set);
  static void makeDormant(Object& root, ObjectSet* templates);
  Object* cloneTree(const Object& src, CloneContext& ctx, std::vector<Component*>& made);
  Object& instantiate(const Object& source, Object* parent, const Placement& placement);
  // One context per instantiate under way (one inside another's copy hooks gets the next).
  std::vector<std::unique_ptr<CloneContext>> cloneContexts;
  size_t clonesUnderWay = 0;

  // --- scenes ---
  void processSceneRequest();
  void switchScene(int index);

  // --- routines ---
  RoutineState* allocRoutine();
  void resume(RoutineState& s);
  void afterResume(RoutineState& s);
  void finish(RoutineState& s);
  void stop(RoutineState& s);
  void stopRoutinesOf(Component& c);
  bool waitMet(RoutineState& s);
  bool predicateMet(RoutineState& s);
  void runRoutines();
  void runFixedRoutines();
  void compactRoutines();
  RoutineState* lookup(uint32_t index, uint32_t gen) const;

  // --- timers ---
  void runTimers();

  // --- services ---
  template <class F>
  void forServices(const char* hook, F&& f) {
    // By index: a service added by a hook joins from the next hook on.
    const auto& list = engine->services();
    const size_t n = list.size();
    // A hook that adds a service may reallocate the list, which would break iterators but not an
    // index.
    for (size_t i = 0; i < n; ++i) {
      EngineService& svc = *list[i];
      try {
        // A throwing service is reported under its hook and type name, and the loop goes on with
        // the next one.
        f(svc);
      } catch (...) {
        // Kept in a named string because GuardContext is given a raw pointer to its characters.
        const std::string where = std::string(hook) + " of " + typeName(typeid(svc));
        reportFailure(GuardContext(where.c_str()), std::current_exception());
      }
    }
  }
};

World& world();       // throws when no engine runs
World* worldOrNull();

}  // namespace detail
}  // namespace eng
