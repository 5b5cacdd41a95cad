// Physics through objects and components: poses both ways, contact hooks, triggers, run-time
// switches, layers, destruction and queries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/same_bits.h"
#include "case_name.h"
#include "engine/physics/physics.h"

namespace eng {
namespace {

// Fifty frames make one simulated second, which is the scale for the frame counts below.
constexpr double kStep = 0.02;  // one fixed step per frame

// Writes every contact hook it receives as "<label> <hook> <other object>".
struct Probe : Component {
  std::string label;
  // Not owned, and used without a null check: a default-made probe needs it set before its first
  // hook. Several probes may share one list, which then holds their lines in the order heard.
  std::vector<std::string>* out = nullptr;
  glm::vec3 lastImpulse{0.f};
  glm::vec3 lastNormal{0.f};
  int lastContacts = 0;
  Probe() = default;
  Probe(std::string l, std::vector<std::string>* o) : label(std::move(l)), out(o) {}
  // The name is that of the object handed to the hook; for a die that is the child with the
  // collider, so others hear "Model" and not "Die".
  void note(const char* hook, const Object& other) { out->push_back(label + " " + hook + " " + other.name()); }
  // Keeps the values of the latest enter. A contact without points leaves the normal as it was, so
  // the count is stored as well for a test to check.
  void onCollisionEnter(const Collision& c) override {
    note("enter", c.object());
    lastImpulse = c.impulse();
    lastContacts = c.contactCount();
    if (lastContacts > 0) lastNormal = c.contact(0).normal;
  }
  void onCollisionExit(const Collision& c) override { note("exit", c.object()); }
  void onTriggerEnter(Collider& c) override { note("trigger-enter", c.object()); }
  void onTriggerExit(Collider& c) override { note("trigger-exit", c.object()); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // This body runs once the members, the engine among them, have been built. The layers are
  // process-wide and one test changes the matrix, hence a reset on both sides.
  PhysicsTest() {
    log::setEcho(false);
    Layers::resetToDefaults();
  }
  ~PhysicsTest() override {
    Layers::resetToDefaults();
    log::setEcho(true);
  }

  // The slab is 2 thick and centred at -1, so its top is at y 0 and a cube of edge 1 rests with
  // its centre at 0.5.
  Object& ground() {
    Object& g = Object::create("Ground");
    g.setLayer(6);
    g.transform().setPosition({0, -1, 0});
    g.addComponent<BoxCollider>().size = {40, 2, 40};
    return g;
  }

  // A die: a root with the body, a child model with the collider.
  Object& die(glm::vec3 at, int modelLayer = 7) {
    Object& root = Object::create("Die");
    root.transform().setPosition(at);
    root.addComponent<Rigidbody>();
    Object& model = Object::create("Model", &root);
    model.setLayer(modelLayer);
    model.addComponent<BoxCollider>();
    return root;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.tick(kStep);
  }

  // Whole lines must match, so "die enter Ground" does not count a trigger-enter line.
  int count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines)
      if (l == line) ++n;
    return n;
  }

  // Declared before the engine and so destroyed after it; the probes that point here go first.
  std::vector<std::string> lines;
  log::Capture logs;
  Engine engine;
};

TEST_F(PhysicsTest, DieLandsItsTransformFollowsAndBothObjectsHearTheContact) {
  Object& g = ground();
  g.addComponent<Probe>("ground", &lines);
  Object& d = die({0, 2, 0});
  // Kept for its last impulse and normal, which the lines do not hold.
  Probe& rootProbe = d.addComponent<Probe>("root", &lines);
  d.children()[0]->addComponent<Probe>("model", &lines);
  // 2.4 s, enough for the drop of 1.5 units and for the die to settle.
  frames(120);

  EXPECT_NEAR(d.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(d.children()[0]->transform().position().y, 0.5f, 0.02f);
  // One contact is heard on both objects of the die, the one with the body and the one with the
  // collider, and once on each.
  EXPECT_EQ(count("root enter Ground"), 1);
  EXPECT_EQ(count("model enter Ground"), 1);
  EXPECT_EQ(count("ground enter Model"), 1);
  EXPECT_EQ(count("root exit Ground"), 0);
  EXPECT_GT(rootProbe.lastImpulse.y, 0.f) << "the ground pushes the die up";
  EXPECT_GT(rootProbe.lastContacts, 0);
  EXPECT_NEAR(rootProbe.lastNormal.y, 1.f, 1e-3f) << "from the ground towards the die";
  Probe& groundProbe = *g.getComponent<Probe>();
  // Both sides hear the same contact, each seen from its own side: the impulse and the normal
  // change sign with the receiver.
  EXPECT_LT(groundProbe.lastImpulse.y, 0.f) << "the ground receives the opposite";
  EXPECT_NEAR(groundProbe.lastNormal.y, -1.f, 1e-3f);
  EXPECT_EQ(logs.count(log::Level::Error), 0u);
}

// A move written to a transform has to reach the body before the next step. A dynamic body is put
// there and goes on under gravity; a kinematic one is carried there and gets the speed of the
// move.
TEST_F(PhysicsTest, CodeMovedTransformsReachTheBodies) {
  ground();
  Object& d = die({0, 0.5f, 0});
  frames(5);
  d.transform().setPosition({3, 4, 0});  // dynamic: teleported, keeps falling from there
  frames(1);
  EXPECT_NEAR(d.transform().position().x, 3.f, 1e-4f);
  // One step of falling takes off far less than 0.1, so a lower height would mean the body had not
  // followed the move.
  EXPECT_GT(d.transform().position().y, 3.9f);

  Object& k = Object::create("Kinematic");
  Rigidbody& rb = k.addComponent<Rigidbody>();
  rb.isKinematic = true;
  k.addComponent<SphereCollider>();
  // Placed after its components were added and before the first step, so the body has to start
  // from the transform as it is at that step.
  k.transform().setPosition({-5, 3, 0});
  frames(30);
  EXPECT_NEAR(k.transform().position().y, 3.f, 1e-5f) << "no gravity on a kinematic body";
  k.transform().setPosition({-5, 2, 0});
  frames(1);
  // From y 3 to 2 in one step: -1 / 0.02 s = -50.
  EXPECT_NEAR(rb.velocity().y, -50.f, 0.1f) << "the move over one step is its velocity";
}

TEST_F(PhysicsTest, TriggerReportsEnterAndExitOnceToBothSides) {
  ground();
  Object& zone = Object::create("Zone");
  zone.setLayer(12);
  // The zone reaches from y 2.5 to 3.5. A die with half height 0.5 enters with its centre near 4
  // and is out again near 2, before it lands at 0.5.
  zone.transform().setPosition({0, 3, 0});
  BoxCollider& box = zone.addComponent<BoxCollider>();
  box.size = {3, 1, 3};
  box.isTrigger = true;
  zone.addComponent<Probe>("zone", &lines);
  Object& d = die({0, 6, 0});
  d.addComponent<Probe>("die", &lines);
  // 3 s, long enough to fall through the zone and come to rest, so a repeated enter or exit would
  // show in the counts.
  frames(150);
  EXPECT_EQ(count("die trigger-enter Zone"), 1);
  EXPECT_EQ(count("die trigger-exit Zone"), 1);
  EXPECT_EQ(count("zone trigger-enter Model"), 1);
  EXPECT_EQ(count("zone trigger-exit Model"), 1);
  EXPECT_EQ(count("die enter Ground"), 1);
}

TEST_F(PhysicsTest, MadeATriggerAtRunTimeItPassesThroughAndReportsNoExit) {
  ground();
  Object& d = die({0, 0.5f, 0});
  d.addComponent<Probe>("die", &lines);
  frames(10);
  ASSERT_EQ(count("die enter Ground"), 1);
  // Set on the component while the two are in contact. The solid contact ends without an exit, and
  // the overlap that is still there is reported as a new trigger enter.
  d.children()[0]->getComponent<Collider>()->isTrigger = true;
  frames(60);
  EXPECT_EQ(count("die exit Ground"), 0);
  // A die held up by the slab could not get here: resting, its centre stays at 0.5.
  EXPECT_LT(d.transform().position().y, -1.f) << "no longer held up by the ground";
  EXPECT_EQ(count("die trigger-enter Ground"), 1);
}

TEST_F(PhysicsTest, BodyLayerFollowsItsFirstColliderObject) {
  CollisionMatrix m;
  // Only the pair of layers 7 and 6 is switched off, so the same die lands on layer 8 and falls
  // through on layer 7.
  m.set(7, 6, false);  // HandDice pass through the ground
  Layers::setMatrix(m);
  ground();
  Object& d = die({0, 0.5f, 0}, 8);
  frames(30);
  EXPECT_NEAR(d.transform().position().y, 0.5f, 0.02f);
  // The change is made on the child and not on the root, while the die rests; the contact that
  // holds it up has to go with the old layer.
  d.children()[0]->setLayer(7);
  frames(30);
  EXPECT_LT(d.transform().position().y, -1.f);
}

// Adds a force from a fixed update, once.
struct FixedPush : Component {
  glm::vec3 force{0.f};
  bool done = false;
  // Needs a body on its own object. The flag goes up before the force is added, so later steps add
  // none.
  void onFixedUpdate() override {
    if (done) return;
    done = true;
    getComponent<Rigidbody>()->addForce(force, ForceMode::Force);
  }
};

TEST_F(PhysicsTest, ForceFromAFixedUpdateActsInThatStepOnly) {
  Object& o = Object::create("Floater");
  Rigidbody& rb = o.addComponent<Rigidbody>();
  // Without gravity, and with nothing to touch, the push is the one thing that changes the
  // velocity.
  rb.useGravity = false;
  rb.mass = 2.f;
  o.addComponent<SphereCollider>();
  o.addComponent<FixedPush>().force = {0, 0, 100};
  frames(1);
  EXPECT_NEAR(rb.velocity().z, 1.f, 1e-4f);  // 100 N / 2 kg x 0.02 s
  frames(3);
  // Had the force stayed on the body, three more steps would have brought the speed to 4.
  EXPECT_NEAR(rb.velocity().z, 1.f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicAndDetectCollisionsSwitchAtRunTime) {
  ground();
  Object& d = die({0, 3, 0});
  Rigidbody& rb = *d.getComponent<Rigidbody>();
  // Set before the first step, so the die hangs at y 3 and gravity does not act on it.
  rb.isKinematic = true;
  frames(20);
  EXPECT_NEAR(d.transform().position().y, 3.f, 1e-5f);
  rb.isKinematic = false;
  // Makes the fall start from rest, whatever speed the body was given while kinematic.
  rb.setVelocity({0, 0, 0});
  frames(80);
  EXPECT_NEAR(d.transform().position().y, 0.5f, 0.02f);
  // The mask holds just the die's layer, so the ground beneath it cannot answer for it.
  EXPECT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 10.f, Layers::bit(7)).has_value());
  rb.detectCollisions = false;
  // No frame has run since the field changed: a query brings pending changes into the world before
  // it looks.
  EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 10.f, Layers::bit(7)).has_value());
  frames(30);
  EXPECT_LT(d.transform().position().y, -1.f);
}

TEST_F(PhysicsTest, RaycastReturnsTheColliderComponentAndSkipsDyingOnes) {
  ground();
  Object& a = die({0, 3, 0}, 8);
  // Keeps the die in place at y 3 for the distance below.
  a.getComponent<Rigidbody>()->isKinematic = true;
  frames(1);
  auto hit = Physics::raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit.has_value());
  // The hit names the object that carries the collider, while the body is found on the root above
  // it.
  EXPECT_EQ(&hit->collider->object(), a.children()[0]);
  EXPECT_EQ(hit->collider->attachedRigidbody(), a.getComponent<Rigidbody>().get());
  // The ray starts at y 10 and the die's top is at 3.5, so the distance is 6.5.
  EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);

  destroy(a);  // pending until the flush: hits skip it already
  hit = Physics::raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->object().name(), "Ground");
  // The query for all hits leaves out the dying die too, so the ground alone remains.
  EXPECT_EQ(Physics::raycastAll({0, 10, 0}, {0, -1, 0}).size(), 1u);
  frames(1);
  EXPECT_EQ(PhysicsService::get().world().bodyCount(), 0);
  // Checked after the flush. The ground has no Rigidbody, so it counts as a collider and not as a
  // body.
  EXPECT_EQ(PhysicsService::get().world().colliderCount(), 1);
}

// Destroys the other party on its first collision.
struct Destroyer : Component {
  void onCollisionEnter(const Collision& c) override { destroy(c.object()); }
};

TEST_F(PhysicsTest, PairsWithADyingPartyAreNotDelivered) {
  Object& g = ground();
  // Added before the probe on purpose: the ground's hooks run in the order of adding, so the die
  // is already marked as dying when the probe hears the contact.
  g.addComponent<Destroyer>();
  g.addComponent<Probe>("ground", &lines);
  // A gap of 0.1 above the ground, so contact begins a few steps in.
  Object& d = die({0, 0.6f, 0});
  d.addComponent<Probe>("die", &lines);
  frames(20);
  // The ground's own hooks ran in add order, so its probe heard the enter; the die never did.
  EXPECT_EQ(count("ground enter Model"), 1);
  EXPECT_EQ(count("die enter Ground"), 0);
  // A pair that ends because one side was destroyed gives the survivor no exit.
  EXPECT_EQ(count("ground exit Model"), 0);
}

// Deactivates the listed objects on its first contact, as a felled tower does.
struct Deactivator : Component {
  std::vector<Object*> victims;
  // Takes colliders out of the world while contacts of the same step are still being delivered.
  // The list is emptied afterwards, so a later contact does not switch off an object that has been
  // turned on again.
  void onCollisionEnter(const Collision&) override {
    for (Object* o : victims) o->setActive(false);
    victims.clear();
  }
};

TEST_F(PhysicsTest, ContactsOfCollidersRemovedByAnEarlierHookOfTheStepAreDropped) {
  Object& g = ground();
  // Comes before the deactivator, so it records the first contact before the dice are gone.
  g.addComponent<Probe>("ground", &lines);
  auto& deactivator = g.addComponent<Deactivator>();
  // Both dice start at the same height, far enough apart not to touch, so they reach the ground
  // together.
  Object& a = die({-2, 0.6f, 0});
  a.addComponent<Probe>("a", &lines);
  Object& b = die({2, 0.6f, 0});
  b.addComponent<Probe>("b", &lines);
  deactivator.victims = {&a, &b};
  frames(20);
  // Both dice touch the ground in the same step; the first pair's ground hook removes both
  // dice's colliders, so the second pair is dropped and neither die hears that step's contact.
  EXPECT_EQ(count("ground enter Model"), 1);
  EXPECT_EQ(count("a enter Ground"), 0);
  EXPECT_EQ(count("b enter Ground"), 0);
  EXPECT_FALSE(a.activeInHierarchy());
  a.setActive(true);
  frames(20);
  // Back in the world, the die makes a fresh contact. The deactivator has no victims left, so this
  // time the enter gets through to it.
  EXPECT_EQ(count("a enter Ground"), 1);
}

TEST_F(PhysicsTest, DeactivatingAndReactivatingRemovesAndRestoresTheBody) {
  ground();
  Object& d = die({0, 0.5f, 0});
  d.addComponent<Probe>("die", &lines);
  frames(10);
  d.setActive(false);
  // Asked with no frame in between: the collider is out of queries as soon as its object is
  // inactive.
  EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 10.f, Layers::bit(7)).has_value());
  frames(5);
  EXPECT_EQ(count("die exit Ground"), 0);
  d.setActive(true);
  frames(5);
  EXPECT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 10.f, Layers::bit(7)).has_value());
  // One enter from before and one from the return: a restored body starts with no memory of its
  // old contact, and since no exit was heard, enters and exits need not pair up.
  EXPECT_EQ(count("die enter Ground"), 2);
}

// The template carries a body and a collider but adds neither to the simulation, so the two copies
// make a body count of 2. The field values set on it are copied too, such as the mass of 3.
TEST_F(PhysicsTest, InstantiatedCopiesCollideOnTheirOwn) {
  ground();
  Object& tpl = Templates::create("DieTemplate");
  Rigidbody& rb = tpl.addComponent<Rigidbody>();
  rb.mass = 3.f;
  Object& model = Object::create("Model", &tpl);
  // With an edge of 0.5 the first copy rests at 0.25 and the second on top of it at 0.75.
  model.addComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
  Object& a = instantiate(tpl, nullptr, AtWorld({0, 1, 0}));
  Object& b = instantiate(tpl, nullptr, AtWorld({0, 3, 0}));
  frames(150);
  EXPECT_NEAR(a.transform().position().y, 0.25f, 0.02f);
  EXPECT_NEAR(b.transform().position().y, 0.75f, 0.03f) << "stacked on the first";
  EXPECT_EQ(a.getComponent<Rigidbody>()->mass, 3.f);
  EXPECT_EQ(PhysicsService::get().world().bodyCount(), 2);
}

TEST_F(PhysicsTest, ScaledObjectsScaleTheirShapes) {
  ground();
  Object& d = die({0, 3, 0});
  // The root is scaled, and the collider on its child grows with it: half of an edge of 2 is 1,
  // the resting height.
  d.transform().setLocalScale({2, 2, 2});
  frames(120);
  EXPECT_NEAR(d.transform().position().y, 1.f, 0.03f);
  // Shrunk in place, the die is left 0.5 above the ground and has to fall again, so the body must
  // also be awake for the new shape to show.
  d.transform().setLocalScale({1, 1, 1});
  frames(120);
  EXPECT_NEAR(d.transform().position().y, 0.5f, 0.03f);
}

// Counts the stays it hears; Probe above takes none.
struct StayCounter : Component {
  int collisionStays = 0;
  int triggerStays = 0;
  void onCollisionStay(const Collision&) override { ++collisionStays; }
  void onTriggerStay(Collider&) override { ++triggerStays; }
};

TEST_F(PhysicsTest, StaysReachTheComponentsThatTakeThemBesideOnesThatDoNot) {
  ground();
  Object& d = die({0, 0.5f, 0});
  // Takes no stays and shares its object with a counter that does. Passing over the one must not
  // pass over the other.
  d.addComponent<Probe>("root", &lines);
  StayCounter& stays = d.addComponent<StayCounter>();
  Object& zone = Object::create("Zone");
  zone.transform().setPosition({0, 0.5f, 0});
  auto& trigger = zone.addComponent<SphereCollider>();
  trigger.radius = 2;
  trigger.isTrigger = true;
  frames(20);
  // Of 20 steps the first brings the enter, leaving 19 for stays; the bound allows for one fewer.
  EXPECT_GE(stays.collisionStays, 18) << "each step after the first while resting";
  EXPECT_GE(stays.triggerStays, 18);
  EXPECT_EQ(count("root enter Ground"), 1);
}

// A die resting on the ground whose objects have learnt that they take no stays; then, between
// steps with no hook running, a component that takes them comes where the die's contacts are heard
// (or goes and another comes): it hears the stays from the next step on.
struct LateStayCase {
  const char* name;
  // Called between two steps; returns the counter whose stays are then checked.
  StayCounter& (*give)(Object& root, Object& model);
  friend void PrintTo(const LateStayCase& c, std::ostream* os) { *os << c.name; }
};

// A table of cases, each on an engine of its own with the log's echo off.
template <class Case>
class QuietEngineCases : public ::testing::TestWithParam<Case> {
 protected:
  QuietEngineCases() { log::setEcho(false); }
  ~QuietEngineCases() override { log::setEcho(true); }
  Engine engine;
};

class LateStays : public QuietEngineCases<LateStayCase> {};

TEST_P(LateStays, ReachAComponentThatCameBetweenSteps) {
  Object& g = Object::create("Ground");
  g.transform().setPosition({0, -1, 0});
  g.addComponent<BoxCollider>().size = {40, 2, 40};
  Object& root = Object::create("Die");
  root.transform().setPosition({0, 0.5f, 0});
  root.addComponent<Rigidbody>();
  Object& model = Object::create("Model", &root);
  model.addComponent<BoxCollider>();
  std::vector<std::string> heard;
  root.addComponent<Probe>("die", &heard);  // takes no stays, learns it at the first
  // Enough steps for the die to get its enter and then several stays that no component on it
  // takes.
  for (int i = 0; i < 10; ++i) engine.tick(kStep);
  StayCounter& late = GetParam().give(root, model);
  for (int i = 0; i < 10; ++i) engine.tick(kStep);
  // Ten steps could bring ten stays; seven allows for some slack but not for a component that is
  // passed over.
  EXPECT_GE(late.collisionStays, 7);
}

// The three cases put the counter on the object with the collider, on the object with the body,
// and on the latter as its probe goes.
INSTANTIATE_TEST_SUITE_P(
    Objects, LateStays,
    ::testing::Values(
        LateStayCase{"onTheColliderObject", [](Object&, Object& m) -> StayCounter& { return m.addComponent<StayCounter>(); }},
        LateStayCase{"onTheBodyObject", [](Object& r, Object&) -> StayCounter& { return r.addComponent<StayCounter>(); }},
        LateStayCase{"afterAnotherWent",
                     [](Object& r, Object&) -> StayCounter& {
                       // Destruction is left to the end of the frame, so the new component arrives
                       // while the old one is still there.
                       destroy(*r.getComponent<Probe>());
                       return r.addComponent<StayCounter>();
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// A body awake and at rest (no gravity, no velocity) after each way it can move: a step later its
// object stands where the body is, bit for bit, and one more step at rest leaves the object's
// transform as it was (no new version).
struct WriteBackCase {
  const char* name;
  void (*move)(Object& parent, Object& root, Rigidbody& rb);
  glm::vec3 expected;  // the object's world position a step after the move
  friend void PrintTo(const WriteBackCase& c, std::ostream* os) { *os << c.name; }
};

class WriteBack : public QuietEngineCases<WriteBackCase> {};

// The same pose has to be written back when something moved and left alone when nothing did.
// Comparing bits shows the first, and the transform's version shows the second, since a needless
// write would raise it even with equal values.
TEST_P(WriteBack, FollowsEveryMoveAndLeavesARestingObjectAlone) {
  const WriteBackCase& c = GetParam();
  Object& parent = Object::create("Parent");
  parent.transform().setPosition({0, 1, 0});
  Object& root = Object::create("Body", &parent);
  // Under a parent at (0, 1, 0) this puts the body at (1, 1, 0) in the world.
  root.transform().setLocalPosition({1, 0, 0});
  Rigidbody& rb = root.addComponent<Rigidbody>();
  rb.useGravity = false;
  // Off centre, so that a mix-up between the pose of the collider and that of the body would show
  // in the comparison.
  root.addComponent<SphereCollider>().center = {0, 0.25f, 0};
  Transform& t = root.transform();
  // The message gives both positions, as a difference of a single bit would not explain itself.
  auto atBody = [&](const std::string& when) {
    const phys::Pose p = rb.native()->pose();
    EXPECT_TRUE(sameBits(t.position(), p.position) && sameBits(t.rotation(), p.rotation))
        << c.name << " " << when << ": " << t.position().x << " " << t.position().y << " vs " << p.position.x << " "
        << p.position.y;
  };
  for (int i = 0; i < 3; ++i) {
    engine.tick(kStep);
    rb.wake();  // awake throughout, as a unit walking its lane is
  }
  c.move(parent, root, rb);
  engine.tick(kStep);
  // A near comparison with the table's value, while the check against the body that follows is
  // exact.
  EXPECT_NEAR(glm::distance(t.position(), c.expected), 0.f, 1e-4f) << c.name;
  atBody("after the move");
  for (int i = 0; i < 3; ++i) {
    // The case moved by its velocity would otherwise still be under way; the body is stopped but
    // kept awake, so that sleep is not what spares the transform.
    rb.setVelocity({0, 0, 0});
    rb.wake();
    // Read after the velocity and the wake, so the tick alone can account for a change.
    const uint32_t version = t.version();
    engine.tick(kStep);
    EXPECT_EQ(t.version(), version) << c.name << " at rest " << i;
    atBody("at rest");
  }
}

// A speed of 5 for 0.02 s moves the body 0.1, from 1 to 1.1. A parent moved to (0, 2, 0) carries
// the body to (1, 2, 0), as its local place is unchanged. Going away and back raises the version
// but ends at the old place, so a changed version does not mean a changed pose.
INSTANTIATE_TEST_SUITE_P(
    Moves, WriteBack,
    ::testing::Values(
        WriteBackCase{"nothing", [](Object&, Object&, Rigidbody&) {}, {1, 1, 0}},
        WriteBackCase{"by code", [](Object&, Object& r, Rigidbody&) { r.transform().setPosition({2, 3, 0}); }, {2, 3, 0}},
        WriteBackCase{"by code and back", [](Object&, Object& r, Rigidbody&) {
                        r.transform().setPosition({2, 3, 0});
                        r.transform().setPosition({1, 1, 0});
                      }, {1, 1, 0}},
        // Too little for the body to follow: the step writes the body's pose back over it.
        WriteBackCase{"by code less than the body follows",
                      [](Object&, Object& r, Rigidbody&) { r.transform().setPosition({1.0000001f, 1, 0}); }, {1, 1, 0}},
        WriteBackCase{"by its velocity", [](Object&, Object&, Rigidbody& rb) { rb.setVelocity({5, 0, 0}); }, {1.1f, 1, 0}},
        WriteBackCase{"with its parent", [](Object& p, Object&, Rigidbody&) { p.transform().setPosition({0, 2, 0}); }, {1, 2, 0}},
        WriteBackCase{"around a moved collider",
                      [](Object&, Object& r, Rigidbody&) { r.getComponent<SphereCollider>()->center = {0.5f, 0, 0}; },
                      {1, 1, 0}}),
    caseName<WriteBackCase>);

// On its third stay, once the others have learnt that they take none, gives another object a
// component that takes stays.
struct StayGiver : Component {
  Object* to = nullptr;
  StayCounter* given = nullptr;
  int stays = 0;
  void onCollisionStay(const Collision&) override {
    // Equal to 3 and not at least 3: the component is given once, though the stays go on being
    // counted.
    if (++stays == 3) given = &to->addComponent<StayCounter>();
  }
};

// What an object is known to take may change while the stays of a step are being delivered, so it
// has to be looked at anew for the pairs still to come.
TEST_F(PhysicsTest, AComponentGivenByAStayHookHearsTheStaysThatFollowInTheSameStep) {
  ground();
  auto ball = [](const char* name, glm::vec3 at) -> Object& {
    Object& o = Object::create(name);
    o.transform().setPosition(at);
    o.addComponent<Rigidbody>();
    o.addComponent<SphereCollider>();
    return o;
  };
  // By key: the ground, then b, giver, c: b's stay on the ground comes before the giver's, its
  // stay with c after it.
  Object& b = ball("B", {0, 0.5f, 0});
  // Far from the other two, so its contact with the ground is its only one.
  Object& giver = ball("Giver", {5, 0.5f, 0});
  // The spheres have radius 0.5 and centres 0.98 apart, so B and C overlap by 0.02 and touch from
  // the start.
  ball("C", {0.98f, 0.5f, 0});
  StayGiver& g = giver.addComponent<StayGiver>();
  g.to = &b;
  // Stops right after the step in which the component was given, while its count still covers that
  // step alone.
  for (int i = 0; i < 10 && !g.given; ++i) frames(1);
  ASSERT_NE(g.given, nullptr);
  // B's stay on the ground had gone by when the counter came, so it hears just the one with C. The
  // next step brings both, 1 + 2 = 3.
  EXPECT_EQ(g.given->collisionStays, 1) << "the stay with c, in the step it was given";
  frames(1);
  EXPECT_EQ(g.given->collisionStays, 3) << "then both stays each step";
}

// A static collider is placed in the world and one on a body relative to that body; both are
// followed here through changes of place, scale and fields, one at a time.
TEST_F(PhysicsTest, UnchangedCollidersKeepTheirPoseAndChangedOnesFollow) {
  Object& wall = Object::create("Wall");
  wall.transform().setPosition({2, 1, 0});
  auto& box = wall.addComponent<BoxCollider>();
  box.center = {0, 0.5f, 0};
  Object& d = die({0, 3, 0});
  d.children()[0]->getComponent<BoxCollider>()->center = {0.25f, 0, 0};
  frames(2);
  ASSERT_NE(box.native(), nullptr);
  const phys::Pose first = box.native()->worldPose();
  // The wall stands at y 1 and its box is centred 0.5 above that.
  EXPECT_NEAR(first.position.y, 1.5f, 1e-5f);
  frames(10);
  // Compared exactly, since a pose that is left alone cannot have drifted.
  EXPECT_EQ(box.native()->worldPose().position, first.position) << "not moved, not pushed again";
  const phys::Collider& model = *d.children()[0]->getComponent<BoxCollider>()->native();
  EXPECT_NEAR(model.localPose().position.x, 0.25f, 1e-5f) << "a child collider sits at its centre on the body";
  // The body's steps carry the model along; a move of its own on the body still follows.
  d.children()[0]->transform().setLocalPosition({0, 0.5f, 0});
  frames(1);
  EXPECT_NEAR(model.localPose().position.x, 0.25f, 1e-5f);
  // The child's own offset of 0.5 in y adds to the collider's centre of 0.25 in x, both relative
  // to the body.
  EXPECT_NEAR(model.localPose().position.y, 0.5f, 1e-5f);

  box.size = {1, 3, 1};  // a field alone, the transform unchanged
  frames(1);
  EXPECT_EQ(box.native()->shape().size, glm::vec3(1, 3, 1));
  wall.transform().setPosition({2, 2, 0});
  frames(1);
  EXPECT_NEAR(box.native()->worldPose().position.y, 2.5f, 1e-5f);
  wall.transform().setLocalScale({2, 2, 2});
  frames(1);
  // The wall is at y 2, and its centre of 0.5 becomes 1 under a scale of 2.
  EXPECT_NEAR(box.native()->worldPose().position.y, 3.f, 1e-5f) << "the centre scales with the object";
  EXPECT_EQ(box.native()->shape().scale, glm::vec3(2));

  // On the body's own object the collider sits at its centre, scaled.
  Object& m = Object::create("Minion");
  m.transform().setPosition({-3, 0, 0});
  // Stretched in y alone, so the centre of 0.5 ends up 1 above the body.
  m.transform().setLocalScale({1, 2, 1});
  m.addComponent<Rigidbody>();
  auto& capsule = m.addComponent<CapsuleCollider>();
  capsule.center = {0, 0.5f, 0};
  frames(1);
  EXPECT_NEAR(capsule.native()->localPose().position.y, 1.f, 1e-6f);
  // Moved, it keeps that pose on its body; scaled or given a new centre, the pose follows.
  m.transform().setPosition({-3, 0, 2});
  frames(1);
  EXPECT_NEAR(capsule.native()->localPose().position.y, 1.f, 1e-6f);
  m.transform().setLocalScale({1, 3, 1});
  frames(1);
  // The same centre under a scale of 3: 0.5 x 3 = 1.5.
  EXPECT_NEAR(capsule.native()->localPose().position.y, 1.5f, 1e-6f);
  EXPECT_EQ(capsule.native()->shape().scale, glm::vec3(1, 3, 1));
  capsule.center = {0, 1, 0};  // a field alone, the transform unchanged
  frames(1);
  // A centre of 1 under the scale of 3 that is still in force.
  EXPECT_NEAR(capsule.native()->localPose().position.y, 3.f, 1e-6f);
  box.center = {0, 1, 0};
  frames(1);
  // The wall's 2 plus a centre of 1 scaled by 2.
  EXPECT_NEAR(box.native()->worldPose().position.y, 4.f, 1e-5f) << "a static collider's centre alone";
}

// A shape field changed at run time reaches the world at the next step, the transform unchanged.
struct ShapeFieldCase {
  const char* name;
  Collider& (*make)(Object& o);
  // Gets the collider as its base type and casts it back, so it must fit the type that make adds.
  void (*change)(Collider& c);
  phys::ShapeDesc (*expected)();
};

// Leaves the scale at its default, which matches the unscaled objects of these cases.
phys::ShapeDesc desc(phys::ShapeType type, glm::vec3 size, float radius, float height) {
  phys::ShapeDesc d;
  d.type = type;
  d.size = size;
  d.radius = radius;
  d.height = height;
  return d;
}

class ShapeField : public ::testing::TestWithParam<ShapeFieldCase> {
 protected:
  Engine engine;
};

TEST_P(ShapeField, ReachesTheWorld) {
  const ShapeFieldCase& c = GetParam();
  Object& o = Object::create("Shape");
  Collider& collider = c.make(o);
  // The first step puts the collider into the world with its default shape, so the change below
  // has to reach one that already exists.
  engine.tick(kStep);
  c.change(collider);
  engine.tick(kStep);
  ASSERT_NE(collider.native(), nullptr);
  // The whole description is compared, so fields that a shape has no use for must match as well.
  EXPECT_EQ(collider.native()->shape(), c.expected()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Colliders, ShapeField,
    ::testing::Values(
        ShapeFieldCase{"box size", [](Object& o) -> Collider& { return o.addComponent<BoxCollider>(); },
                       [](Collider& c) { static_cast<BoxCollider&>(c).size = {1, 2, 3}; },
                       [] { return desc(phys::ShapeType::Box, {1, 2, 3}, 0.5f, 2.f); }},
        ShapeFieldCase{"sphere radius", [](Object& o) -> Collider& { return o.addComponent<SphereCollider>(); },
                       [](Collider& c) { static_cast<SphereCollider&>(c).radius = 2; },
                       [] { return desc(phys::ShapeType::Sphere, {1, 1, 1}, 2.f, 2.f); }},
        ShapeFieldCase{"capsule radius", [](Object& o) -> Collider& { return o.addComponent<CapsuleCollider>(); },
                       [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 0.25f; },
                       [] { return desc(phys::ShapeType::Capsule, {1, 1, 1}, 0.25f, 2.f); }},
        ShapeFieldCase{"capsule height", [](Object& o) -> Collider& { return o.addComponent<CapsuleCollider>(); },
                       [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 3; },
                       [] { return desc(phys::ShapeType::Capsule, {1, 1, 1}, 0.5f, 3.f); }},
        ShapeFieldCase{"plane size", [](Object& o) -> Collider& { return o.addComponent<PlaneCollider>(); },
                       [](Collider& c) { static_cast<PlaneCollider&>(c).size = {4, 6}; },
                       [] { return desc(phys::ShapeType::Plane, {4, 0, 6}, 0.5f, 2.f); }}),
    caseName<ShapeFieldCase>);

// A body's field changed at run time reaches the world at the next step, and so does changing it
// back; each field on its own.
struct BodyFieldCase {
  const char* name;
  void (*change)(Rigidbody& rb);
  friend void PrintTo(const BodyFieldCase& c, std::ostream* os) { *os << c.name; }
};

class BodyField : public ::testing::TestWithParam<BodyFieldCase> {
 protected:
  Engine engine;
};

TEST_P(BodyField, ReachesTheWorldAndBack) {
  Object& o = Object::create("Body");
  o.transform().setPosition({0, 5, 0});
  auto& rb = o.addComponent<Rigidbody>();
  o.addComponent<SphereCollider>();
  engine.tick(kStep);
  ASSERT_NE(rb.native(), nullptr);
  // Taken from the world's body rather than the component, so it also serves as the state to come
  // back to.
  const phys::BodySettings before = rb.native()->settings();
  GetParam().change(rb);
  // Copies just the settings part of the component, its base class, as they stand after the
  // change.
  const phys::BodySettings changed = rb;
  // A change to the value already there would let the rest of the test pass without proving a
  // thing.
  ASSERT_FALSE(changed == before);
  engine.tick(kStep);
  EXPECT_EQ(rb.native()->settings(), changed);
  // Assigned through the base, so the settings go back and the rest of the component is left as it
  // is.
  static_cast<phys::BodySettings&>(rb) = before;
  engine.tick(kStep);
  EXPECT_EQ(rb.native()->settings(), before);
}

// A field missing from the comparison of settings would fail at the guard above, one missing from
// the push at the check after the step.
INSTANTIATE_TEST_SUITE_P(
    Fields, BodyField,
    ::testing::Values(BodyFieldCase{"mass", [](Rigidbody& rb) { rb.mass = 3; }},
                      BodyFieldCase{"linearDamping", [](Rigidbody& rb) { rb.linearDamping = 0.5f; }},
                      BodyFieldCase{"angularDamping", [](Rigidbody& rb) { rb.angularDamping = 0.5f; }},
                      BodyFieldCase{"useGravity", [](Rigidbody& rb) { rb.useGravity = false; }},
                      BodyFieldCase{"isKinematic", [](Rigidbody& rb) { rb.isKinematic = true; }},
                      BodyFieldCase{"detectCollisions", [](Rigidbody& rb) { rb.detectCollisions = false; }},
                      BodyFieldCase{"freezeRotation", [](Rigidbody& rb) { rb.freezeRotation.y = true; }},
                      BodyFieldCase{"continuous", [](Rigidbody& rb) { rb.continuous = true; }},
                      BodyFieldCase{"maxAngularSpeed", [](Rigidbody& rb) { rb.maxAngularSpeed = 2; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A collider's own field changed at run time reaches the world at the next step, the transform
// unchanged, on a static collider and on one on its body's own object.
struct ColliderFieldCase {
  const char* name;
  void (*change)(Collider& c);
  // Looks at the world's collider and not at the component, so it turns true when the change has
  // been pushed.
  bool (*reached)(const phys::Collider& n);
  friend void PrintTo(const ColliderFieldCase& c, std::ostream* os) { *os << c.name; }
};

class ColliderField : public ::testing::TestWithParam<std::tuple<ColliderFieldCase, bool>> {
 protected:
  Engine engine;
};

TEST_P(ColliderField, ReachesTheWorld) {
  const auto& [c, onBody] = GetParam();
  Object& o = Object::create("Box");
  o.transform().setPosition({0, 5, 0});
  // Gravity is off so that the object itself stays where it was put.
  if (onBody) o.addComponent<Rigidbody>().useGravity = false;
  auto& box = o.addComponent<BoxCollider>();
  engine.tick(kStep);
  // A second step with nothing to push, so the change meets a collider that has already been found
  // unchanged once.
  engine.tick(kStep);
  ASSERT_NE(box.native(), nullptr);
  // The default must not satisfy the check already, or the result after the change would mean
  // nothing.
  ASSERT_FALSE(c.reached(*box.native())) << c.name;
  c.change(box);
  engine.tick(kStep);
  EXPECT_TRUE(c.reached(*box.native())) << c.name;
}

// Five fields, each on a static collider and on one with a body, make ten cases.
INSTANTIATE_TEST_SUITE_P(
    Fields, ColliderField,
    ::testing::Combine(
        ::testing::Values(
            ColliderFieldCase{"centre", [](Collider& c) { c.center = {0, 0, 0.5f}; },
                              [](const phys::Collider& n) {
                                // On a body the centre shows in the pose relative to it, on a
                                // static collider in the world pose. The object is at z 0, so both
                                // come to 0.5.
                                const float z = n.body() ? n.localPose().position.z : n.worldPose().position.z;
                                return std::abs(z - 0.5f) < 1e-6f;
                              }},
            ColliderFieldCase{"friction", [](Collider& c) { c.material.friction = 0.1f; },
                              [](const phys::Collider& n) { return n.material().friction == 0.1f; }},
            ColliderFieldCase{"bounciness", [](Collider& c) { c.material.bounciness = 0.7f; },
                              [](const phys::Collider& n) { return n.material().bounciness == 0.7f; }},
            ColliderFieldCase{"trigger", [](Collider& c) { c.isTrigger = true; },
                              [](const phys::Collider& n) { return n.isTrigger(); }},
            ColliderFieldCase{"layer", [](Collider& c) { c.object().setLayer(9); },
                              [](const phys::Collider& n) { return n.layer() == 9; }}),
        ::testing::Bool()),
    [](const auto& i) {
      // The field's name is shared by two cases, so the ending is needed to keep the test names
      // unique.
      std::string n = std::get<0>(i.param).name;
      return n + (std::get<1>(i.param) ? "_onBody" : "_static");
    });

// A collider belongs to the nearest body on its object or above it, as bodies come and go.
// Outer > Inner > Model (the collider); the case's changes run after a first step.
struct OwnerCase {
  const char* name;
  bool outerBody, innerBody;  // bodies before the first step
  void (*change)(Object& outer, Object& inner, Object& other);
  const char* owner;  // the object of the body the collider ends up on, "" for none
};

class ColliderOwner : public QuietEngineCases<OwnerCase> {};

// The link is kept twice, by the component and by the world's collider, and the two must agree
// after each change, also when there is no body at all.
TEST_P(ColliderOwner, FollowsTheNearestBody) {
  const OwnerCase& c = GetParam();
  Object& outer = Object::create("Outer");
  outer.transform().setPosition({0, 5, 0});
  Object& inner = Object::create("Inner", &outer);
  Object& model = Object::create("Model", &inner);
  auto& box = model.addComponent<BoxCollider>();
  // A bystander with a collider of its own, for the case where a body comes and goes elsewhere.
  Object& other = Object::create("Other");
  other.transform().setPosition({5, 5, 0});
  other.addComponent<SphereCollider>();
  if (c.outerBody) outer.addComponent<Rigidbody>();
  if (c.innerBody) inner.addComponent<Rigidbody>();
  // The collider is tied to its first owner here, so the change has to move it and not merely
  // choose for it.
  engine.tick(kStep);
  c.change(outer, inner, other);
  engine.tick(kStep);  // destroyed components go at the end of the frame
  engine.tick(kStep);
  const Rigidbody* rb = box.attachedRigidbody();
  EXPECT_EQ(rb ? rb->object().name() : std::string(), c.owner) << c.name;
  ASSERT_NE(box.native(), nullptr);
  EXPECT_EQ(box.native()->body(), rb ? rb->native() : nullptr) << c.name;
}

// The cases cover a body gained, a nearer one gained or lost, and the last one lost by destruction
// or disabling. With both bodies in place the inner one owns the collider, so destroying it must
// hand the collider on to the outer.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ColliderOwner,
    ::testing::Values(
        OwnerCase{"a body added above a static collider", false, false,
                  [](Object& o, Object&, Object&) { o.addComponent<Rigidbody>(); }, "Outer"},
        OwnerCase{"a nearer body added", true, false, [](Object&, Object& i, Object&) { i.addComponent<Rigidbody>(); },
                  "Inner"},
        OwnerCase{"the nearer body destroyed", true, true,
                  [](Object&, Object& i, Object&) { destroy(*i.getComponent<Rigidbody>()); }, "Outer"},
        OwnerCase{"the only body destroyed", true, false,
                  [](Object& o, Object&, Object&) { destroy(*o.getComponent<Rigidbody>()); }, ""},
        OwnerCase{"the body disabled", true, false,
                  [](Object& o, Object&, Object&) { o.getComponent<Rigidbody>()->setEnabled(false); }, ""},
        OwnerCase{"the body disabled and enabled again", true, false,
                  [](Object& o, Object&, Object&) {
                    o.getComponent<Rigidbody>()->setEnabled(false);
                    // Without a query here the two switches would cancel out before the world saw
                    // either; with it, the body really leaves and comes back.
                    Physics::raycast({0, 20, 0}, {0, -1, 0});  // pushes in between
                    o.getComponent<Rigidbody>()->setEnabled(true);
                  },
                  "Outer"},
        OwnerCase{"a body added and removed elsewhere", true, false,
                  [](Object&, Object&, Object& x) {
                    x.addComponent<Rigidbody>();
                    // Brings the other body into the world before it is destroyed, so its going is
                    // a real removal too.
                    Physics::raycast({0, 20, 0}, {0, -1, 0});
                    destroy(*x.getComponent<Rigidbody>());
                  },
                  "Outer"}),
    caseName<OwnerCase>);

// A write of the place where the object already is must not count as a move, or a body whose
// transform is written each step could not fall asleep. A real move must still wake it.
TEST_F(PhysicsTest, ABodyAtRestSleepsThroughItsOwnPoseWrittenBackAndWakesWhenADieHitsIt) {
  Object& g = Object::create("Ground");
  g.addComponent<PlaneCollider>().size = {20, 20};
  Object& m = Object::create("Minion");
  m.transform().setPosition({0, 0, 0});
  Rigidbody& rb = m.addComponent<Rigidbody>();
  // Frozen about x and z, the capsule can turn about y but cannot tip over.
  rb.freezeRotation = {true, false, true};
  auto& capsule = m.addComponent<CapsuleCollider>();
  capsule.radius = 0.3f;
  capsule.height = 1.2f;
  // Half of the height of 1.2, so the capsule's foot is at the object's origin, on the plane at y
  // 0.
  capsule.center = {0, 0.6f, 0};
  bool slept = false;
  // Up to 6 s to fall asleep, ending as soon as it does.
  for (int i = 0; i < 300 && !slept; ++i) {
    // As the navigation does each step: the transform written where it already is.
    m.transform().setPosition(m.transform().position());
    frames(1);
    slept = rb.isSleeping();
  }
  ASSERT_TRUE(slept);
  const glm::vec3 rest = m.transform().position();
  frames(20);
  EXPECT_TRUE(rb.isSleeping());
  // Exact, since a sleeping body must leave its object's transform untouched.
  EXPECT_EQ(m.transform().position(), rest);

  // A little off centre, so that the hit pushes the minion sideways as well as down.
  Object& d = die({0.1f, 3, 0});
  // Set before the die has been through a step, so the speed must survive until its body is in the
  // world. The gap to the capsule's top is 2.5 - 1.2 = 1.3, which takes about 11 steps at this
  // speed, well within the 60 allowed.
  d.getComponent<Rigidbody>()->setVelocity({0, -6, 0});
  bool woke = false;
  for (int i = 0; i < 60 && !woke; ++i) {
    frames(1);
    woke = !rb.isSleeping();
  }
  EXPECT_TRUE(woke) << "the die's hit wakes it";
  frames(30);
  EXPECT_GT(glm::distance(m.transform().position(), rest), 1e-3f) << "and pushes it";

  // A jump far larger than any the body made on its own, to be taken over in one step with the
  // body left awake.
  m.transform().setPosition({4, 0, 0});
  frames(1);
  EXPECT_FALSE(rb.isSleeping()) << "moved by code";
  EXPECT_NEAR(m.transform().position().x, 4.f, 1e-4f);
}

}  // namespace
}  // namespace eng
