// Instantiate: deep copies, ref remapping, templates, placement; persistent listeners follow the copy.

#include "core_fixture.h"

using namespace eng;
using namespace coretest;

namespace {

// Holds one of each kind of link a copy has to deal with: single refs, a list of refs, events, a
// routine handle and a plain pointer.
struct Part : Quiet {
  using Quiet::Quiet;
  int hp = 10;
  Ref<Object> partner;          // inside or outside the tree
  Ref<Part> sibling;
  std::vector<Ref<Object>> list;
  UIEvent onHit;
  Event<int> runtimeOnly;
  RoutineHandle routine;
  const Part* rawSource = nullptr;  // fixed by remapRefs
  // A plain pointer is not a Ref, so the component translates it itself: map turns a pointer into
  // the source tree into its counterpart in the copy. Without this the copy would still point at
  // the source's barrel.
  void remapRefs(const RefRemap& remap) override {
    if (rawSource) rawSource = static_cast<const Part*>(remap.map(const_cast<Part*>(rawSource)));
  }
  void hit() { note(label + " hit on " + object().name() + "#" + std::to_string(object().instanceId())); }
  // Never finishes, so the source's handle is still running when the copy's is found to be unset.
  Routine idle() {
    for (;;) co_await wait::nextFrame;
  }
};

TEST_F(CoreTest, InstantiateCopiesTheTreeAndRemapsRefsThatPointInside) {
  Object& outside = Object::create("Outside");
  Object& src = Object::create("Unit");
  src.setLayer(9);
  src.setTag("Enemy");
  src.transform().setLocalPosition({1, 2, 3});
  Object& gun = Object::create("Gun", &src);
  Object& off = Object::create("Off", &src);
  off.setActive(false);
  Part& body = src.addComponent<Part>("body");
  Part& barrel = gun.addComponent<Part>("barrel");
  body.hp = 42;
  body.partner = outside;
  body.sibling = barrel;
  body.list = {gun, outside, off};
  body.rawSource = &barrel;
  body.onHit.addPersistent(Ref<Part>(barrel), &Part::hit);
  body.onHit.addListener([] { note("runtime listener"); });
  body.runtimeOnly.add([](int) { note("copied?"); });
  body.startRoutine(body.idle(), &body.routine);
  barrel.partner = src;
  // Drops the wake and enable lines of the setup, so the next trace holds only what the copy does.
  take();

  Object& copy = instantiate(src, nullptr, AtWorld({5, 0, 0}));
  // Parts wake within instantiate itself, parent before child, each enabled right after its own
  // wake.
  EXPECT_EQ(take(), (Trace{"body.wake", "body.enable", "barrel.wake", "barrel.enable"}));
  EXPECT_EQ(copy.name(), "Unit");
  EXPECT_EQ(copy.layer(), 9);
  EXPECT_EQ(copy.tag(), "Enemy");
  // The requested world position wins over the source's own (1, 2, 3).
  EXPECT_EQ(copy.transform().position(), glm::vec3(5, 0, 0));
  ASSERT_EQ(copy.children().size(), 2u);
  Object& copyGun = *copy.children()[0];
  Object& copyOff = *copy.children()[1];
  EXPECT_FALSE(copyOff.activeSelf());

  Part& cb = *copy.getComponent<Part>();
  Part& cbarrel = *copyGun.getComponent<Part>();
  EXPECT_EQ(cb.hp, 42);
  EXPECT_EQ(cb.partner.get(), &outside);  // outside the source: kept
  EXPECT_EQ(cb.sibling.get(), &cbarrel);  // inside: remapped
  EXPECT_EQ(cbarrel.partner.get(), &copy);
  ASSERT_EQ(cb.list.size(), 3u);
  EXPECT_EQ(cb.list[0].get(), &copyGun);
  EXPECT_EQ(cb.list[1].get(), &outside);
  EXPECT_EQ(cb.list[2].get(), &copyOff);
  EXPECT_EQ(cb.rawSource, &cbarrel);
  EXPECT_FALSE(cb.routine.isSet());  // routines are not copied
  EXPECT_TRUE(body.routine.running());
  // The source is untouched.
  EXPECT_EQ(body.sibling.get(), &barrel);

  cb.onHit.invoke();  // persistent listener now aims at the copy; run-time one was not copied
  // This one line proves two things: the id is that of the copied gun, not the source's, and no
  // "runtime listener" line stands beside it.
  EXPECT_EQ(take(), (Trace{"barrel hit on Gun#" + std::to_string(copyGun.instanceId())}));
  cb.runtimeOnly.invoke(1);
  EXPECT_TRUE(take().empty());
}

// The copying buffers are kept between instantiates: copies made one after another (a large tree
// then a small one, a copy of a copy) and one made while another wakes each point into
// themselves alone.
struct Spawner : Quiet {
  using Quiet::Quiet;
  Ref<Object> spawnOnWake;
  Ref<Object> spawned;
  Ref<Object> self;
  // Starts a second instantiate while the first is still waking its copy, which is the nested case
  // the shared buffers must survive.
  void onWake() override {
    Quiet::onWake();
    if (spawnOnWake) spawned = instantiate(*spawnOnWake, nullptr, KeepLocal);
  }
};

TEST_F(CoreTest, CopiesOneAfterAnotherOrOneInsideAnotherEachPointIntoThemselves) {
  Object& outside = Object::create("Outside");
  // Builds a chain of `depth` objects under a root. The Part at the far end refers to the root, to
  // its own object and to one object outside, so it has both refs that must be remapped and one
  // that must not.
  const auto tree = [&](const char* name, int depth) -> Object& {
    Object& root = Object::create(name);
    Object* at = &root;
    for (int i = 0; i < depth; ++i) at = &Object::create(std::string(name) + std::to_string(i), at);
    Part& leaf = at->addComponent<Part>("leaf");
    leaf.partner = root;
    leaf.list = {*at, outside};
    return root;
  };
  const auto leafOf = [](Object& root) -> Part& {
    Object* at = &root;
    while (!at->children().empty()) at = at->children()[0];
    return *at->getComponent<Part>();
  };
  // Checks the three refs of a tree's leaf: the root and the leaf object must belong to this very
  // tree, while the outside object stays shared.
  const auto pointsIntoItself = [&](Object& root, const char* what) {
    Part& leaf = leafOf(root);
    EXPECT_EQ(leaf.partner.get(), &root) << what;
    ASSERT_EQ(leaf.list.size(), 2u) << what;
    EXPECT_EQ(leaf.list[0].get(), &leaf.object()) << what;
    EXPECT_EQ(leaf.list[1].get(), &outside) << what;
  };
  // 13 objects against 2, so entries left in the buffers by the large copy would show up in the
  // small one.
  Object& large = tree("Large", 12);
  Object& small = tree("Small", 1);
  Object& a = instantiate(large, nullptr, KeepLocal);
  Object& b = instantiate(small, nullptr, KeepLocal);
  Object& c = instantiate(a, nullptr, KeepLocal);
  pointsIntoItself(a, "the large copy");
  pointsIntoItself(b, "the small copy after it");
  pointsIntoItself(c, "a copy of the copy");
  // The source is checked as well, since copying must not redirect its refs.
  pointsIntoItself(large, "the large source");

  Object& host = Object::create("Host");
  Spawner& spawner = host.addComponent<Spawner>("spawner");  // wakes before it has anything to spawn
  spawner.spawnOnWake = small;
  spawner.self = host;
  Object& hostCopy = instantiate(host, nullptr, KeepLocal);  // the copy wakes, and spawns, inside
  Spawner& copied = *hostCopy.getComponent<Spawner>();
  ASSERT_TRUE(copied.spawned);
  // The original woke before spawnOnWake was set, so only the copy has spawned anything.
  EXPECT_FALSE(spawner.spawned);
  // The outer copy's own ref must be right even though another copy was made before the outer one
  // was finished.
  EXPECT_EQ(copied.self.get(), &hostCopy);
  pointsIntoItself(*copied.spawned, "made while another copy wakes");
  take();
}

TEST_F(CoreTest, TemplatesStayDormantAndTheirCopiesWake) {
  Object& tpl = Templates::create("Die");
  Object& face = Object::create("Face", &tpl);
  tpl.addComponent<Part>("tpl");
  face.addComponent<Part>("face");
  EXPECT_TRUE(tpl.isTemplate());
  EXPECT_TRUE(face.isTemplate());
  EXPECT_FALSE(tpl.activeInHierarchy());
  EXPECT_TRUE(findAll<Part>(IncludeInactive::Yes).empty());  // templates belong to no scene
  EXPECT_TRUE(tpl.getComponentInChildren<Part>());            // but can be read
  engine.tick();
  // Neither adding the components nor a whole tick wakes anything in a template.
  EXPECT_TRUE(take().empty());  // never wake

  EXPECT_EQ(Templates::find("Die").get(), &tpl);
  // Instantiating a component copies the object it sits on and returns the matching component of
  // the copy. Only the Face branch is copied here, so no "tpl" line appears below.
  Part& copyFace = instantiate(*face.getComponent<Part>());
  EXPECT_EQ(copyFace.object().name(), "Face");
  EXPECT_FALSE(copyFace.object().isTemplate());
  EXPECT_EQ(take(), (Trace{"face.wake", "face.enable"}));
  engine.tick();
  // Start is left to the next tick, while wake and enable came with the copy.
  EXPECT_EQ(take(), (Trace{"face.start"}));
}

TEST_F(CoreTest, InstantiatePlacement) {
  Object& parent = Object::create("Parent");
  parent.transform().setPosition({10, 0, 0});
  Object& src = Object::create("Src");
  src.transform().setPosition({1, 0, 0});
  // The source has no parent, so its local position is (1, 0, 0); kept under a parent at 10, that
  // lands at 11 in the world.
  EXPECT_EQ(instantiate(src, &parent, KeepLocal).transform().position(), glm::vec3(11, 0, 0));
  // Here the world position is kept instead, so the local one becomes 1 - 10 = -9.
  EXPECT_EQ(instantiate(src, &parent, KeepWorld).transform().position(), glm::vec3(1, 0, 0));
  Object& at = instantiate(src, &parent, AtWorld({0, 5, 0}));
  EXPECT_EQ(at.transform().position(), glm::vec3(0, 5, 0));
  EXPECT_EQ(at.parent(), &parent);
}

// A copy constructor that juggles temporaries must not leave stale refs to remap.
struct Juggler : Component {
  Ref<Object> keep;
  std::vector<Ref<Object>> grown;
  Juggler() = default;
  // Makes refs that are cleared, destroyed or moved before the copy is finished. A remap that
  // relied on where each ref was first built would write to dead memory.
  Juggler(const Juggler& o) : Component(o), keep(o.keep) {
    Ref<Object> tmp = o.keep;
    tmp = nullptr;
    for (int i = 0; i < 40; ++i) grown.push_back(o.keep);  // reallocates as it grows
  }
};

TEST_F(CoreTest, TemporaryRefsInACopyConstructorAreHarmless) {
  Object& src = Object::create("Src");
  // The ref points at its own object, so it lies inside the copied tree and has to be remapped.
  src.addComponent<Juggler>().keep = src;
  Object& copy = instantiate(src);
  Juggler& j = *copy.getComponent<Juggler>();
  EXPECT_EQ(j.keep.get(), &copy);
  ASSERT_EQ(j.grown.size(), 40u);
  // All 40 must be remapped where they ended up, not where they stood before the vector grew.
  for (auto& r : j.grown) EXPECT_EQ(r.get(), &copy);
}

TEST_F(CoreTest, CopyOfAnInactiveSourceStaysAsleep) {
  Object& src = Object::create("Src");
  src.addComponent<Part>("p");
  src.setActive(false);
  take();
  Object& copy = instantiate(src);
  EXPECT_FALSE(copy.activeInHierarchy());
  // The copy takes over the inactive state, so instantiate runs no hook on it at all.
  EXPECT_TRUE(take().empty());
  copy.setActive(true);
  // The first activation makes up for the missed wake and then enables, without waiting for a
  // tick.
  EXPECT_EQ(take(), (Trace{"p.wake", "p.enable"}));
}

}  // namespace
