// Lifecycle order on creation, activation, enabling and destruction; the end-of-frame flush.

#include <algorithm>
#include <functional>

#include "core_fixture.h"

using namespace eng;
using namespace coretest;

namespace {

// The whole trace left by act must equal expected, so an extra hook fails a case just as a missing
// one does. An empty expected means that no hook may run at all.
struct LifecycleCase {
  const char* name;
  std::function<void()> act;  // runs outside any frame
  Trace expected;
  // GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
  // of the struct's raw bytes.
  friend void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }
};

// P (p1, p2) -> C1 (c1) -> G (g); P -> C2 (c2). P starts inactive.
struct Tree {
  Object* p;
  Object* c1;
  Object* g;
  Object* c2;
  Quiet* p1;
};
// Builds the tree without running a hook: P goes inactive before any component is added, so
// nothing below it wakes. Callers then get the full wake and enable sequence from
// p->setActive(true).
Tree makeTree() {
  Object& p = Object::create("P");
  p.setActive(false);
  Object& c1 = Object::create("C1", &p);
  Object& g = Object::create("G", &c1);
  Object& c2 = Object::create("C2", &p);
  Quiet& p1 = p.addComponent<Quiet>("p1");
  p.addComponent<Quiet>("p2");
  c1.addComponent<Quiet>("c1");
  g.addComponent<Quiet>("g");
  c2.addComponent<Quiet>("c2");
  return {&p, &c1, &g, &c2, &p1};
}

class LifecycleOrder : public CoreTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleOrder, HooksRunInOrder) {
  GetParam().act();
  EXPECT_EQ(take(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Core, LifecycleOrder,
    ::testing::Values(
        LifecycleCase{"AddToActiveWakesAndEnablesAtOnce",
                      [] { Object::create("A").addComponent<Quiet>("a"); },
                      {"a.wake", "a.enable"}},
        LifecycleCase{"AddToInactiveWaits", [] {
                        Object& a = Object::create("A");
                        // Must come before addComponent: on an active object the component would
                        // wake and enable at once, as in the case above.
                        a.setActive(false);
                        a.addComponent<Quiet>("a");
                      },
                      {}},
        LifecycleCase{"ActivationIsPreOrderAndWakeEnablePerComponent",
                      [] { makeTree().p->setActive(true); },
                      {"p1.wake", "p1.enable", "p2.wake", "p2.enable", "c1.wake", "c1.enable", "g.wake", "g.enable",
                       "c2.wake", "c2.enable"}},
        LifecycleCase{"DeactivationIsPreOrder", [] {
                        Tree t = makeTree();
                        t.p->setActive(true);
                        // Drops the ten entries of the activation (five components, wake and
                        // enable each), so that expected holds the disables alone.
                        trace().clear();
                        t.p->setActive(false);
                      },
                      {"p1.disable", "p2.disable", "c1.disable", "g.disable", "c2.disable"}},
        LifecycleCase{"InactiveChildStaysAsleep", [] {
                        Tree t = makeTree();
                        // C1's own flag is cleared while P is still inactive, so nothing runs yet.
                        // Activating P then skips C1 and with it G, whose own flag was never
                        // cleared.
                        t.c1->setActive(false);
                        t.p->setActive(true);
                      },
                      {"p1.wake", "p1.enable", "p2.wake", "p2.enable", "c2.wake", "c2.enable"}},
        LifecycleCase{"ClearingEnabledBeforeActivationSuppressesEnable", [] {
                        Object& a = Object::create("A");
                        a.setActive(false);
                        // Waking follows the object's active state, while enabling needs the
                        // component's own flag as well. With that flag cleared before the first
                        // activation, a wakes but is not enabled.
                        a.addComponent<Quiet>("a").setEnabled(false);
                        a.setActive(true);
                      },
                      {"a.wake"}},
        LifecycleCase{"EnabledToggleDoesNotWakeAgain", [] {
                        Quiet& q = Object::create("A").addComponent<Quiet>("a");
                        q.setEnabled(false);
                        q.setEnabled(true);
                      },
                      {"a.wake", "a.enable", "a.disable", "a.enable"}},
        LifecycleCase{"ReactivationEnablesWithoutWake", [] {
                        Object& a = Object::create("A");
                        a.addComponent<Quiet>("a");
                        // The component's own flag is not touched here. Switching the object off
                        // and on is enough for a disable and an enable, and a component that has
                        // woken once is not woken again.
                        a.setActive(false);
                        a.setActive(true);
                      },
                      {"a.wake", "a.enable", "a.disable", "a.enable"}},
        LifecycleCase{"ReparentUnderInactiveDisables", [] {
                        Object& hidden = Object::create("Hidden");
                        hidden.setActive(false);
                        Object& a = Object::create("A");
                        a.addComponent<Quiet>("a");
                        // A is never deactivated itself. Its effective state changes because the
                        // new parent is inactive, and that must disable its components too.
                        a.setParent(&hidden);
                      },
                      {"a.wake", "a.enable", "a.disable"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the frame's hook order --------------------------------------------------------------------

TEST_F(CoreTest, StartPassRunsBeforeTheFirstFixedFrameAndLateCall) {
  Object::create("A").addComponent<Recorder>("a");
  take();
  // The fixed hook runs once for each step that fits into the frame, but update and late run once
  // per frame.
  engine.tick(0.045);  // two fixed steps
  EXPECT_EQ(take(), (Trace{"a.start", "a.fixed", "a.fixed", "a.update", "a.late"}));
}

TEST_F(CoreTest, ComponentsAddedDuringAFrameStartAtTheNextStartPass) {
  // Adds a component from inside the update pass. In that same frame the newcomer wakes and
  // enables at once, gets no update because the running pass does not take it up, and then gets
  // start and late. So a start pass also runs between the updates and the late calls.
  struct Spawner : Component {
    void onUpdate() override {
      if (Time::frameCount() == 1) object().addComponent<Recorder>("late");
    }
  };
  Object::create("A").addComponent<Spawner>();
  engine.tick();
  EXPECT_EQ(take(), (Trace{"late.wake", "late.enable", "late.start", "late.late"}));
}

TEST_F(CoreTest, UpdatesRunInCreationOrder) {
  for (const char* n : {"x", "y", "z"}) Object::create(n).addComponent<Recorder>(n);
  // w is made last but placed first among the roots, so hierarchy order would give w, x, y, z. The
  // expected x, y, z, w follows creation order.
  Object& first = Object::create("w");
  first.setSiblingIndex(0);  // hierarchy order does not matter for updates
  first.addComponent<Recorder>("w");
  engine.tick();
  Trace updates;
  for (auto& s : take())
    if (s.ends_with(".update")) updates.push_back(s);
  EXPECT_EQ(updates, (Trace{"x.update", "y.update", "z.update", "w.update"}));
}

// The update lists hold only enabled components; enabling one mid-pass keeps creation order:
// one made before the pass and still ahead of it is visited, one already passed waits a frame.
TEST_F(CoreTest, ComponentsEnabledDuringAPassKeepCreationOrder) {
  // Enables the listed components from inside its own update. The list is cleared afterwards, so
  // later frames show only what the update lists do by themselves.
  struct Toggler : Component {
    std::vector<Component*> wake;
    void onUpdate() override {
      note("t.update");
      for (Component* c : wake) c->setEnabled(true);
      wake.clear();
    }
  };
  // The test rests on the creation order b, t, d: b's place in the pass comes before the toggler's
  // and d's after it.
  Recorder& b = Object::create("B").addComponent<Recorder>("b");
  Toggler& t = Object::create("T").addComponent<Toggler>();
  Recorder& d = Object::create("D").addComponent<Recorder>("d");
  // The first tick lets all three start while enabled. The second runs with b and d off, so both
  // are out of the pass before the toggler turns them on.
  engine.tick();
  b.setEnabled(false);
  d.setEnabled(false);
  engine.tick();
  take();
  // Empties the whole trace but keeps the update entries, so enable, disable and late calls do not
  // disturb the comparison.
  auto updates = [&] {
    Trace u;
    for (auto& s : take())
      if (s.ends_with(".update")) u.push_back(s);
    return u;
  };
  t.wake = {&b, &d};
  engine.tick();
  EXPECT_EQ(updates(), (Trace{"t.update", "d.update"})) << "b was passed already";
  engine.tick();
  EXPECT_EQ(updates(), (Trace{"b.update", "t.update", "d.update"}));
  // Off and on between two frames must not leave d in the list twice, which would show as a second
  // d.update.
  d.setEnabled(false);
  d.setEnabled(true);
  engine.tick();
  EXPECT_EQ(updates(), (Trace{"b.update", "t.update", "d.update"})) << "listed once";
  // Here the object goes inactive while the component's own flag stays set. That too must take d
  // out of the updates, and activation must put it back in its place.
  d.object().setActive(false);
  engine.tick();
  EXPECT_EQ(updates(), (Trace{"b.update", "t.update"}));
  d.object().setActive(true);
  engine.tick();
  EXPECT_EQ(updates(), (Trace{"b.update", "t.update", "d.update"}));
}

// --- destruction -------------------------------------------------------------------------------

TEST_F(CoreTest, DestroyedObjectResolvesUntilTheFlushThenReadsAsNone) {
  Tree t = makeTree();
  t.p->setActive(true);
  Ref<Object> parent = *t.p;
  Ref<Object> grandchild = *t.g;
  Ref<Quiet> comp = *t.p1;
  // Runs the outstanding starts now; otherwise they would show up in the trace of the flush.
  engine.tick();
  take();

  destroy(*t.p);
  destroy(*t.p);  // idempotent
  EXPECT_TRUE(parent.alive());
  // Marking is immediate and reaches the whole subtree: G and p1 were never passed to destroy(),
  // yet they read as destroying before another frame has run.
  EXPECT_TRUE(grandchild->isDestroying());
  EXPECT_TRUE(comp->isDestroying());
  EXPECT_TRUE(take().empty());

  engine.tick();
  // Each component gets its disable and destroy together before the next one's turn, parents
  // before children. The repeated destroy() must not add a second set of entries.
  EXPECT_EQ(take(), (Trace{"p1.disable", "p1.destroy", "p2.disable", "p2.destroy", "c1.disable", "c1.destroy",
                           "g.disable", "g.destroy", "c2.disable", "c2.destroy"}));
  EXPECT_FALSE(parent.alive());
  EXPECT_FALSE(grandchild.alive());
  EXPECT_EQ(comp.get(), nullptr);
  // On a dead reference get() gives null, but access through -> throws.
  EXPECT_THROW((void)comp->label, MissingReference);
  EXPECT_TRUE(detail::sceneRoots().empty());
}

TEST_F(CoreTest, PendingObjectGetsNoMoreFrameCalls) {
  struct Killer : Component {
    Ref<Object> victim;
    void onUpdate() override { destroy(*victim); }
  };
  Object& k = Object::create("K");
  Object& v = Object::create("V");
  // The killer is added before the recorder, so it updates first. In the other order v.update
  // would run before the kill and appear in the trace.
  k.addComponent<Killer>().victim = v;
  v.addComponent<Recorder>("v");
  engine.tick(0.025);  // one fixed step before the kill
  EXPECT_EQ(take(), (Trace{"v.wake", "v.enable", "v.start", "v.fixed", "v.disable", "v.destroy"}));
}

TEST_F(CoreTest, NeverWokenComponentGetsNoDestroyHooks) {
  Object& a = Object::create("A");
  // Inactive before the component is added, so a never wakes, and the flush must then leave the
  // trace empty.
  a.setActive(false);
  a.addComponent<Quiet>("a");
  destroy(a);
  engine.tick();
  EXPECT_TRUE(take().empty());
}

TEST_F(CoreTest, DestroyingAComponentLeavesItsObject) {
  Object& a = Object::create("A");
  Quiet& q = a.addComponent<Quiet>("q");
  a.addComponent<Quiet>("keep");
  take();
  // q has woken and been enabled but has not started. It still gets disable and destroy, so these
  // do not depend on a start.
  destroy(q);
  engine.tick();
  EXPECT_EQ(take(), (Trace{"keep.start", "q.disable", "q.destroy"}));  // the pending one never starts
  ASSERT_EQ(a.components().size(), 1u);
  EXPECT_TRUE(a.getComponent<Quiet>());
}

TEST_F(CoreTest, DestroyCalledDuringTheFlushJoinsIt) {
  // Destroys another object from its own destroy hook, that is, while the flush is running.
  // Calling Quiet::onDestroy() first puts a.destroy ahead of what the destruction of next records.
  struct Chain : Quiet {
    using Quiet::Quiet;
    Ref<Object> next;
    void onDestroy() override {
      Quiet::onDestroy();
      if (next) destroy(*next);
    }
  };
  Object& a = Object::create("A");
  Object& b = Object::create("B");
  a.addComponent<Chain>("a").next = b;
  b.addComponent<Quiet>("b");
  take();
  destroy(a);
  // One tick must remove both objects. b is not yet marked when the start pass runs, so it gets
  // b.start, while a is already pending and never starts. During the flush a's hook marks b, whose
  // disable and destroy follow at once instead of a frame later.
  engine.tick();
  EXPECT_EQ(take(), (Trace{"b.start", "a.disable", "a.destroy", "b.disable", "b.destroy"}));
  EXPECT_TRUE(detail::sceneRoots().empty());
}

TEST_F(CoreTest, TimedDestroyActsAtTheFirstFlushAfterScaledSeconds) {
  Ref<Object> a = Object::create("A");
  destroy(*a, 0.5);
  int frames = 0;
  // Five frames of 0.1 s reach the delay of 0.5 s, and the flush of the fifth already destroys the
  // object. The bound of 100 ends the loop if the reference never dies.
  while (a.alive() && frames < 100) {
    engine.tick(0.1);
    ++frames;
  }
  EXPECT_EQ(frames, 5);

  Ref<Object> b = Object::create("B");
  Time::setTimeScale(0);
  destroy(*b, 0.1);
  frames = 0;
  // Thirty frames of 0.1 s make 3 s of unscaled time, thirty times the delay, but none of it
  // counts at time scale 0.
  while (b.alive() && frames < 30) {
    engine.tick(0.1);
    ++frames;
  }
  EXPECT_TRUE(b.alive());  // scaled time stands still
}

// --- lookups -----------------------------------------------------------------------------------

struct Base : Component {};
struct Derived : Base {};

TEST_F(CoreTest, LookupsFollowHierarchyOrderAndActiveRules) {
  Object& root = Object::create("Root");
  Object& a = Object::create("A", &root);
  Object& b = Object::create("B", &root);
  // Hidden sits under A, so hierarchy order is Root, A, Hidden, B, although B was created earlier.
  // As the one inactive object, it tells lookups with and without inactive objects apart.
  Object& hidden = Object::create("Hidden", &a);
  hidden.setActive(false);
  Derived& d1 = a.addComponent<Derived>();
  Base& b1 = b.addComponent<Base>();
  Derived& dh = hidden.addComponent<Derived>();

  EXPECT_EQ(root.getComponentInChildren<Base>().get(), &d1);
  EXPECT_EQ(root.getComponentsInChildren<Base>().size(), 2u);
  EXPECT_EQ(root.getComponentsInChildren<Base>(IncludeInactive::Yes).size(), 3u);
  // Index 1 is dh although it was added last: the result is d1, dh, b1, since A's subtree is
  // finished before B.
  EXPECT_EQ(root.getComponentsInChildren<Base>(IncludeInactive::Yes)[1].get(), &dh);
  EXPECT_EQ(findAll<Derived>().size(), 1u);
  EXPECT_EQ(findFirst<Base>().get(), &d1);
  // The search upwards begins at the object itself and here accepts a component on an inactive
  // one. From B it meets a plain Base and then Root, finds no Derived and gives null.
  EXPECT_EQ(hidden.getComponentInParent<Base>().get(), &dh);
  EXPECT_EQ(b.getComponentInParent<Derived>().get(), nullptr);
  EXPECT_EQ(root.child("A/Hidden").get(), &hidden);  // child() sees inactive ones
  EXPECT_EQ(findByName("Hidden").get(), nullptr);    // findByName does not
  EXPECT_EQ(findByName("B").get(), &b);
  EXPECT_EQ(findByName("Root/A").get(), &a);
  (void)b1;
}

// Lookups by type id answer as dynamic_cast does, also for interfaces that sit at an offset
// inside the component and for types met in a different order.
struct Clickable {
  virtual ~Clickable() = default;
  int clicks = 0;
};
// Comes first among Button's bases, so in the usual layouts Component and Clickable sit at an
// offset. A lookup that returned an unadjusted address would then give a wrong pointer.
struct Padding {
  virtual ~Padding() = default;
  double pad[3] = {};
};
struct Button : Padding, Component, Clickable {};
struct BigButton : Button {};

TEST_F(CoreTest, TypeIdLookupsMatchDynamicCast) {
  Object& o = Object::create("O");
  Base& base = o.addComponent<Base>();
  Derived& derived = o.addComponent<Derived>();
  Button& button = o.addComponent<Button>();
  BigButton& big = o.addComponent<BigButton>();
  for (int round = 0; round < 2; ++round) {  // the first round learns, the second reads back
    // Each component is asked for six types, so misses are compared as well: both casts must give
    // null there.
    for (const auto& c : o.components()) {
      Component* p = c.get();
      EXPECT_EQ(componentCast<Base>(p), dynamic_cast<Base*>(p));
      EXPECT_EQ(componentCast<Derived>(p), dynamic_cast<Derived*>(p));
      EXPECT_EQ(componentCast<Clickable>(p), dynamic_cast<Clickable*>(p));
      EXPECT_EQ(componentCast<Padding>(p), dynamic_cast<Padding*>(p));
      EXPECT_EQ(componentCast<BigButton>(p), dynamic_cast<BigButton*>(p));
      EXPECT_EQ(componentCast<const Button>(static_cast<const Component*>(p)), dynamic_cast<const Button*>(p));
    }
  }
  // The casts to void* are needed. Comparing the typed pointers would convert Button* to
  // Clickable* implicitly, apply the offset and find them equal.
  EXPECT_NE(static_cast<void*>(componentCast<Clickable>(&button)), static_cast<void*>(&button));  // at an offset
  EXPECT_EQ(o.getComponent<Clickable>().get(), static_cast<Clickable*>(&button));
  // Base and Derived count; Button derives from Component directly and is not a Base.
  EXPECT_EQ(o.getComponents<Base>().size(), 2u);
  EXPECT_EQ(o.getComponent<Button>().get(), &button);
  EXPECT_EQ(o.getComponents<Button>()[1].get(), &big);
  EXPECT_EQ(o.getComponent<Derived>().get(), &derived);
  (void)base;
}

// Names that end an object's path, as scripts and flow tests address objects.
TEST_F(CoreTest, PathEndLookupsMatchTheLastNamesInHierarchyOrder) {
  Object& kept = Object::create("Kept");
  Object& keptBtn = Object::create("btn", &kept);
  // Kept was created first, but being persistent puts its btn last in the results.
  makePersistent(kept);
  Object& list = Object::create("List");
  Object& off = Object::create("Soldier", &list);
  Object& offBtn = Object::create("btn", &off);
  // findAllByPathEnd must still list the btn under this inactive object, while findByPathEnd
  // passes over it and gives soldierBtn.
  off.setActive(false);
  Object& soldier = Object::create("Soldier", &list);
  Object& soldierBtn = Object::create("btn", &soldier);
  Object& deep = Object::create("Soldier", &Object::create("Panel", &soldierBtn));
  Object& archer = Object::create("Archer", &list);
  Object& archerBtn = Object::create("btn", &archer);
  Object& gone = Object::create("btn", &archer);
  // No tick follows in this test, so gone stays pending under a live parent, and the lookup itself
  // has to leave it out.
  destroy(gone);

  using Refs = std::vector<Object*>;
  // Unwraps the refs to plain pointers, so that results compare with the expected lists by
  // identity and order.
  auto all = [](std::string_view path) {
    Refs out;
    for (const Ref<Object>& r : findAllByPathEnd(path)) out.push_back(r.get());
    return out;
  };
  const std::pair<const char*, Refs> cases[] = {
      {"btn", {&offBtn, &soldierBtn, &archerBtn, &keptBtn}},  // scene first, then persistent; pending left out
      {"Soldier/btn", {&offBtn, &soldierBtn}},
      {"List/Soldier/btn", {&offBtn, &soldierBtn}},
      {"Soldier", {&off, &soldier, &deep}},
      {"btn/Panel/Soldier", {&deep}},
      {"Archer/Soldier", {}},     // names must be direct parents
      {"oldier/btn", {}},         // whole names only
      {"", {}},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(all(path), expected) << path;
  EXPECT_EQ(findByPathEnd("Soldier/btn").get(), &soldierBtn);  // the first live match
  EXPECT_EQ(findByPathEnd("Kept/btn").get(), &keptBtn);
  EXPECT_EQ(findByPathEnd("Missing").get(), nullptr);
  EXPECT_EQ(pathOf(deep), "List/Soldier/btn/Panel/Soldier");
}

TEST_F(CoreTest, InstanceIdsAreUniqueAndIncreasing) {
  Object& a = Object::create("A");
  // Objects and components share one increasing order of ids, so the component's falls between
  // those of the two objects.
  Component& c = a.addComponent<Base>();
  Object& b = Object::create("B");
  EXPECT_GT(a.instanceId(), 0);
  EXPECT_LT(a.instanceId(), c.instanceId());
  EXPECT_LT(c.instanceId(), b.instanceId());
}

// What caches of an object's parts compare: each change of its components or children moves
// its structure revision to a value never seen before, and nothing else does; its subtree
// revision moves with its own and with those of every object below it, and with nothing else.
TEST_F(CoreTest, StructureRevisionMovesWithComponentsAndChildrenOnly) {
  Object& p = Object::create("P");
  Object& a = Object::create("A", &p);
  Object& b = Object::create("B", &p);
  Object& g = Object::create("G", &a);
  Object& other = Object::create("Other");
  Object& templ = Templates::create("T");
  Object::create("TChild", &templ);
  // One change, with the objects whose own structure it alters. moved may name objects that the
  // loop does not watch, such as g and b; they still count for the subtree revisions of their
  // ancestors.
  struct Case {
    const char* name;
    std::function<void()> act;
    std::vector<Object*> moved;  // the objects whose revision changes
  };
  // The rows share one scene and run in order. The second destroys the component that the first
  // added, and b must be under other before its destruction can move other's revision. Reordering
  // rows changes what later ones test.
  const std::vector<Case> cases = {
      {"add a component", [&] { a.addComponent<Base>(); }, {&a}},
      {"destroy a component", [&] { destroy(*a.getComponent<Base>()); frames(1); }, {&a}},
      {"add a component below", [&] { g.addComponent<Base>(); }, {&g}},
      {"create a child below", [&] { Object::create("H", &g); }, {&g}},
      {"create a child", [&] { Object::create("C", &b); }, {&b}},
      {"reorder children", [&] { b.setSiblingIndex(0); }, {&p}},
      {"re-parent", [&] { b.setParent(&other); }, {&p, &other}},
      {"destroy a child", [&] { destroy(b); frames(1); }, {&other}},
      {"instantiate under", [&] { instantiate(templ, &a); }, {&a}},
      {"move, deactivate, rename", [&] {
         a.transform().setLocalPosition({1, 2, 3});
         a.setActive(false);
         a.setName("A2");
         frames(1);
       }, {}},
  };
  // Holds the structure revisions met so far, starting with those from setup, so that a return to
  // an older value is noticed.
  std::vector<uint64_t> seen;
  for (Object* o : {&p, &a, &other}) seen.push_back(o->structureRevision());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // b cannot be watched: one row destroys it, and later rows go on reading the watched objects.
    const std::vector<Object*> watched = {&p, &a, &other};
    std::vector<uint64_t> before, beforeBelow;
    for (Object* o : watched) {
      before.push_back(o->structureRevision());
      beforeBelow.push_back(o->subtreeRevision());
    }
    c.act();
    for (size_t i = 0; i < watched.size(); ++i) {
      // Evaluated after the act, on the hierarchy as it then stands, so a row must not list an
      // object that it destroys. Example: adding a component to g gives true for p and a, which
      // lie above g, and false for other.
      const bool below = std::any_of(c.moved.begin(), c.moved.end(),
                                     [&](Object* m) { return m == watched[i] || m->isChildOf(*watched[i]); });
      EXPECT_EQ(watched[i]->subtreeRevision() != beforeBelow[i], below) << watched[i]->name();
      const uint64_t now = watched[i]->structureRevision();
      const bool moved = std::find(c.moved.begin(), c.moved.end(), watched[i]) != c.moved.end();
      EXPECT_EQ(now != before[i], moved) << watched[i]->name();
      if (moved) {
        // Differing from the previous value is not enough: a cache filled several changes ago
        // would take a reused value for its own.
        EXPECT_EQ(std::find(seen.begin(), seen.end(), now), seen.end()) << "a revision seen before";
        seen.push_back(now);
      }
    }
  }
  // A new object never starts at a revision another object had.
  const uint64_t fresh = Object::create("New").structureRevision();
  EXPECT_EQ(std::find(seen.begin(), seen.end(), fresh), seen.end());
}

TEST_F(CoreTest, LayerIsKeptWithinRange) {
  Object& a = Object::create("A");
  a.setLayer(9);
  EXPECT_EQ(a.layer(), 9);
  // 40 is clamped to the highest layer, 31, and logged. The count of 1 also shows that the valid 9
  // caused no warning.
  a.setLayer(40);
  EXPECT_EQ(a.layer(), 31);
  EXPECT_EQ(logs.count(log::Level::Warning, "outside 0-31"), 1u);
}

}  // namespace
