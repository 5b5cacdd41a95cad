/*
 * Builds and edits the tree of named nodes, and decides when their components wake, start, update
 * and stop. Each object keeps its own on/off flag plus a cached flag that also needs every
 * ancestor to be on; create, setParent and setActive keep that cache right. A change of the cached
 * flag reaches components through refreshEnable, which compares wanted with current state, runs
 * onEnable or onDisable, and queues first starts. The start queue and three update lists are then
 * walked by startPass and updatePass. Hooks may change the tree while these walks run, so the
 * loops recheck state after each call.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <atomic>
#include <typeindex>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

using detail::ObjectSet;
using detail::World;

namespace {

// The caller passes in the assignment because set_ is private: the lambda written inside setParent
// may touch it, while this free function may not.
void setSubtreeSet(Object& o, ObjectSet* set, void (*assign)(Object&, ObjectSet*)) {
  assign(o, set);
  for (Object* c : o.children()) setSubtreeSet(*c, set, assign);
}

}  // namespace

// --- Object --------------------------------------------------------------------------------------

namespace {
uint64_t g_structureRevisions = 0;
}

Object::Object(std::string name) : name_(std::move(name)) {
  detail::registerTracked(*this);
  structureChanged();
}

// Stamps this object, then copies the stamp to subtreeRevision_ of itself and each ancestor. With
// the counter at 7, a change here gives this object 8 for both values, while its ancestors get 8
// only as their subtree value.
void Object::structureChanged() {
  structureRevision_ = ++g_structureRevisions;
  for (Object* o = this; o; o = o->parent_) o->subtreeRevision_ = structureRevision_;
}
uint64_t Object::latestStructureRevision() { return g_structureRevisions; }

// Children go before this object's own components. A destroyed object does not take itself out of
// its parent's list, which lets this loop walk that list while deleting; whoever deletes a single
// object must unlink it first.
Object::~Object() {
  for (Object* c : children_) delete c;
  children_.clear();
  components_.clear();
}

Object& Object::create(std::string name, Object* parent) {
  World& w = detail::world();
  auto* o = new Object(std::move(name));
  if (parent) {
    o->parent_ = parent;
    o->set_ = parent->set_;
    parent->children_.push_back(o);
    parent->structureChanged();
  } else {
    o->set_ = &w.scene;
    w.scene.roots.push_back(o);
  }
  // parentActive reads the parent link and the set, so both must be filled in by now. There are no
  // components yet, so writing the flag directly skips no hook.
  o->activeInHierarchy_ = w.parentActive(*o) && o->activeSelf_;
  return *o;
}

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool Object::isPersistent() const { return set_ && set_->kind == ObjectSet::Kind::Persistent; }
bool Object::isTemplate() const { return set_ && set_->kind == ObjectSet::Kind::Templates; }

bool Object::isChildOf(const Object& ancestor) const {
  for (const Object* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

// parentActive is false for a template root, so the cached flag stays false throughout the
// library. Templates are therefore judged by their own flags up the chain.
bool Object::lookupActive() const {
  if (!isTemplate()) return activeInHierarchy_;
  for (const Object* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

// Takes one name per round: "a/b" looks for "a" here, then "b" below it. The first sibling with a
// matching name wins and there is no going back, so a second "a" that does hold "b" is not tried.
// An empty path gives an empty Ref.
Ref<Object> Object::child(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (const Object* c : cur->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return {};
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return cur == this ? Ref<Object>() : Ref<Object>(const_cast<Object*>(cur));
}

int Object::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : set_->roots;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Object::setSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : set_->roots;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The index counts places after removal. Moving A to 1 in [A, B, C] leaves [B, C] and yields [B,
  // A, C]; an index of 9 is clamped to 2, the end.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
  if (parent_) parent_->structureChanged();
}

void Object::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    log::warning("setLayer: layer " + std::to_string(layer) + " is outside 0-31", this);
    layer = std::clamp(layer, 0, 31);
  }
  layer_ = layer;
}

// Under an inactive parent only the flag is stored. It takes effect later, when activateSubtree on
// an ancestor reads it.
void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  World& w = detail::world();
  if (active) {
    if (w.parentActive(*this)) w.activateSubtree(*this);
  } else if (activeInHierarchy_) {
    w.deactivateSubtree(*this);
  }
}

namespace {
// Raised only by setParent once its checks have passed; creating an object or reordering siblings
// leaves it alone.
uint64_t g_hierarchyRevision = 0;
}

uint64_t Object::hierarchyRevision() { return g_hierarchyRevision; }

void Object::setParent(Object* parent, ParentMode mode) {
  if (parent == parent_) return;
  // Either case would close a loop in the parent chain, and the walks that climb to the root would
  // never end.
  if (parent == this || (parent && parent->isChildOf(*this))) {
    log::error("setParent: an object cannot be parented to itself or its descendant", this);
    return;
  }
  if (parent && (parent->isTemplate() != isTemplate())) {
    log::error("setParent: objects cannot move between the template library and a scene", this);
    return;
  }
  World& w = detail::world();
  // The world pose must be read while the old parent link still stands; it is written back once
  // the new one is in place.
  glm::vec3 worldPos{}, worldScale{};
  glm::quat worldRot{};
  if (mode == KeepWorld) {
    worldPos = transform_.position();
    worldRot = transform_.rotation();
    worldScale = transform_.worldScale();
  }
  // Detach.
  auto& from = parent_ ? parent_->children_ : set_->roots;
  std::erase(from, this);
  if (parent_) parent_->structureChanged();
  // Attach.
  ObjectSet* set = set_;
  if (parent) {
    parent->children_.push_back(this);
    parent->structureChanged();
    set = parent->set_;
  } else {
    // Without a parent the object becomes a root of the set it is already in, so unparenting never
    // moves it to another set.
    set_->roots.push_back(this);
  }
  parent_ = parent;
  ++g_hierarchyRevision;
  transform_.touched_ = false;
  transform_.raiseTouched();
  if (set != set_)
    setSubtreeSet(*this, set, [](Object& o, ObjectSet* s) { o.set_ = s; });
  transform_.markDirty();
  if (mode == KeepWorld) {
    transform_.setPosition(worldPos);
    transform_.setRotation(worldRot);
    const glm::vec3 ps = parent ? parent->transform_.worldScale() : glm::vec3(1.f);
    glm::vec3 s = worldScale;
    // Undoes the new parent's scale per axis: world scale 6 under a parent scale of 2 gives local
    // 3. Where the parent's scale is 0 the world value is kept, which avoids dividing by zero.
    for (int i = 0; i < 3; ++i) s[i] = ps[i] != 0.f ? worldScale[i] / ps[i] : worldScale[i];
    transform_.setLocalScale(s);
  }
  // Hooks run only if the move changes the effective state; going from one active parent to
  // another fires none.
  const bool shouldBeActive = activeSelf_ && w.parentActive(*this);
  if (shouldBeActive && !activeInHierarchy_)
    w.activateSubtree(*this);
  else if (!shouldBeActive && activeInHierarchy_)
    w.deactivateSubtree(*this);
}

// The component is linked, registered and stored before it can wake, so onWake already finds it on
// its object. While holdWakes is above zero it stays unwoken until wakeHeld picks it up.
Component& Object::attach(std::unique_ptr<Component> c) {
  World& w = detail::world();
  Component& comp = *c;
  comp.object_ = this;
  detail::registerTracked(comp);
  components_.push_back(std::move(c));
  structureChanged();
  if (!isTemplate()) {
    comp.dispatched_ = true;
  }
  if (pending_) comp.pending_ = true;
  if (activeInHierarchy_ && w.holdWakes == 0) w.wakeAndEnable(comp);
  return comp;
}

// --- Component -----------------------------------------------------------------------------------

Component::~Component() {
  // Routines point back at their owner, so they are told to stop before it goes. There may be no
  // world left at this point, hence the null check.
  if (routines_) {
    if (World* w = detail::worldOrNull()) w->stopRoutinesOf(*this);
  }
}

const std::string& Component::name() const { return object_->name(); }

namespace detail {

int newLookupId() {
  static std::atomic<int> next{0};
  return next++;
}

void ComponentType::learn(int id, int32_t offset) {
  // Grows the table on demand: learning id 5 with two entries resizes it to six, and the gaps read
  // kUnknown until learned.
  if (size_t(id) >= offsets.size()) offsets.resize(size_t(id) + 1, kUnknown);
  offsets[size_t(id)] = offset;
}

}  // namespace detail

detail::ComponentType& Component::typeRecord() const {
  // One record per dynamic type, for the life of the process.
  static auto* records = new std::unordered_map<std::type_index, std::unique_ptr<detail::ComponentType>>();
  auto& r = (*records)[std::type_index(typeid(*this))];
  if (!r) r = std::make_unique<detail::ComponentType>();
  return *r;
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (woken_ && object_) detail::world().refreshEnable(*this);
}

std::unique_ptr<Component> Component::clone() const { return cloneFn_ ? cloneFn_(*this) : nullptr; }

// The base hooks mark the component as having nothing to do here, so updatePass calls it once and
// then drops it from that list. An override must not call its base version, or it will stop being
// updated too.
void Component::onUpdate() { noUpdate_ = true; }
void Component::onFixedUpdate() { noFixedUpdate_ = true; }
void Component::onLateUpdate() { noLateUpdate_ = true; }
void Component::onCollisionStay(const Collision&) { noCollisionStay_ = true; }
void Component::onTriggerStay(Collider&) { noTriggerStay_ = true; }

// --- lifecycle -----------------------------------------------------------------------------------

namespace detail {

bool World::parentActive(const Object& o) const {
  if (o.parent_) return o.parent_->activeInHierarchy_;
  return o.set_ && o.set_->kind != ObjectSet::Kind::Templates;
}

void World::runHook(Component& c, const char* hook, void (Component::*fn)()) {
  try {
    (c.*fn)();
  } catch (...) {
    reportFailure(GuardContext(hook, &c), std::current_exception());
  }
}

void World::wakeAndEnable(Component& c) {
  if (!c.woken_) {
    // Set before the hook so that a nested activation cannot run onWake twice. A throwing onWake
    // is reported, not retried, and enabling still follows.
    c.woken_ = true;
    runHook(c, "onWake", &Component::onWake);
  }
  refreshEnable(c);
}

// Safe to call repeatedly: nothing happens unless the wanted state differs from the last one
// applied. The new state is stored before the hook runs, so a hook that toggles the component
// again compares against the right value.
void World::refreshEnable(Component& c) {
  const bool want = c.woken_ && c.enabled_ && !c.destroyed_ && c.object_->activeInHierarchy_;
  if (want == c.enableState_) return;
  c.enableState_ = want;
  if (want) {
    if (c.dispatched_) listForUpdates(c);
    if (!c.started_ && !c.queuedStart_ && c.dispatched_) {
      c.queuedStart_ = true;
      startQueue.push_back(&c);
    }
    runHook(c, "onEnable", &Component::onEnable);
  } else {
    // The component stays in its update lists for now; updatePass skips it and removes it after
    // the walk.
    runHook(c, "onDisable", &Component::onDisable);
  }
}

namespace {
// Works from the objects' own flags because the cached ones are not yet updated. Parents come
// before children in the result.
void collectTurningActive(Object& o, bool parentActive, std::vector<Object*>& out) {
  const bool active = parentActive && o.activeSelf();
  if (!active) return;
  out.push_back(&o);
  for (Object* c : o.children()) collectTurningActive(*c, true, out);
}
void collectActive(Object& o, std::vector<Object*>& out) {
  if (!o.activeInHierarchy()) return;
  out.push_back(&o);
  for (Object* c : o.children()) collectActive(*c, out);
}
}  // namespace

void World::activateSubtree(Object& root) {
  std::vector<Object*> objs;
  collectTurningActive(root, parentActive(root), objs);
  std::vector<Object*> turned;
  turned.reserve(objs.size());
  // All flags flip before any hook runs, so a hook on the root already sees its whole subtree as
  // active.
  for (Object* o : objs)
    if (!o->activeInHierarchy_) {
      o->activeInHierarchy_ = true;
      turned.push_back(o);
    }
  if (holdWakes > 0) return;
  for (Object* o : turned) {
    // Indexed, with the size read afresh each time, because a hook may add components to this same
    // object and reallocate the vector.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      if (!o->activeInHierarchy_) break;
      wakeAndEnable(*o->components_[i]);
    }
  }
}

void World::deactivateSubtree(Object& root) {
  std::vector<Object*> objs;
  collectActive(root, objs);
  for (Object* o : objs) o->activeInHierarchy_ = false;
  // Routines stop before any onDisable runs, and as the flags are already down, startRoutine
  // refuses new ones from those hooks. Merely disabling a component leaves its routines running.
  for (Object* o : objs)
    for (auto& c : o->components_) stopRoutinesOf(*c);
  for (Object* o : objs) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      if (o->activeInHierarchy_) break;
      refreshEnable(*o->components_[i]);
    }
  }
}

// Wakes everything held back below these roots in one global order. Wake orders 0, -10, 0 for A,
// B, C give B, A, C, since the stable sort keeps tree order for ties. A wakeOrder that throws
// counts as 0.
void World::wakeHeld(const std::vector<Object*>& roots) {
  std::vector<Object*> objs;
  for (Object* r : roots) collectActive(*r, objs);
  std::vector<Component*> comps;
  for (Object* o : objs)
    for (auto& c : o->components_)
      if (!c->woken_) comps.push_back(c.get());
  std::vector<std::pair<int, Component*>> ordered;
  ordered.reserve(comps.size());
  for (Component* c : comps) {
    int order = 0;
    try {
      order = c->wakeOrder();
    } catch (...) {
    }
    ordered.emplace_back(order, c);
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const Ref<Object> none;
  std::vector<Ref<Component>> refs;
  refs.reserve(ordered.size());
  for (auto& [order, c] : ordered) refs.emplace_back(c);
  // Each entry is checked again, as an earlier hook may have removed, woken or deactivated it.
  for (auto& r : refs) {
    Component* c = r.get();
    if (!c || c->woken_ || !c->object_->activeInHierarchy_) continue;
    wakeAndEnable(*c);
  }
}

void World::startPass() {
  if (startQueue.empty()) return;
  std::stable_sort(startQueue.begin(), startQueue.end(),
                   [](const Component* a, const Component* b) { return a->instanceId() < b->instanceId(); });
  // Components enabled by an onStart are appended to the queue and start in this same pass, after
  // the sorted ones.
  for (size_t i = 0; i < startQueue.size(); ++i) {
    Component* c = startQueue[i];
    // Cleared even if the component is then skipped, so that enabling it later can queue it again.
    c->queuedStart_ = false;
    if (c->started_ || c->freed_ || c->destroyed_ || c->isDestroying() || !c->enableState_) continue;
    c->started_ = true;
    runHook(*c, "onStart", &Component::onStart);
  }
  startQueue.clear();
}

// The array order must match both the numeric values of Pass and the order of updateLists.
bool Component::*World::skipFlag(int pass) {
  static bool Component::*const flags[3] = {&Component::noFixedUpdate_, &Component::noUpdate_,
                                             &Component::noLateUpdate_};
  return flags[pass];
}

void World::listForUpdates(Component& c) {
  for (int p = 0; p < 3; ++p) {
    const uint8_t bit = static_cast<uint8_t>(1u << p);
    if ((c.updateLists_ & bit) || c.*skipFlag(p)) continue;
    c.updateLists_ |= bit;
    UpdateList& l = updateLists[p];
    const int id = c.instanceId();
    auto at = l.items.end();
    if (!l.items.empty() && l.items.back()->instanceId() > id)
      at = std::lower_bound(l.items.begin(), l.items.end(), id,
                            [](const Component* a, int b) { return a->instanceId() < b; });
    const size_t pos = static_cast<size_t>(at - l.items.begin());
    l.items.insert(at, &c);
    if (!l.running) continue;
    // Keep the running pass where it was; a component that was there when the pass began and
    // now sits ahead of it is still visited, as if it had been in the list all along.
    if (pos <= l.cursor) {
      ++l.cursor;
      ++l.end;
    } else if (pos < l.end || id < l.firstNew) {
      ++l.end;
    }
  }
}

void World::updatePass(Pass pass) {
  void (Component::*fn)() = &Component::onUpdate;
  const char* hook = "onUpdate";
  if (pass == Pass::Fixed) {
    fn = &Component::onFixedUpdate;
    hook = "onFixedUpdate";
  } else if (pass == Pass::Late) {
    fn = &Component::onLateUpdate;
    hook = "onLateUpdate";
  }
  const int p = static_cast<int>(pass);
  bool Component::*skip = skipFlag(p);
  UpdateList& l = updateLists[p];
  l.running = true;
  l.end = l.items.size();
  l.firstNew = nextInstanceId();
  // One guard round the whole walk rather than a call into runHook per component: a hook that
  // throws is reported and the walk goes on with the next one, as runHook would.
  l.cursor = 0;
  while (l.cursor < l.end) {
    Component* c = nullptr;
    try {
      for (; l.cursor < l.end; ++l.cursor) {
        c = l.items[l.cursor];
        if (!c->started_ || c->*skip || !c->enableState_ || c->pending_ || c->freed_) continue;
        (c->*fn)();
      }
    } catch (...) {
      reportFailure(GuardContext(hook, c), std::current_exception());
      // The throw skipped the loop's own increment; without this step the same component would be
      // called again forever.
      ++l.cursor;
    }
  }
  l.running = false;
  const uint8_t bit = static_cast<uint8_t>(1u << p);
  // Removal waits until the walk is over because it shifts positions. Clearing the bit lets
  // listForUpdates add the component again when it is re-enabled.
  std::erase_if(l.items, [&](Component* c) {
    if (c->freed_) return true;
    if (!(c->*skip) && c->enableState_) return false;
    c->updateLists_ &= static_cast<uint8_t>(~bit);
    return true;
  });
}

}  // namespace detail
}  // namespace eng
