/*
 * Holds the life cycle of objects: scene switches, the template library, deep copies, lookup by
 * name and deferred destruction, all on the one World that detail::world() returns. destroy() only
 * marks and queues; flush() later runs the hooks, makes refs read as dead and leaves deletion to
 * reclaim(). Loading is deferred in the same way: a load call records a request, and
 * processSceneRequest() later passes it to switchScene(), which flushes the old roots, runs the
 * builder and then the wakes. A root is listed in the roots of its ObjectSet and names that set in
 * set_, so code that moves a tree between sets must change both.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

using detail::ObjectSet;
using detail::World;

namespace {

void setSet(Object& o, ObjectSet* set);

}  // namespace

namespace detail {

// These are the live vectors, not copies. Instantiating a root or flushing one changes them, so a
// caller that may do either while iterating has to copy the list first, as switchScene does.
const std::vector<Object*>& sceneRoots() { return world().scene.roots; }
const std::vector<Object*>& persistentRoots() { return world().persistent.roots; }

// --- destruction ---------------------------------------------------------------------------------

void World::markPending(Object& o) {
  // The whole subtree is marked, so a later destroy of a descendant returns early and adds no
  // second queue entry.
  o.pending_ = true;
  for (auto& c : o.components_) {
    c->pending_ = true;
    stopRoutinesOf(*c);
  }
  for (Object* ch : o.children_) markPending(*ch);
}

void World::destroyObject(Object& o) {
  if (o.pending_ || o.freed_) return;
  markPending(o);
  destroyQueue.push_back({Ref<Object>(&o), {}});
}

void World::destroyComponent(Component& c) {
  // A component of a pending object needs no entry of its own, because flushing the object takes
  // its components along.
  if (c.pending_ || c.freed_ || c.object_->pending_) return;
  c.pending_ = true;
  stopRoutinesOf(c);
  destroyQueue.push_back({{}, Ref<Component>(&c)});
}

namespace {
// Lists a parent before its children, which gives flushObject its hook order.
void collectTree(Object& o, std::vector<Object*>& out) {
  out.push_back(&o);
  for (Object* c : o.children()) collectTree(*c, out);
}
}  // namespace

// Works on a root or on a subtree that still hangs under a living parent. Memory outlives this
// call: the tree is unlinked and its refs die here, but the object goes to deadObjects for
// reclaim().
void World::flushObject(Object& root) {
  std::vector<Object*> objs;
  // 1. onDisable then onDestroy, parent first. Repeat for anything added meanwhile.
  for (bool any = true; any;) {
    any = false;
    objs.clear();
    collectTree(root, objs);
    for (Object* o : objs) {
      o->pending_ = true;
      // The index loop reads the size again each time because a hook may add components to this
      // object. Objects added to the tree are found by the next pass, and the loop ends after a
      // pass that finds every component destroyed, so objs is complete for the service calls
      // below.
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        if (c.destroyed_) continue;
        any = true;
        c.pending_ = true;
        stopRoutinesOf(c);
        // Set before the hooks run, so neither a later pass nor flushComponent runs them a second
        // time.
        c.destroyed_ = true;
        if (c.enableState_) {
          c.enableState_ = false;
          runHook(c, "onDisable", &Component::onDisable);
        }
        // A component that never woke gets no onDestroy. The second stop after it catches routines
        // that the hooks themselves started.
        if (c.woken_) runHook(c, "onDestroy", &Component::onDestroy);
        stopRoutinesOf(c);
      }
    }
  }
  // 2-3. Services drop bodies, agents and tweens.
  for (Object* o : objs) {
    // Services hear of the components only after all hooks of the tree have run, so a hook never
    // meets a sibling whose service data was dropped by this flush.
    for (auto& c : o->components_) {
      Component& comp = *c;
      forServices("onComponentDestroyed", [&](EngineService& s) { s.onComponentDestroyed(comp); });
    }
    forServices("onObjectDestroyed", [&](EngineService& s) { s.onObjectDestroyed(*o); });
  }
  // 4-5. Detach and free the slots: every ref now reads as dead.
  auto& siblings = root.parent_ ? root.parent_->children_ : root.set_->roots;
  std::erase(siblings, &root);
  if (root.parent_) root.parent_->structureChanged();
  root.parent_ = nullptr;
  releaseTree(root);
  deadObjects.push_back(&root);
}

// Frees no memory. The update lists and startQueue may still hold raw pointers to these
// components, and componentsDirty tells reclaim() to sweep them out before anything is deleted.
void World::releaseTree(Object& o) {
  for (auto& c : o.components_) {
    c->freed_ = true;
    if (c->dispatched_) componentsDirty = true;
    releaseTracked(*c);
  }
  o.freed_ = true;
  releaseTracked(o);
  for (Object* ch : o.children_) releaseTree(*ch);
}

// Same hook order as in flushObject, but the owning object lives on. It returns at once when the
// component was already destroyed.
void World::flushComponent(Component& c) {
  if (c.destroyed_) return;
  c.destroyed_ = true;
  stopRoutinesOf(c);
  if (c.enableState_) {
    c.enableState_ = false;
    runHook(c, "onDisable", &Component::onDisable);
  }
  if (c.woken_) runHook(c, "onDestroy", &Component::onDestroy);
  stopRoutinesOf(c);
  forServices("onComponentDestroyed", [&](EngineService& s) { s.onComponentDestroyed(c); });
  c.freed_ = true;
  if (c.dispatched_) componentsDirty = true;
  releaseTracked(c);
  auto& list = c.object_->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &c) {
      // Moving the owning pointer out keeps the component alive after its list entry is erased; it
      // dies in reclaim(), once the update lists no longer name it.
      deadComponents.push_back(std::move(*it));
      list.erase(it);
      c.object_->structureChanged();
      break;
    }
}

void World::flush() {
  // Timed destroys that are due join the flush.
  if (!timedDestroys.empty()) {
    // Due entries are gathered first and destroyed after the erase, so nothing that destroyObject
    // sets off can touch timedDestroys while it is being compacted. An entry whose object is
    // already gone is simply dropped.
    std::vector<TimedDestroy> due;
    std::erase_if(timedDestroys, [&](const TimedDestroy& t) {
      if (!t.object.alive()) return true;
      if (scaledTime - t.start >= t.delay) {
        due.push_back(t);
        return true;
      }
      return false;
    });
    for (auto& t : due)
      if (Object* o = t.object.get()) destroyObject(*o);
  }
  if (destroyQueue.empty()) return;
  // Only the outermost call clears the queue and reclaims memory; a flush started from within a
  // hook leaves both to it.
  const bool outer = !flushing;
  flushing = true;
  for (size_t i = 0; i < destroyQueue.size(); ++i) {
    // Copied by value, because a hook may destroy something else and make the queue reallocate.
    // Such new entries are reached by the same index loop. An entry whose target was freed by an
    // earlier one yields null from both refs and is skipped.
    DestroyEntry e = destroyQueue[i];
    if (Object* o = e.object.get())
      flushObject(*o);
    else if (Component* c = e.component.get())
      flushComponent(*c);
  }
  if (outer) {
    destroyQueue.clear();
    flushing = false;
    reclaim();
  }
}

void World::reclaim() {
  // This sweep must come before the deletes, since its predicates read freed_ through the stored
  // pointers.
  if (componentsDirty) {
    for (auto& list : updateLists) std::erase_if(list.items, [](Component* c) { return c->freed_; });
    std::erase_if(startQueue, [](Component* c) { return c->freed_; });
    componentsDirty = false;
  }
  for (Object* o : deadObjects) delete o;
  deadObjects.clear();
  deadComponents.clear();
}

void World::destroyEverything() {
  // Hooks may create new roots during the flush, so the sets are emptied again until none is left.
  // The limit of 8 rounds stops hooks that keep creating objects from looping forever.
  for (int round = 0; round < 8; ++round) {
    bool any = false;
    for (ObjectSet* set : {&scene, &persistent, &templates}) {
      std::vector<Object*> roots = set->roots;
      for (Object* r : roots) {
        destroyObject(*r);
        any = true;
      }
    }
    if (!any) break;
    flush();
  }
}

// --- scenes --------------------------------------------------------------------------------------

void World::processSceneRequest() {
  if (!request.pending) return;
  SceneEntry& entry = registry[static_cast<size_t>(request.index)];
  float progress = 1.f;
  if (entry.preload) {
    // An async load gets 4 ms per call and may need many frames: a returned 0.4 is written to the
    // ops and the request stays pending. A plain load gets a practically unlimited budget and
    // loops here until progress reaches 1.
    const double budget = request.async ? 0.004 : 1e9;
    try {
      progress = entry.preload(budget);
      if (!request.async)
        while (progress < 1.f) progress = entry.preload(budget);
    } catch (...) {
      // A failed preload counts as complete, so the switch still goes ahead and waiting ops are
      // not left hanging.
      reportFailure(GuardContext("scene preload"), std::current_exception());
      progress = 1.f;
    }
  }
  for (auto& op : request.ops) op->progress = std::clamp(progress, 0.f, 1.f);
  if (progress < 1.f) return;
  // The request is taken out and reset before the switch, so a load asked for by a hook, the
  // builder or a wake is kept as a new pending request. The ops taken out are marked done only
  // after the wakes have run.
  SceneRequest req = std::move(request);
  request = {};
  switchScene(req.index);
  for (auto& op : req.ops) {
    op->progress = 1.f;
    op->done = true;
  }
}

void World::switchScene(int index) {
  // 1. The old scene goes, with its callbacks, routines, timers, bodies and agents.
  for (int round = 0; round < 8 && !scene.roots.empty(); ++round) {
    std::vector<Object*> roots = scene.roots;
    for (Object* r : roots) destroyObject(*r);
    flush();
  }
  // Removed after the flush, so scene timers set by the old scene's last hooks go too.
  std::erase_if(timers, [](const Timer& t) { return t.scope == TimerScope::Scene; });
  forServices("onSceneUnloaded", [](EngineService& s) { s.onSceneUnloaded(); });

  // 2. Build with wakes held back.
  SceneEntry& entry = registry[static_cast<size_t>(index)];
  active = {entry.name, index};
  sceneStart = scaledTime;
  ++holdWakes;
  building = true;
  try {
    if (entry.builder) entry.builder();
  } catch (...) {
    // A throwing builder does not abort the switch: whatever it built so far is still woken, and
    // building and holdWakes are restored below.
    reportFailure(GuardContext("scene builder"), std::current_exception());
  }
  building = false;
  --holdWakes;

  // 3. Wakes by wakeOrder, hierarchy order within one value.
  std::vector<Object*> roots = scene.roots;
  roots.insert(roots.end(), persistent.roots.begin(), persistent.roots.end());
  wakeHeld(roots);
  forServices("onSceneLoaded", [](EngineService& s) { s.onSceneLoaded(); });
}

}  // namespace detail

// --- public scene API ----------------------------------------------------------------------------

void registerScene(int buildIndex, std::string name, SceneBuilder builder, ScenePreload preload) {
  // Must precede the casts: -1 cast to size_t and increased by one wraps to 0, and the resize
  // would then empty the registry.
  if (buildIndex < 0) {
    log::error("registerScene: negative build index for " + name);
    return;
  }
  World& w = detail::world();
  // The build index is the position in the vector. Registering index 5 in an empty registry makes
  // six entries, and lookups and counts go by the registered flag rather than by the size.
  if (w.registry.size() <= static_cast<size_t>(buildIndex)) w.registry.resize(static_cast<size_t>(buildIndex) + 1);
  w.registry[static_cast<size_t>(buildIndex)] = {std::move(name), std::move(builder), std::move(preload), true};
}

int sceneCount() {
  int n = 0;
  for (const auto& e : detail::world().registry) n += e.registered ? 1 : 0;
  return n;
}

int sceneIndex(std::string_view name) {
  const auto& reg = detail::world().registry;
  // When two scenes share a name, the lowest build index wins.
  for (size_t i = 0; i < reg.size(); ++i)
    if (reg[i].registered && reg[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {

// Shared by all load calls. An unknown name arrives as -1 from sceneIndex and ends in the error
// branch; `what` is only the wording for that message.
std::shared_ptr<LoadOp::State> request(int index, bool async, std::string_view what) {
  World& w = detail::world();
  if (index < 0 || static_cast<size_t>(index) >= w.registry.size() || !w.registry[static_cast<size_t>(index)].registered) {
    log::error("loadScene: no scene " + std::string(what));
    return nullptr;
  }
  auto op = std::make_shared<LoadOp::State>();
  if (w.request.pending)
    log::warning("loadScene: the load of " + w.registry[static_cast<size_t>(w.request.index)].name + " is replaced by " +
                 w.registry[static_cast<size_t>(index)].name);
  w.request.pending = true;
  w.request.async = async;
  w.request.index = index;
  // Ops are appended, not replaced. When a newer load takes over, the op of the earlier one stays
  // in the list and completes together with the scene that is loaded in its place.
  w.request.ops.push_back(op);
  return op;
}

}  // namespace

void loadScene(std::string_view name) { request(sceneIndex(name), false, "named \"" + std::string(name) + "\""); }
void loadScene(int buildIndex) { request(buildIndex, false, "with build index " + std::to_string(buildIndex)); }
LoadOp loadSceneAsync(std::string_view name) {
  return LoadOp(request(sceneIndex(name), true, "named \"" + std::string(name) + "\""));
}
LoadOp loadSceneAsync(int buildIndex) {
  return LoadOp(request(buildIndex, true, "with build index " + std::to_string(buildIndex)));
}

void reloadActiveScene() {
  const World& w = detail::world();
  if (w.active.buildIndex < 0) {
    log::error("reloadActiveScene: no scene is loaded");
    return;
  }
  loadScene(w.active.buildIndex);
}

const SceneInfo& activeScene() { return detail::world().active; }
bool isBuildingScene() { return detail::world().building; }

// --- templates -----------------------------------------------------------------------------------

Object& Templates::create(std::string name) {
  World& w = detail::world();
  Object& o = Object::create(std::move(name));
  // A new root starts out in the scene's list, so it is moved to the template list by hand.
  // makeDormant touches this one object only, which is enough while it has no children.
  std::erase(w.scene.roots, &o);
  w.templates.roots.push_back(&o);
  World::makeDormant(o, &w.templates);
  return o;
}

Ref<Object> Templates::find(std::string_view name) {
  for (Object* o : detail::world().templates.roots)
    if (o->name() == name && !o->isDestroying()) return Ref<Object>(o);
  return {};
}

std::vector<Ref<Object>> Templates::all() {
  std::vector<Ref<Object>> out;
  // Unlike find(), this also returns templates that are being destroyed.
  for (Object* o : detail::world().templates.roots) out.emplace_back(o);
  return out;
}

// --- destroy / persistent ------------------------------------------------------------------------

void destroy(Object& object) { detail::world().destroyObject(object); }
void destroy(Component& component) { detail::world().destroyComponent(component); }
void destroy(Object& object, double seconds) {
  World& w = detail::world();
  if (object.isDestroying()) return;
  if (seconds <= 0) {
    w.destroyObject(object);
    return;
  }
  // The object is not pending until its time comes. With scaledTime 10 and a delay of 2.5 it goes
  // in the first flush at 12.5 or later. Several timers on one object do no harm, as destroyObject
  // ignores a pending one.
  w.timedDestroys.push_back({Ref<Object>(&object), w.scaledTime, seconds});
}
void destroy(const Ref<Object>& object) {
  if (Object* o = object.get()) destroy(*o);
}
void destroy(const Ref<Component>& component) {
  if (Component* c = component.get()) destroy(*c);
}

void makePersistent(Object& object) {
  World& w = detail::world();
  if (object.isTemplate()) {
    log::error("makePersistent: templates cannot be made persistent", &object);
    return;
  }
  if (object.parent()) {
    log::warning("makePersistent: " + object.name() + " is not a root; it is detached keeping its world pose", &object);
    object.setParent(nullptr, KeepWorld);
  }
  // Checked after the detach, since a child of a persistent root is persistent already. Going on
  // would list it twice among the persistent roots.
  if (object.isPersistent()) return;
  std::erase(w.scene.roots, &object);
  w.persistent.roots.push_back(&object);
  setSet(object, &w.persistent);
}

// --- finding -------------------------------------------------------------------------------------

namespace {

Object* findIn(Object& o, std::string_view name) {
  // An inactive object ends the search of its whole branch, as nothing below it can be active in
  // the hierarchy.
  if (!o.activeInHierarchy()) return nullptr;
  if (o.name() == name) return &o;
  for (Object* c : o.children())
    if (Object* f = findIn(*c, name)) return f;
  return nullptr;
}

// True when the object's name and its ancestors' end with the names of `path` ('/'-separated).
bool pathEndsWith(const Object& o, std::string_view path) {
  // Compares from the end upwards. For "Soldier/upgradeBtn" the object itself must be named
  // upgradeBtn; the path then shrinks to "Soldier" and is compared with the parent. Running out of
  // ancestors before running out of names is a mismatch.
  const Object* cur = &o;
  while (true) {
    const auto slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!cur || cur->name() != last) return false;
    if (slash == std::string_view::npos) return true;
    path = path.substr(0, slash);
    cur = cur->parent();
  }
}

void collectByPathEnd(Object& o, std::string_view path, std::string_view last, std::vector<Ref<Object>>& out) {
  // Skips the whole subtree of a pending object. The test against `last` below is a cheap filter
  // that spares most objects the walk up their ancestors.
  if (o.isDestroying()) return;
  if (o.name() == last && pathEndsWith(o, path)) out.emplace_back(&o);
  for (Object* c : o.children()) collectByPathEnd(*c, path, last, out);
}

}  // namespace

std::vector<Ref<Object>> findAllByPathEnd(std::string_view namePath) {
  std::vector<Ref<Object>> out;
  // Without this, an empty path would match objects whose name is empty.
  if (namePath.empty()) return out;
  const auto slash = namePath.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? namePath : namePath.substr(slash + 1);
  World& w = detail::world();
  for (ObjectSet* set : {&w.scene, &w.persistent})
    for (Object* r : set->roots) collectByPathEnd(*r, namePath, last, out);
  return out;
}

Ref<Object> findByPathEnd(std::string_view namePath) {
  for (Ref<Object>& r : findAllByPathEnd(namePath))
    if (r->activeInHierarchy()) return r;
  return {};
}

std::string pathOf(const Object& object) {
  std::string path = object.name();
  for (const Object* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

Ref<Object> findByName(std::string_view nameOrPath) {
  World& w = detail::world();
  // A plain name is searched at any depth, but a path is anchored at a root: for "a/b/c" a root
  // must be named "a", and "b/c" goes to its child(). If that finds nothing active, the search
  // goes on with the next root.
  const auto slash = nameOrPath.find('/');
  for (ObjectSet* set : {&w.scene, &w.persistent}) {
    for (Object* r : set->roots) {
      if (slash == std::string_view::npos) {
        if (Object* f = findIn(*r, nameOrPath)) return Ref<Object>(f);
      } else if (r->activeInHierarchy() && r->name() == nameOrPath.substr(0, slash)) {
        Ref<Object> c = r->child(nameOrPath.substr(slash + 1));
        if (c && c->activeInHierarchy()) return c;
      }
    }
  }
  return {};
}

// --- instantiate ---------------------------------------------------------------------------------

namespace detail {

void World::makeDormant(Object& o, ObjectSet* set) {
  o.set_ = set;
  o.activeInHierarchy_ = false;
}

// Keeps set_ equal throughout a subtree; needed whenever a tree with children changes sets.
void World::assignSet(Object& o, ObjectSet* set) {
  o.set_ = set;
  for (Object* c : o.children_) assignSet(*c, set);
}

// Builds the copy detached from any parent or set, and wakes nothing. Each source object and
// component is entered in ctx with its slot and generation next to its copy, which is what the
// later remapping of refs works from. `made` collects the new components, parents before children.
Object* World::cloneTree(const Object& src, CloneContext& ctx, std::vector<Component*>& made) {
  auto* o = new Object(src.name_);
  ctx.add(detail_access::slot(const_cast<Object&>(src)), detail_access::gen(const_cast<Object&>(src)), o);
  o->tag_ = src.tag_;
  o->layer_ = src.layer_;
  o->activeSelf_ = src.activeSelf_;
  o->transform_.localPosition_ = src.transform_.localPosition_;
  o->transform_.localRotation_ = src.transform_.localRotation_;
  o->transform_.localScale_ = src.transform_.localScale_;
  for (const auto& c : src.components_) {
    // When the whole source object is pending, all its components are too, and they are still
    // copied.
    if (c->pending_ && !src.pending_) continue;  // a component on its way out is not copied
    std::unique_ptr<Component> copy;
    try {
      copy = c->clone();
    } catch (...) {
      reportFailure(GuardContext("clone", c.get()), std::current_exception());
      // A component that cannot be cloned is reported and left out; the rest of the tree is still
      // copied.
      continue;
    }
    if (!copy) {
      log::error("instantiate: " + typeName(typeid(*c)) + " cannot be copied", c.get());
      continue;
    }
    Component& cc = *copy;
    cc.object_ = o;
    registerTracked(cc);
    ctx.add(detail_access::slot(*c), detail_access::gen(*c), &cc);
    o->components_.push_back(std::move(copy));
    o->structureChanged();
    made.push_back(&cc);
  }
  for (const Object* ch : src.children_) {
    Object* cc = cloneTree(*ch, ctx, made);
    cc->parent_ = o;
    o->children_.push_back(cc);
    o->structureChanged();
  }
  return o;
}

Object& World::instantiate(const Object& source, Object* parent, const Placement& placement) {
  if (parent && parent->isDestroying()) log::warning("instantiate: the parent is being destroyed", parent);
  glm::vec3 srcPos{};
  glm::quat srcRot{};
  if (placement.kind == Placement::Kind::KeepWorld) {
    srcPos = source.transform().position();
    srcRot = source.transform().rotation();
  }
  // Contexts are reused by nesting depth: the outermost call takes entry 0, and an instantiate
  // made from inside it, say by a wake, takes entry 1. They sit behind unique_ptr so that `ctx`
  // stays valid when a nested call grows the vector.
  if (cloneContexts.size() <= clonesUnderWay) cloneContexts.push_back(std::make_unique<CloneContext>());
  CloneContext& ctx = *cloneContexts[clonesUnderWay];
  ctx.clear();
  struct UnderWay {
    size_t& count;
    explicit UnderWay(size_t& c) : count(c) { ++count; }
    ~UnderWay() { --count; }
  } underWay(clonesUnderWay);
  std::vector<Component*>& made = ctx.made;
  // The previous context is put back on both the normal and the throwing path, so a nested copy
  // does not disturb the one around it.
  CloneContext* outer = g_cloneContext;
  g_cloneContext = &ctx;
  Object* copy = nullptr;
  try {
    copy = cloneTree(source, ctx, made);
  } catch (...) {
    g_cloneContext = outer;
    throw;
  }
  g_cloneContext = outer;
  // Remapping has to wait until the whole tree is cloned, because a ref may point to an object or
  // component that is copied later than its holder.
  ctx.sort();

  // Refs copied with the fields that point into the source now point into the copy.
  const RefRemap remap = ctx.remap();
  for (RefBase* r : ctx.refs)
    if (r) remap(*r);
  for (Component* c : made) {
    try {
      c->remapRefs(remap);
    } catch (...) {
      reportFailure(GuardContext("remapRefs", c), std::current_exception());
    }
  }

  // Place it.
  ObjectSet* set = parent ? parent->set_ : &scene;
  if (parent) {
    copy->parent_ = parent;
    parent->children_.push_back(copy);
    parent->structureChanged();
  } else {
    scene.roots.push_back(copy);
  }
  assignSet(*copy, set);
  // Copies placed under a template stay undispatched, so destroying them does not trigger a sweep
  // of the update lists.
  if (set->kind != ObjectSet::Kind::Templates)
    for (Component* c : made) {
      c->dispatched_ = true;
    }
  copy->transform_.markDirty();
  // A world pose can only be applied once the parent is linked. Without rotation or scale, take a
  // source at local x 1 under a parent at x 5, copied under a parent at x 10: KeepLocal leaves
  // local 1 and so world 11, while KeepWorld puts the copy at world 6.
  if (placement.kind == Placement::Kind::KeepWorld)
    copy->transform_.setPositionAndRotation(srcPos, srcRot);
  else if (placement.kind == Placement::Kind::AtWorld)
    copy->transform_.setPositionAndRotation(placement.position, placement.rotation);

  // Wake and enable if active.
  if (copy->activeSelf_ && parentActive(*copy)) activateSubtree(*copy);
  return *copy;
}

}  // namespace detail

Object& instantiate(const Object& source, Object* parent, Placement placement) {
  return detail::world().instantiate(source, parent, placement);
}

namespace {
void setSet(Object& o, ObjectSet* set) { World::assignSet(o, set); }
}  // namespace

}  // namespace eng
