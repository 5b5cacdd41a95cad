// The Bullet world on its own: settling, contacts, triggers, forces, masks and queries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtx/euler_angles.hpp>

#include <btBulletDynamicsCommon.h>

#include "case_name.h"
#include "engine/physics/world.h"

namespace eng::phys {
namespace {

// Exercises a rigid-body World through its public interface and, where a test needs it, Bullet's
// own body underneath. Most tests build a Scene, which owns a world and a floor, add bodies and
// colliders to it, advance it in steps of kDt and then read poses, velocities, contact events or
// query hits. Contact events are read after a step, so tests that count them over time collect
// them in an EventLog inside the stepping loop. Parameterised suites run one test body over a
// table of cases, several of which carry the change under test as a function pointer. Expected
// numbers follow from the sizes, speeds and step length set up in the test.
constexpr float kDt = 0.02f;

// Example: euler(0, 90, 0) turns local +z onto world +x, which the trigger tests below rely on.
glm::quat euler(float xDeg, float yDeg, float zDeg) {
  // z, then x, then y, about world axes.
  return glm::angleAxis(glm::radians(yDeg), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(xDeg), glm::vec3(1, 0, 0)) *
         glm::angleAxis(glm::radians(zDeg), glm::vec3(0, 0, 1));
}

// Size holds full edge lengths, not half extents: the ground box({40, 2, 40}) centred at y = -1
// reaches from -2 to 0.
ShapeDesc box(glm::vec3 size) {
  ShapeDesc s;
  s.type = ShapeType::Box;
  s.size = size;
  return s;
}

ShapeDesc sphere(float r) {
  ShapeDesc s;
  s.type = ShapeType::Sphere;
  s.radius = r;
  return s;
}

// A world with a static ground box whose top is at y = 0, on `groundLayer`.
struct Scene {
  // Members are destroyed in reverse order of declaration, so colliders go first, then bodies, and
  // the world they were built on goes last. Keep it declared before the others.
  World world;
  std::unique_ptr<Collider> ground;
  std::vector<std::unique_ptr<Body>> bodies;
  std::vector<std::unique_ptr<Collider>> colliders;
  // Starts clear of the ground's key 1 and of the small keys that tests give to colliders they
  // make themselves. Keys decide the order of events within a kind, so they should differ within a
  // world.
  int64_t nextKey = 100;
  int64_t keyStep = 1;  // -1: keys against the order of creation

  explicit Scene(int groundLayer = 6) {
    ground = std::make_unique<Collider>(world, 1);
    ground->setShape(box({40, 2, 40}));
    ground->setLayer(groundLayer);
    ground->attach(nullptr, {{0, -1, 0}});
  }

  Collider& addStatic(const ShapeDesc& s, const Pose& pose, int layer = 0, bool trigger = false) {
    // std::exchange hands out the present key and stores the next: with the defaults the first
    // collider gets 100, the second 101.
    colliders.push_back(std::make_unique<Collider>(world, std::exchange(nextKey, nextKey + keyStep)));
    Collider& c = *colliders.back();
    c.setShape(s);
    c.setLayer(layer);
    c.setTrigger(trigger);
    // Without a body the pose is in world space and the collider is static; with a body, as in
    // addBody, the pose is relative to that body.
    c.attach(nullptr, pose);
    return c;
  }

  // A body with one collider at its origin.
  std::pair<Body*, Collider*> addBody(const ShapeDesc& s, const Pose& pose, BodySettings settings = {}, int layer = 0) {
    // The vectors hold pointers to separately allocated objects, so the raw pointers returned
    // below stay valid when later additions grow the vectors. The scene keeps ownership.
    bodies.push_back(std::make_unique<Body>(world, settings, pose));
    Body* b = bodies.back().get();
    b->setLayer(layer);
    colliders.push_back(std::make_unique<Collider>(world, std::exchange(nextKey, nextKey + keyStep)));
    Collider* c = colliders.back().get();
    c->setShape(s);
    c->setLayer(layer);
    c->attach(b, {});
    return {b, c};
  }

  // Events of the steps in between are not collected here; a test that needs them steps the world
  // itself and logs after each step.
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
};

// The face of a unit die whose centre stands highest: +x 1, -x 6, +y 2, -y 5, +z 3, -z 4.
int faceUp(const Pose& p) {
  const struct {
    glm::vec3 n;
    int value;
  } faces[] = {{{1, 0, 0}, 1}, {{-1, 0, 0}, 6}, {{0, 1, 0}, 2}, {{0, -1, 0}, 5}, {{0, 0, 1}, 3}, {{0, 0, -1}, 4}};
  // Opposite faces add up to 7. The strict comparison below keeps the earlier table entry on a
  // tie, which a die lying flat does not produce.
  int best = faces[0].value;
  float bestY = -1e9f;
  for (const auto& f : faces) {
    // Height of the face's centre in the world. Position adds the same amount to each face, so
    // only the rotation decides: for an unrotated die +y lies at p.y + 0.5, the four sides at p.y
    // and -y at p.y - 0.5, giving 2. The ranking holds for a cube of another size too.
    const float y = (p.position + p.rotation * (0.5f * f.n)).y;
    if (y > bestY) {
      bestY = y;
      best = f.value;
    }
  }
  return best;
}

// One start pose for a die and the face it should come to rest on.
struct RestCase {
  const char* name;  // the face that ends up
  glm::vec3 euler;   // start rotation, degrees: a few degrees off the resting pose
  int face;
  // GoogleTest finds this friend by argument-dependent lookup and prints the case's name in
  // messages instead of the raw bytes of the struct.
  friend void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }
};

class DieRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(DieRest, SettlesAndReadsTheHighestFace) {
  Scene scene;
  const RestCase c = GetParam();
  auto [die, col] = scene.addBody(box({1, 1, 1}), {{0.3f, 1.5f, -0.2f}, euler(c.euler.x, c.euler.y, c.euler.z)});
  // A small spin on top of the tilt, so that the die has to lose motion through contact and not
  // merely drop flat.
  die->setAngularVelocity({0.4f, 0.f, -0.3f});

  // Counts still steps in a row. One moving step sets it back to 0, so a die that pauses for a
  // moment while rocking does not count as settled. The loop ends at ten still steps or after 400
  // steps, which is 8 seconds.
  int quiet = 0, step = 0;
  for (; step < 400 && quiet < 10; ++step) {
    scene.world.step(kDt);
    const bool still = glm::length(die->velocity()) < 0.1f && glm::length(die->angularVelocity()) < 0.15f;
    quiet = still ? quiet + 1 : 0;
  }
  // Equality is enough, since the loop stops as soon as the count reaches 10; any other value
  // means the step limit ended it.
  ASSERT_EQ(quiet, 10) << "did not settle in " << step << " steps";
  const Pose p = die->pose();
  // Half an edge above the ground means lying on a face; balanced on an edge, the centre would be
  // at about 0.71.
  EXPECT_NEAR(p.position.y, 0.5f, 0.02f);
  EXPECT_EQ(faceUp(p), c.face);
}

// The z turn acts first, then x, then y, and the y turn does not change which face is up. For
// example {3, 0, 94} turns +x by 94 degrees about z to point almost straight up, so face 1 wins;
// {-85, 20, 4} does the same for +z, face 3.
INSTANTIATE_TEST_SUITE_P(SixFaces, DieRest,
                         ::testing::Values(RestCase{"PlusYUp", {4, 30, 6}, 2}, RestCase{"MinusYUp", {176, 10, 3}, 5},
                                           RestCase{"PlusXUp", {3, 0, 94}, 1}, RestCase{"MinusXUp", {-5, 45, -86}, 6},
                                           RestCase{"PlusZUp", {-85, 20, 4}, 3}, RestCase{"MinusZUp", {95, -15, -3}, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, SameInputsGiveTheSameResult) {
  // Each run builds its own scene, so nothing carries over from the first world to the second.
  auto run = [] {
    Scene scene;
    std::vector<Body*> dice;
    for (int i = 0; i < 5; ++i) {
      // The dice are 0.7 apart in x but 1 wide, and each starts a metre above the one before, so
      // they can fall onto one another and the comparison covers contacts between bodies as well
      // as with the ground.
      auto [b, c] = scene.addBody(box({1, 1, 1}), {{i * 0.7f, 2.f + i, 0.f}, euler(i * 37.f, i * 11.f, i * 5.f)});
      b->setVelocity({-i * 0.5f, 0, 1});
      b->setAngularVelocity({3, 1, 2});
      dice.push_back(b);
    }
    scene.steps(150);
    std::vector<float> out;
    for (Body* b : dice) {
      const Pose p = b->pose();
      out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z});
    }
    return out;
  };
  // Compares the floats exactly, without a tolerance: a difference in the last bit of one
  // coordinate fails the test.
  EXPECT_EQ(run(), run());
}

// --- contacts ------------------------------------------------------------------------------------

struct EventLog {
  std::vector<ContactEvent> all;
  // Appends copies of the world's current events. Call it once after each step; twice for the same
  // step would count its events double.
  void take(const World& w) { all.insert(all.end(), w.events().begin(), w.events().end()); }
  // Matches the pair in either order, so callers need not know which collider has the lower key
  // and is therefore named first in the event.
  int count(ContactKind k, const Collider* a, const Collider* b) const {
    int n = 0;
    for (const auto& e : all)
      if (e.kind == k && ((e.a == a && e.b == b) || (e.a == b && e.b == a))) ++n;
    return n;
  }
};

// The die's underside starts 1 m up and needs about 23 steps to fall, which leaves well over 30 of
// the 80 steps for stays.
TEST(PhysicsContacts, LandingGivesOneEnterWithImpulseThenStaysThenOneExit) {
  Scene scene;
  auto [die, col] = scene.addBody(box({1, 1, 1}), {{0, 1.5f, 0}});
  EventLog log;
  glm::vec3 firstImpulse{0.f};
  for (int i = 0; i < 80; ++i) {
    scene.world.step(kDt);
    for (const auto& e : scene.world.events())
      if (e.kind == ContactKind::Enter) {
        // The impulse is the one acting on e.a. The ground has the lower key and so stands as a,
        // which means the sign has to be turned to get the push on the die.
        firstImpulse = e.a == col ? e.impulse : -e.impulse;
        EXPECT_GT(e.pointCount, 0u);
        // The event's contact points are looked up through the world that reported it, here before
        // the next step runs.
        EXPECT_EQ(scene.world.points(e).size(), e.pointCount);
      }
    log.take(scene.world);
  }
  EXPECT_EQ(log.count(ContactKind::Enter, col, scene.ground.get()), 1);
  EXPECT_GT(log.count(ContactKind::Stay, col, scene.ground.get()), 30);
  EXPECT_EQ(log.count(ContactKind::Exit, col, scene.ground.get()), 0);
  // The ground pushed the die up.
  EXPECT_GT(firstImpulse.y, 0.01f);

  // The teleport lifts the die clear of the ground; the end of the contact is then read from the
  // events of the following step.
  die->teleport({{0, 5, 0}});
  scene.world.step(kDt);
  log.take(scene.world);
  EXPECT_EQ(log.count(ContactKind::Exit, col, scene.ground.get()), 1);
}

TEST(PhysicsContacts, EventsAreOrderedEntersStaysExitsThenByKeys) {
  // With -1 the keys fall as colliders are created, so a sort that merely followed the order of
  // creation would pass the first round and fail the second.
  for (const int64_t keyStep : {1, -1}) {
    SCOPED_TRACE(keyStep);
    Scene scene;
    scene.nextKey = 1000;
    scene.keyStep = keyStep;
    // A row of touching spheres on the ground: pairs with the ground and between neighbours.
    for (int i = 0; i < 6; ++i) scene.addBody(sphere(0.5f), {{i * 0.99f, 0.5f, 0}});
    // Neighbours are 0.99 apart with a diameter of 1, so they overlap by 0.01. That makes six
    // pairs with the ground and five between neighbours.
    scene.steps(3);  // all resting: stays
    scene.bodies[0]->teleport({{0, 4, 0}});      // leaves: exits
    scene.addBody(sphere(0.5f), {{-3, 0.49f, 0}});  // touches at once: enter
    scene.world.step(kDt);
    const auto& ev = scene.world.events();
    // If each touch holds there are twelve: one enter for the new sphere, nine stays, and two
    // exits for the lifted sphere, from the ground and from its neighbour. The bound leaves room
    // for a resting pair that drifts apart.
    ASSERT_GE(ev.size(), 10u);
    for (size_t i = 1; i < ev.size(); ++i) {
      const auto& p = ev[i - 1];
      const auto& q = ev[i];
      // Relies on the enumerators' numeric order being Enter, Stay, Exit. It is an ASSERT because
      // the key comparison below makes sense only between events of one kind.
      ASSERT_LE(static_cast<int>(p.kind), static_cast<int>(q.kind));
      if (p.kind == q.kind) {
        // Strictly increasing (a, b) keys also rule out the same pair being reported twice under
        // one kind.
        EXPECT_TRUE(p.a->key() < q.a->key() || (p.a->key() == q.a->key() && p.b->key() < q.b->key()));
      }
    }
    // Within an event the collider with the lower key comes first.
    for (const auto& e : ev) EXPECT_LT(e.a->key(), e.b->key());
    EXPECT_EQ(ev.front().kind, ContactKind::Enter);
    EXPECT_EQ(ev.back().kind, ContactKind::Exit);
  }
}

// The right box's face starts at x = 1.5 and the wall's at 2.5, so at 3 m/s they meet after about
// a third of a second, before the body has fallen the 2.5 m to the ground. The left box is held
// back behind the right one and cannot reach the wall.
TEST(PhysicsContacts, ChildCollidersOfOneBodyAreReportedApart) {
  Scene scene;
  Body body(scene.world, {}, {{0, 3, 0}});
  Collider left(scene.world, 10), right(scene.world, 11);
  left.setShape(box({1, 1, 1}));
  right.setShape(box({1, 1, 1}));
  left.attach(&body, {{-1, 0, 0}});
  right.attach(&body, {{1, 0, 0}});
  Collider wall(scene.world, 12);
  wall.setShape(box({1, 8, 8}));
  wall.attach(nullptr, {{3, 4, 0}});
  body.setVelocity({3, 0, 0});
  EventLog log;
  for (int i = 0; i < 60; ++i) {
    scene.world.step(kDt);
    log.take(scene.world);
  }
  // At least one, not exactly one: the body may bounce and touch again, which gives a further
  // enter.
  EXPECT_GE(log.count(ContactKind::Enter, &right, &wall), 1);
  EXPECT_EQ(log.count(ContactKind::Enter, &left, &wall), 0);
  EXPECT_GE(log.count(ContactKind::Enter, &left, scene.ground.get()), 1);
  EXPECT_GE(log.count(ContactKind::Enter, &right, scene.ground.get()), 1);
}

// The die starts exactly on the ground, so the first of the 200 steps gives the enter and the
// other 199 a stay each. Stays therefore go on being reported after the body has fallen asleep.
TEST(PhysicsContacts, RestingPairNeitherFlickersNorEndsWhenTheBodySleeps) {
  Scene scene;
  auto [die, col] = scene.addBody(box({1, 1, 1}), {{0, 0.5f, 0}});
  EventLog log;
  for (int i = 0; i < 200; ++i) {
    scene.world.step(kDt);
    log.take(scene.world);
  }
  EXPECT_TRUE(die->sleeping());
  EXPECT_EQ(log.count(ContactKind::Enter, col, scene.ground.get()), 1);
  EXPECT_EQ(log.count(ContactKind::Stay, col, scene.ground.get()), 199);
  EXPECT_EQ(log.count(ContactKind::Exit, col, scene.ground.get()), 0);
}

TEST(PhysicsTriggers, BallThroughATriggerEntersAndExitsOnce) {
  Scene scene;
  // The zone spans y from 2.5 to 3.5. The ball of radius 0.25 overlaps it while its centre is
  // between 3.75 and 2.25, about 12 steps of the fall, so stays must show up between the enter and
  // the exit.
  Collider& zone = scene.addStatic(box({2, 1, 2}), {{0, 3, 0}}, 12, true);
  auto [ball, col] = scene.addBody(sphere(0.25f), {{0, 5, 0}});
  EventLog log;
  bool sawInside = false;
  for (int i = 0; i < 120; ++i) {
    scene.world.step(kDt);
    log.take(scene.world);
    for (const auto& e : scene.world.events()) {
      if (e.trigger) {
        // A trigger pair pushes nothing, so its impulse must be exactly zero.
        EXPECT_EQ(e.impulse, glm::vec3(0.f));
      }
      if (e.kind == ContactKind::Stay && e.trigger) sawInside = true;
    }
  }
  EXPECT_EQ(log.count(ContactKind::Enter, col, &zone), 1);
  EXPECT_EQ(log.count(ContactKind::Exit, col, &zone), 1);
  EXPECT_TRUE(sawInside);
  // The trigger does not stop the ball; the ground does.
  EXPECT_NEAR(ball->pose().position.y, 0.25f, 0.02f);
}

TEST(PhysicsTriggers, TriggerOnABodyFollowsItAndSolidPartsStillCollide) {
  Scene scene;
  BodySettings floating;
  // Without gravity the body keeps its height, and its path to the post is a straight line along
  // x.
  floating.useGravity = false;
  Body body(scene.world, floating, {{0, 1.5f, 0}});
  Collider solid(scene.world, 10), sensor(scene.world, 11);
  solid.setShape(box({1, 1, 1}));
  solid.attach(&body, {});
  sensor.setShape(sphere(1.5f));
  sensor.setTrigger(true);
  sensor.attach(&body, {});
  // The post's near face is at x = 4.75. The sensor of radius 1.5 reaches it when the body is at
  // 3.25, the solid box when it is at 4.25.
  Collider& post = scene.addStatic(box({0.5f, 4, 0.5f}), {{5, 2, 0}});
  body.setVelocity({3, 0, 0});
  EventLog log;
  for (int i = 0; i < 100; ++i) {
    scene.world.step(kDt);
    log.take(scene.world);
  }
  EXPECT_EQ(log.count(ContactKind::Enter, &sensor, &post), 1);
  EXPECT_EQ(log.count(ContactKind::Enter, &solid, &post), 1);
  // Unhindered, 100 steps at 3 m/s would carry the body to x = 6, past the post.
  EXPECT_LT(body.pose().position.x, 5.f - 0.25f);  // stopped by the post
  // The sensor never reports its own body.
  EXPECT_EQ(log.count(ContactKind::Enter, &sensor, &solid), 0);
}

TEST(PhysicsTriggers, DisablingOrSwitchingToTriggerDropsPairsWithoutExit) {
  Scene scene;
  auto [a, ca] = scene.addBody(box({1, 1, 1}), {{0, 0.5f, 0}});
  auto [b, cb] = scene.addBody(box({1, 1, 1}), {{3, 0.5f, 0}});
  // Lets both boxes form a solid contact with the ground, so that there are pairs to drop.
  scene.steps(5);
  // Starts after those first steps, so an enter counted below belongs to a pair formed after the
  // switch.
  EventLog log;
  ca->setEnabled(false);
  cb->setTrigger(true);
  for (int i = 0; i < 3; ++i) {
    scene.world.step(kDt);
    log.take(scene.world);
  }
  EXPECT_EQ(log.count(ContactKind::Exit, ca, scene.ground.get()), 0);
  EXPECT_EQ(log.count(ContactKind::Exit, cb, scene.ground.get()), 0);
  // As a trigger the box falls into the ground, and its overlap is a fresh trigger pair.
  ASSERT_EQ(log.count(ContactKind::Enter, cb, scene.ground.get()), 1);
  for (const auto& e : log.all)
    if (e.a == cb || e.b == cb) {
      // No solid event for this collider may be left over from before the switch.
      EXPECT_TRUE(e.trigger);
    }
  EXPECT_LT(b->pose().position.y, 0.5f);
}

// A trigger riding a body stays where the body carries it when the body is rebuilt, whatever
// rebuilds it; a ray from above finds it there after the next step.
struct RebuildCase {
  const char* name;
  // A plain function pointer, to which the lambdas in the table convert because they capture
  // nothing. It gets the scene as well, since one case has to add a collider.
  void (*change)(Scene& scene, Body& body, Collider& solid);
  friend void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.name; }
};

class TriggerRides : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(TriggerRides, WhereTheRebuiltBodyCarriesIt) {
  Scene scene;
  BodySettings s;
  s.useGravity = false;
  Body body(scene.world, s, {{0, 3, 0}, euler(0, 90, 0)});
  Collider solid(scene.world, 10);
  solid.setShape(box({1, 1, 1}));
  solid.attach(&body, {{0, 0.5f, 0}});  // a lone solid off the body's origin: Bullet's body sits at it
  Collider sensor(scene.world, 11);
  sensor.setShape(sphere(0.3f));
  sensor.setTrigger(true);
  sensor.attach(&body, {{0, 0, 2}});  // turned by the body onto +x
  // Places the sensor once before the change, so that the change meets a body that is already
  // built and has to carry the sensor over.
  scene.world.step(kDt);
  GetParam().change(scene, body, solid);
  scene.world.step(kDt);
  const glm::vec3 at = body.pose().position + body.pose().rotation * glm::vec3(0, 0, 2);
  // The quarter turn about y takes the sensor's offset (0, 0, 2) to (2, 0, 0). This also confirms
  // that the rebuild left the body's own pose alone; otherwise the ray below would be aimed at the
  // wrong place.
  ASSERT_NEAR(at.x, 2.f, 1e-4f);
  // Collide has to be asked for, as queries pass through triggers by default. The ray starts 10
  // above the sensor's centre and meets its surface 0.3 earlier, at 9.7.
  const auto hit = scene.world.raycast(at + glm::vec3(0, 10, 0), {0, -1, 0}, 20.f, kAllLayers, QueryTriggers::Collide);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &sensor);
  EXPECT_NEAR(hit->distance, 10.f - 0.3f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Rebuilds, TriggerRides,
    ::testing::Values(RebuildCase{"solidResized", [](Scene&, Body&, Collider& c) { c.setShape(box({2, 1, 1})); }},
                      RebuildCase{"solidMoved", [](Scene&, Body&, Collider& c) { c.setLocalPose({{0, -0.5f, 0}}); }},
                      RebuildCase{"solidRemoved", [](Scene&, Body&, Collider& c) { c.setEnabled(false); }},
                      RebuildCase{"solidJoined",
                                  [](Scene& scene, Body& b, Collider&) {
                                    // The scene takes ownership, so the new collider outlives this
                                    // lambda. Its key 12 stays clear of the 10 and 11 already used
                                    // by the test.
                                    scene.colliders.push_back(std::make_unique<Collider>(scene.world, 12));
                                    scene.colliders.back()->setShape(box({0.5f, 0.5f, 0.5f}));
                                    scene.colliders.back()->attach(&b, {{0.5f, -0.5f, 0}});
                                  }},
                      RebuildCase{"layerChanged", [](Scene&, Body& b, Collider&) { b.setLayer(3); }},
                      RebuildCase{"madeKinematic",
                                  [](Scene&, Body& b, Collider&) {
                                    // Starts from the body's present settings, so that nothing but
                                    // the kinematic flag changes.
                                    BodySettings k = b.settings();
                                    k.isKinematic = true;
                                    b.setSettings(k);
                                  }}),
    [](const auto& info) { return info.param.name; });

// --- layers --------------------------------------------------------------------------------------

TEST(PhysicsLayers, MatrixLetsABodyFallThroughAnIgnoredLayer) {
  CollisionMatrix m;
  // The scene's ground is on layer 6. The ghost on layer 9 must fall through it, while the die on
  // layer 8 still lands.
  m.set(6, 9, false);
  Scene scene(6);
  scene.world.setMatrix(m);
  auto [ghost, cg] = scene.addBody(box({1, 1, 1}), {{0, 1, 0}}, {}, 9);
  auto [die, cd] = scene.addBody(box({1, 1, 1}), {{3, 1, 0}}, {}, 8);
  // Over 1.2 seconds of free fall the ghost drops about 7 m from y = 1, far below the limit of -2.
  scene.steps(60);
  EXPECT_LT(ghost->pose().position.y, -2.f);
  EXPECT_NEAR(die->pose().position.y, 0.5f, 0.02f);
}

// A layer mask for the ray and the layer of the collider it should stop at.
struct MaskCase {
  const char* name;
  LayerMask mask;
  int expectedLayer;  // -1: no hit
  friend void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }
};

class RayMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(RayMask, RayPassesLayersOutsideTheMask) {
  Scene scene(6);
  // Down the y axis: a minion box (9) above a die box (8) above the ground (6).
  scene.addStatic(box({1, 1, 1}), {{0, 4, 0}}, 9);
  scene.addStatic(box({1, 1, 1}), {{0, 2, 0}}, 8);
  const MaskCase c = GetParam();
  // No step runs first: colliders can be found by a query as soon as they are attached.
  auto hit = scene.world.raycast({0, 10, 0}, {0, -1, 0}, 100.f, c.mask);
  // Returns here because the checks below read the hit, which is empty in this case.
  if (c.expectedLayer < 0) {
    EXPECT_FALSE(hit.has_value());
    return;
  }
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->layer(), c.expectedLayer);
  // Tops are the box centres plus half an edge: 4 + 0.5 and 2 + 0.5. A ray from y = 10 that stops
  // at the upper box has thus travelled 5.5.
  const float top = c.expectedLayer == 9 ? 4.5f : c.expectedLayer == 8 ? 2.5f : 0.f;
  EXPECT_NEAR(hit->point.y, top, 1e-3f);
  EXPECT_NEAR(hit->distance, 10.f - top, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1.f, 1e-4f);
}

// The mask picks what the ray may stop at, not how far it sees: with the ground's bit alone it
// passes both boxes and hits at distance 10.
INSTANTIATE_TEST_SUITE_P(Masks, RayMask,
                         ::testing::Values(MaskCase{"all", kAllLayers, 9},
                                           MaskCase{"diceAndGround", Layers::bit(8) | Layers::bit(6), 8},
                                           MaskCase{"groundOnly", Layers::bit(6), 6},
                                           MaskCase{"nothingThere", Layers::bit(13), -1}),
                         [](const auto& info) { return info.param.name; });

TEST(PhysicsQueries, RaycastAllGivesOneHitPerColliderNearestFirst) {
  Scene scene(6);
  Collider& upper = scene.addStatic(box({1, 1, 1}), {{0, 4, 0}}, 9);
  Collider& lower = scene.addStatic(box({1, 1, 1}), {{0, 2, 0}}, 8);
  // The expected distances are 5.5, 7.5 and 10. The boxes were added in the order in which the ray
  // meets them, and the ground before both, so sorting by creation would put it first and fail.
  auto hits = scene.world.raycastAll({0, 10, 0}, {0, -1, 0}, 100.f);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, &upper);
  EXPECT_EQ(hits[1].collider, &lower);
  EXPECT_EQ(hits[2].collider, scene.ground.get());
  EXPECT_LT(hits[0].distance, hits[1].distance);
}

TEST(PhysicsQueries, EdgeCasesOfRaysAndSweeps) {
  Scene scene(6);
  // Along +z the trigger covers 4.5 to 5.5 and the die 7.5 to 8.5, so the distance of a hit tells
  // which of the two was found.
  scene.addStatic(box({1, 1, 1}), {{0, 0.5f, 5}}, 0, true);  // a trigger in the way
  auto [die, col] = scene.addBody(box({1, 1, 1}), {{0, 0.5f, 8}});
  scene.world.step(kDt);

  EXPECT_FALSE(scene.world.raycast({0, 0.5f, 0}, {0, 0, 0}, 100.f).has_value()) << "zero direction";
  EXPECT_FALSE(scene.world.raycast({0, 0.5f, 0}, {0, 0, 1}, 0.f).has_value()) << "zero length";
  EXPECT_FALSE(scene.world.raycast({0, 0.5f, 0}, {0, 0, 1}, 4.f).has_value()) << "too short";

  // The result is a distance in world units, 7.5, and not a multiple of the given direction's
  // length, which would be 2.5.
  auto solid = scene.world.raycast({0, 0.5f, 0}, {0, 0, 3}, 100.f);  // unnormalised direction
  ASSERT_TRUE(solid.has_value());
  EXPECT_EQ(solid->collider, col);
  EXPECT_NEAR(solid->distance, 7.5f, 1e-3f);

  auto withTriggers = scene.world.raycast({0, 0.5f, 0}, {0, 0, 1}, 100.f, kAllLayers, QueryTriggers::Collide);
  ASSERT_TRUE(withTriggers.has_value());
  EXPECT_NEAR(withTriggers->distance, 4.5f, 1e-3f);

  auto sweep = scene.world.sphereCast({0, 0.5f, 0}, 0.25f, {0, 0, 1}, 100.f);
  ASSERT_TRUE(sweep.has_value());
  EXPECT_EQ(sweep->collider, col);
  // A sweep's distance is how far the sphere's centre travels until its surface touches: 7.5 -
  // 0.25.
  EXPECT_NEAR(sweep->distance, 7.25f, 0.02f);
  EXPECT_NEAR(sweep->normal.z, -1.f, 1e-3f);

  // Off to the side: the ray misses, the wide sphere grazes.
  EXPECT_FALSE(scene.world.raycast({0.8f, 0.5f, 0}, {0, 0, 1}, 100.f, Layers::bit(0)).has_value());
  // The die's side is at x = 0.5, so a ray at 0.8 misses it by 0.3 while a sphere of radius 0.5
  // overlaps it. The mask leaves out the ground on layer 6, which a sphere of this radius at
  // height 0.5 would brush.
  EXPECT_TRUE(scene.world.sphereCast({0.8f, 0.5f, 0}, 0.5f, {0, 0, 1}, 100.f, Layers::bit(0)).has_value());
  // Two hits: the trigger, which is included on request, and the die behind it.
  EXPECT_EQ(scene.world.sphereCastAll({0, 0.5f, 0}, 0.25f, {0, 0, 1}, 100.f, Layers::bit(0), QueryTriggers::Collide).size(), 2u);

  BodySettings off;
  off.detectCollisions = false;
  die->setSettings(off);
  // Takes effect for queries without a step in between. The trigger still in the way is passed
  // over by default.
  EXPECT_FALSE(scene.world.raycast({0, 0.5f, 0}, {0, 0, 1}, 100.f, Layers::bit(0)).has_value()) << "detect collisions off";
}

// --- forces and velocities -----------------------------------------------------------------------

struct ForceCase {
  const char* name;
  ForceMode mode;
  glm::vec3 input;
  float mass;
  glm::vec3 atOnce;     // velocity right after the call
  glm::vec3 afterOne;   // after one step
  glm::vec3 afterTwo;   // after a second step with no new call
  friend void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }
};

class Forces : public ::testing::TestWithParam<ForceCase> {};

// Force and Acceleration must leave the velocity as it is until the step, while Impulse and
// VelocityChange alter it within the call. The second step shows that a force is spent after one
// step and does not go on pushing.
TEST_P(Forces, ActAtOnceOrDuringTheNextStepOnly) {
  World world;
  const ForceCase c = GetParam();
  BodySettings s;
  s.mass = c.mass;
  s.useGravity = false;
  s.angularDamping = 0.f;
  Body body(world, s, {});
  Collider col(world, 1);
  col.setShape(sphere(0.5f));
  col.attach(&body, {});
  world.step(kDt);

  body.addForce(c.input, c.mode);
  const float eps = 1e-4f;
  EXPECT_NEAR(glm::length(body.velocity() - c.atOnce), 0.f, eps);
  world.step(kDt);
  EXPECT_NEAR(glm::length(body.velocity() - c.afterOne), 0.f, eps);
  world.step(kDt);
  EXPECT_NEAR(glm::length(body.velocity() - c.afterTwo), 0.f, eps);
}

// With a mass of 2 and steps of 0.02: force gives 10 / 2 * 0.02 = 0.1, acceleration ignores the
// mass and gives 10 * 0.02 = 0.2, impulse gives 4 / 2 = 2, and velocityChange is the input itself.
INSTANTIATE_TEST_SUITE_P(
    Modes, Forces,
    ::testing::Values(ForceCase{"force", ForceMode::Force, {10, 0, 0}, 2.f, {0, 0, 0}, {0.1f, 0, 0}, {0.1f, 0, 0}},
                      ForceCase{"acceleration", ForceMode::Acceleration, {10, 0, 0}, 2.f, {0, 0, 0}, {0.2f, 0, 0}, {0.2f, 0, 0}},
                      ForceCase{"impulse", ForceMode::Impulse, {0, 4, 0}, 2.f, {0, 2, 0}, {0, 2, 0}, {0, 2, 0}},
                      ForceCase{"velocityChange", ForceMode::VelocityChange, {0, 0, 3}, 2.f, {0, 0, 3}, {0, 0, 3}, {0, 0, 3}}),
    [](const auto& info) { return info.param.name; });

TEST(PhysicsBodies, ForceWakesASleepingBodyAndActsOnce) {
  Scene scene;
  auto [die, col] = scene.addBody(box({1, 1, 1}), {{0, 0.5f, 0}});
  scene.steps(200);
  ASSERT_TRUE(die->sleeping());
  die->addForce({0, 500, 0}, ForceMode::Force);  // 10 m/s up after one step, gravity aside
  EXPECT_FALSE(die->sleeping());
  scene.world.step(kDt);
  // Gravity takes off about 0.196 in this step, leaving 9.804, and as much again in the next. A
  // force that stayed in place would nearly double the speed in the second step instead.
  EXPECT_NEAR(die->velocity().y, 10.f - 9.81f * kDt, 0.05f);
  scene.world.step(kDt);
  EXPECT_NEAR(die->velocity().y, 10.f - 2 * 9.81f * kDt, 0.05f);
}

// Each step damps a body's velocities by (1 - damping)^dt with its damping and the step's length
// as they are then: bodies of two dampings each, steps of two lengths, the dampings changed
// between steps and changed back.
TEST(PhysicsBodies, DampingFollowsEachBodysSettingsAndTheStepsLength) {
  World world;
  std::vector<std::unique_ptr<Body>> bodies;
  std::vector<std::unique_ptr<Collider>> colliders;
  // Gives neighbouring bodies different dampings and swaps the pattern from one round to the next.
  // In round 0 body 0 has 0 linear and 0.05 angular, body 1 has 0.1 and 0.3; in round 1 body 0 has
  // 0.3 and 0.4.
  auto settingsOf = [](int i, int round) {
    BodySettings s;
    s.useGravity = false;
    const float odd = static_cast<float>((i + round) % 2);
    s.linearDamping = 0.1f * odd + 0.2f * static_cast<float>(round);
    s.angularDamping = 0.05f + 0.25f * odd + 0.1f * static_cast<float>(round);
    return s;
  };
  for (int i = 0; i < 4; ++i) {
    // Bodies stand 3 m apart with a radius of 0.5 and move less than 0.3 m over the whole run, so
    // no contact disturbs their velocities.
    bodies.push_back(std::make_unique<Body>(world, settingsOf(i, 0), Pose{{3.f * static_cast<float>(i), 5, 0}}));
    colliders.push_back(std::make_unique<Collider>(world, i + 1));
    colliders.back()->setShape(sphere(0.5f));
    colliders.back()->attach(bodies.back().get(), {});
    bodies.back()->setVelocity({2, 0, 0});
    bodies.back()->setAngularVelocity({0, 1, 0});
  }
  const struct {
    float dt;
    int round;  // each round gives the bodies other dampings
  } steps[] = {{kDt, 0}, {kDt, 0}, {0.01f, 0}, {kDt, 1}, {kDt, 2}, {kDt, 0}, {0.01f, 2}, {0.01f, 2}};
  for (const auto& step : steps) {
    std::vector<glm::vec3> before, spinBefore;
    for (int i = 0; i < 4; ++i) {
      bodies[i]->setSettings(settingsOf(i, step.round));
      // Read afresh each time, so the check covers this step's factor alone and rounding does not
      // build up from step to step.
      before.push_back(bodies[i]->velocity());
      spinBefore.push_back(bodies[i]->angularVelocity());
    }
    world.step(step.dt);
    for (int i = 0; i < 4; ++i) {
      const BodySettings s = settingsOf(i, step.round);
      // For body 1 in the first step: 2 * 0.9^0.02, about 1.9958. EXPECT_FLOAT_EQ allows 4 units
      // in the last place, so a cheaper approximation such as 1 - damping * dt would fail.
      EXPECT_FLOAT_EQ(bodies[i]->velocity().x, before[i].x * std::pow(1.f - s.linearDamping, step.dt)) << i;
      EXPECT_FLOAT_EQ(bodies[i]->angularVelocity().y, spinBefore[i].y * std::pow(1.f - s.angularDamping, step.dt)) << i;
    }
  }
}

TEST(PhysicsBodies, AngularSpeedIsCappedOnSetAndAfterSteps) {
  World world;
  BodySettings s;
  s.useGravity = false;
  s.angularDamping = 0.f;
  Body body(world, s, {});
  Collider col(world, 1);
  col.setShape(box({1, 1, 1}));
  col.attach(&body, {});
  body.setAngularVelocity({100, 0, 0});
  // The default cap is 7 rad/s, and it is applied within the setter, before a step has run.
  EXPECT_NEAR(glm::length(body.angularVelocity()), 7.f, 1e-4f);
  world.step(kDt);
  EXPECT_LE(glm::length(body.angularVelocity()), 7.f + 1e-4f);

  s.maxAngularSpeed = 2.f;
  body.setSettings(s);
  // Lowering the cap trims a spin the body already has, again without waiting for a step.
  EXPECT_NEAR(glm::length(body.angularVelocity()), 2.f, 1e-4f);
}

TEST(PhysicsBodies, FrozenRotationAxesStayStill) {
  Scene scene;
  BodySettings s;
  s.freezeRotation = {true, false, true};
  // The capsule's height of 2 includes its round ends, so with its centre at y = 1 it stands on
  // the ground.
  auto [capsuleBody, c] = scene.addBody(ShapeDesc{ShapeType::Capsule, {1, 1, 1}, 0.3f, 2.f}, {{0, 1, 0}}, s);
  capsuleBody->setAngularVelocity({5, 1, 5});
  // The frozen components are dropped when the velocity is set; the spin about y is left free.
  EXPECT_NEAR(capsuleBody->angularVelocity().x, 0.f, 1e-6f);
  EXPECT_NEAR(capsuleBody->angularVelocity().z, 0.f, 1e-6f);
  capsuleBody->addForce({3, 0, 0}, ForceMode::VelocityChange);  // slides; would topple if free
  scene.steps(50);
  const glm::vec3 up = capsuleBody->pose().rotation * glm::vec3(0, 1, 0);
  EXPECT_NEAR(up.y, 1.f, 1e-3f);
}

// Swept contacts follow the body's continuous setting as it is at each step: a die thrown down
// hard is slowed by them in the step that brings it to the floor, also when switched on in flight,
// and keeps its speed into the floor without them.
struct SweepCase {
  const char* name;
  bool atStart;
  bool inFlight;  // after the first step, well above the floor
  bool slowed;
  friend void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }
};

class Sweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(Sweep, SlowsAThrownDieBeforeTheFloorOnlyWhileItSweeps) {
  const SweepCase c = GetParam();
  Scene scene;
  // Bodies that never sweep, before and after the die in Bullet's list.
  scene.addBody(sphere(0.3f), {{-3, 0.3f, 0}});
  BodySettings s;
  s.continuous = c.atStart;
  auto [die, col] = scene.addBody(box({0.5f, 0.5f, 0.5f}), {{0, 3, 0}}, s);
  scene.addBody(sphere(0.3f), {{3, 0.3f, 0}});
  die->setVelocity({5, -40, 0});  // 0.8 m a step
  scene.world.step(kDt);
  // Applied after the first step, with the die still more than 2 m up. Where the two flags are
  // equal this sets the same value again.
  s.continuous = c.inFlight;
  die->setSettings(s);
  scene.steps(2);
  // After three steps the die has come down about 2.42 m to y = 0.58, its underside still above
  // the floor. These two checks make sure that the next step, of about 0.8 m, is the one that
  // meets it.
  ASSERT_GT(die->pose().position.y, 0.5f);
  ASSERT_LT(die->velocity().y, -40.f);
  scene.world.step(kDt);  // reaches the floor
  // Compares two booleans, so the case without sweeping is checked as well: there the die must
  // still be moving at 30 m/s or more when the step ends.
  EXPECT_EQ(die->velocity().y > -30.f, c.slowed) << die->velocity().y;
}

INSTANTIATE_TEST_SUITE_P(Switches, Sweep,
                         ::testing::Values(SweepCase{"never", false, false, false},
                                           SweepCase{"always", true, true, true},
                                           SweepCase{"switchedOn", false, true, true},
                                           SweepCase{"switchedOff", true, false, false}),
                         [](const auto& info) { return info.param.name; });

TEST(PhysicsBodies, KinematicBodyFollowsItsPoseAndPushesDynamicOnes) {
  Scene scene;
  BodySettings k;
  k.isKinematic = true;
  auto [pusher, pc] = scene.addBody(box({1, 1, 1}), {{-2, 0.5f, 0}}, k);
  Body* die = scene.addBody(box({1, 1, 1}), {{0, 0.5f, 0}}).first;
  for (int i = 1; i <= 50; ++i) {
    // Moves 0.05 per step, from -2 to 0.5 over the 50 steps. The boxes' faces are 1 m apart at
    // first, so the push begins after about 20 steps.
    pusher->setPose({{-2 + i * 0.05f, 0.5f, 0}});
    scene.world.step(kDt);
  }
  EXPECT_NEAR(pusher->pose().position.x, 0.5f, 1e-5f);
  // The pusher's face ends at x = 1, so a die that is not sunk into it has its centre near 1.5 or
  // beyond.
  EXPECT_GT(die->pose().position.x, 1.2f);
  // Gravity does not move it.
  EXPECT_NEAR(pusher->pose().position.y, 0.5f, 1e-5f);
}

TEST(PhysicsBodies, RemovingAColliderOrBodyKeepsTheRestConsistent) {
  Scene scene;
  // Held by pointers, so that the test can choose the order in which the body and its colliders
  // are destroyed.
  auto body = std::make_unique<Body>(scene.world, BodySettings{}, Pose{{0, 2, 0}});
  auto a = std::make_unique<Collider>(scene.world, 10);
  auto b = std::make_unique<Collider>(scene.world, 11);
  a->setShape(box({1, 1, 1}));
  b->setShape(box({1, 1, 1}));
  a->attach(body.get(), {{-0.5f, 0, 0}});
  b->attach(body.get(), {{0.5f, 0, 0}});
  scene.steps(60);
  a.reset();  // the body now stands on b alone
  scene.steps(60);
  // The ground and b; the destroyed collider no longer counts.
  EXPECT_EQ(scene.world.colliderCount(), 2);
  ASSERT_TRUE(scene.world.raycast({0.5f, 5, 0}, {0, -1, 0}, 10.f).has_value());
  EXPECT_EQ(scene.world.raycast({0.5f, 5, 0}, {0, -1, 0}, 10.f)->collider, b.get());
  const glm::vec3 before = b->worldPose().position;
  // The body goes before its collider, which must neither be destroyed with it nor jump to its
  // local pose.
  body.reset();  // b stays where it was, now static
  scene.steps(10);
  EXPECT_NEAR(glm::length(b->worldPose().position - before), 0.f, 1e-5f);
  // Queries must find the orphaned collider too, at the place where its body left it.
  EXPECT_EQ(scene.world.raycast({before.x, 5, before.z}, {0, -1, 0}, 10.f)->collider, b.get());
}

// The body's pose read after each way it can move, read once before the move so that a kept
// reading would show.
struct PoseMoveCase {
  const char* name;
  bool kinematic;
  void (*move)(Body& body, Collider& part, Scene& scene);
  glm::vec3 expected;  // the object's position afterwards
  float tolerance;
};

class BodyPoseFollows : public ::testing::TestWithParam<PoseMoveCase> {};

TEST_P(BodyPoseFollows, ReadingAfterTheMoveGivesTheNewPose) {
  const PoseMoveCase& c = GetParam();
  Scene scene;
  BodySettings s;
  s.isKinematic = c.kinematic;
  s.useGravity = false;
  Body body(scene.world, s, {{0, 2, 0}});
  Collider part(scene.world, 10);
  part.setShape(box({1, 1, 1}));
  // The part sits off the body's origin, so Bullet's body is not where the object is, and a
  // correct pose has to take the offset back out.
  part.attach(&body, {{0, 0.5f, 0}});
  scene.steps(1);
  ASSERT_NEAR(body.pose().position.y, 2.f, 1e-5f);
  c.move(body, part, scene);
  EXPECT_NEAR(glm::distance(body.pose().position, c.expected), 0.f, c.tolerance) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, BodyPoseFollows,
    ::testing::Values(
        PoseMoveCase{"teleport", false, [](Body& b, Collider&, Scene&) { b.teleport({{3, 2, 0}}); }, {3, 2, 0}, 1e-5f},
        PoseMoveCase{"kinematic target", true, [](Body& b, Collider&, Scene&) { b.setPose({{0, 4, 0}}); }, {0, 4, 0}, 1e-5f},
        PoseMoveCase{"a step of its velocity", false,
                     [](Body& b, Collider&, Scene& sc) {
                       b.setVelocity({5, 0, 0});
                       sc.steps(1);
                     },
                     {0.1f, 2, 0}, 1e-4f},
        // Moved and read there, then a step leaves Bullet's body where it stood before the move,
        // bit for bit: the kept reading is of the move, not of where the body now is.
        PoseMoveCase{"a step back to where it stood", false,
                     [](Body& b, Collider&, Scene& sc) {
                       // The body has no velocity and no gravity, so the step adds no motion of
                       // its own and the expected place is exactly the one saved here.
                       const btTransform before = b.native()->getWorldTransform();
                       b.teleport({{3, 2, 0}});
                       // ASSERT macros return from the enclosing function, which works here
                       // because the lambda returns void.
                       ASSERT_NEAR(b.pose().position.x, 3.f, 1e-5f);
                       b.native()->setWorldTransform(before);  // as the step's solver would
                       sc.steps(1);
                     },
                     {0, 2, 0}, 1e-5f},
        // The part moves on the body: Bullet's body moves with it, the object stays.
        PoseMoveCase{"rebuilt around a moved part", false,
                     [](Body& b, Collider& p, Scene& sc) {
                       p.setLocalPose({{1, 0, 0}});
                       // Lets the changed part reach Bullet's body without advancing time, so that
                       // the pose is read after the rebuild and not after a step's motion.
                       sc.world.sync();
                       (void)b;
                     },
                     {0, 2, 0}, 1e-5f}),
    caseName<PoseMoveCase>);

// A spin near the middle axis of a flat bar tumbles (its angular momentum stays, its spin axis
// does not); a cube's spin, or a spin about the one free axis, keeps its axis.
struct SpinCase {
  const char* name;
  glm::vec3 size;
  glm::bvec3 freeze;
  glm::vec3 spin;
  bool tumbles;
};

class Spin : public ::testing::TestWithParam<SpinCase> {};

TEST_P(Spin, KeepsOrTurnsItsAxisAsItsShapeSays) {
  const SpinCase& c = GetParam();
  World world;
  BodySettings s;
  s.useGravity = false;
  s.angularDamping = 0.f;
  s.freezeRotation = c.freeze;
  Body body(world, s, {{0, 10, 0}});
  Collider part(world, 1);
  // A box's inertia about an axis grows with the squares of its other two edges. For {2, 0.2, 1}
  // this gives x 1.04, y 5 and z 4.04 in proportion, so z is the middle one, about which spin is
  // unstable. A cube's three are equal, so nothing turns its axis.
  part.setShape(box(c.size));
  part.attach(&body, {});
  world.step(kDt);
  body.setAngularVelocity(c.spin);
  const glm::vec3 before = glm::normalize(body.angularVelocity());
  // Keeps the worst alignment over the whole run, since a tumbling axis can swing back close to
  // where it began by the last step. 0.9 is about 26 degrees off, 0.999 under 3.
  float least = 1.f;
  for (int i = 0; i < 300; ++i) {
    world.step(kDt);
    least = std::min(least, glm::dot(before, glm::normalize(body.angularVelocity())));
  }
  if (c.tumbles)
    EXPECT_LT(least, 0.9f) << c.name;
  else
    EXPECT_GT(least, 0.999f) << c.name;
}

// The small x and y parts of the spin are what sets off the tumbling; a spin purely about the
// middle axis would have nothing to grow from. The speed of about 3 stays under the default cap of
// 7, which would otherwise alter it.
INSTANTIATE_TEST_SUITE_P(
    Bodies, Spin,
    ::testing::Values(SpinCase{"flat bar about its middle axis", {2, 0.2f, 1}, glm::bvec3(false), {0.3f, 0.3f, 3}, true},
                      SpinCase{"cube", {1, 1, 1}, glm::bvec3(false), {0.3f, 0.3f, 3}, false},
                      SpinCase{"flat bar free about one axis", {2, 0.2f, 1}, {true, false, true}, {0, 3, 0}, false}),
    caseName<SpinCase>);

// A query right after a move, before any step, finds the collider where it now is, and no longer
// where it was; so does the step's contact with the ground.
struct QueryAfterMoveCase {
  const char* name;
  bool kinematic;
  bool sleepFirst;
  void (*move)(Body& body, Collider& staticBox);
  glm::vec3 now, was;  // where a ray straight down finds the moved collider, and where it no longer does
};

class QueryAfterMove : public ::testing::TestWithParam<QueryAfterMoveCase> {};

TEST_P(QueryAfterMove, FindsTheColliderWhereItNowIs) {
  const QueryAfterMoveCase& c = GetParam();
  Scene scene;
  BodySettings s;
  s.isKinematic = c.kinematic;
  auto [body, part] = scene.addBody(box({1, 1, 1}), {{0, 0.5f, 0}}, s);
  Collider& wall = scene.addStatic(box({1, 1, 1}), {{-4, 0.5f, 0}});
  scene.steps(1);
  // Runs just for the cases that want a sleeping body, and gives up after 200 steps; the check
  // below then reports the failure. It also makes sure that the other cases begin awake.
  for (int i = 0; i < 200 && c.sleepFirst && !body->sleeping(); ++i) scene.steps(1);
  ASSERT_EQ(body->sleeping(), c.sleepFirst);
  c.move(*body, wall);
  // Casts from 5 above the point to 5 below it, so it ends on the ground at y = 0 where nothing
  // else stands in the way.
  const auto at = [&](glm::vec3 p) { return scene.world.raycast(p + glm::vec3(0, 5, 0), {0, -1, 0}, 10.f); };
  const auto hit = at(c.now);
  ASSERT_TRUE(hit.has_value()) << c.name;
  // The table moves either the body or the static box, so either collider may be the right answer;
  // the ground is not.
  EXPECT_TRUE(hit->collider == part || hit->collider == &wall) << c.name;
  EXPECT_NE(hit->collider, scene.ground.get()) << c.name;
  const auto old = at(c.was);
  ASSERT_TRUE(old.has_value());
  // Hitting the ground shows that nothing is left at the old place. For the body left alone, this
  // is simply a spot where nothing stood.
  EXPECT_EQ(old->collider, scene.ground.get()) << c.name << ": nothing left where it was";
}

INSTANTIATE_TEST_SUITE_P(
    Moves, QueryAfterMove,
    ::testing::Values(
        QueryAfterMoveCase{"an awake body teleported", false, false,
                           [](Body& b, Collider&) { b.teleport({{3, 0.5f, 0}}); }, {3, 0, 0}, {0, 0, 0}},
        QueryAfterMoveCase{"a sleeping body teleported", false, true,
                           [](Body& b, Collider&) { b.teleport({{3, 0.5f, 0}}); }, {3, 0, 0}, {0, 0, 0}},
        QueryAfterMoveCase{"a sleeping body left alone", false, true, [](Body&, Collider&) {}, {0, 0, 0}, {3, 0, 0}},
        QueryAfterMoveCase{"a kinematic body moved", true, false,
                           [](Body& b, Collider&) { b.setPose({{3, 0.5f, 0}}); }, {3, 0, 0}, {0, 0, 0}},
        QueryAfterMoveCase{"a static collider moved", false, false,
                           [](Body&, Collider& w) { w.setLocalPose({{-4, 0.5f, 3}}); }, {-4, 0, 3}, {-4, 0, 0}}),
    caseName<QueryAfterMoveCase>);

TEST(PhysicsBodies, OffsetColliderTeleportedJustAboveTheGroundIsStillHeldUp) {
  // A minion: its capsule stands on its feet, the object's origin; something puts it 1 mm above the
  // ground every step, as an agent does.
  Scene scene;
  // Upright by force: with x and z rotation frozen, the capsule cannot topple off its round end.
  BodySettings s;
  s.freezeRotation = {true, false, true};
  Body body(scene.world, s, {{0, 0.001f, 0}});
  Collider capsule(scene.world, 10);
  capsule.setShape(ShapeDesc{ShapeType::Capsule, {1, 1, 1}, 0.3f, 2.f});
  capsule.attach(&body, {{0, 1, 0}});
  for (int i = 0; i < 50; ++i) {
    body.teleport({{0, 0.001f, 0}});
    scene.world.step(kDt);
  }
  // Gravity adds about 0.2 m/s in one step, within this limit, but would add up to nearly 10 m/s
  // over the 50 steps if the ground took none of it away.
  EXPECT_GT(body.velocity().y, -0.3f) << "held up, not falling ever faster";
  EXPECT_NEAR(body.pose().position.y, 0.f, 0.01f);
  EXPECT_NEAR(capsule.worldPose().position.y, 1.f, 0.01f);
}

TEST(PhysicsShapes, LikeCollidersShareAShapeThatOneResizeLeavesToTheOthers) {
  Scene scene;
  // Three like balls, and a box of the sphere's size that shares nothing with them.
  auto [b0, c0] = scene.addBody(sphere(0.5f), {{-3, 0.5f, 0}});
  auto [b1, c1] = scene.addBody(sphere(0.5f), {{0, 0.5f, 0}});
  auto [b2, c2] = scene.addBody(sphere(0.5f), {{3, 0.5f, 0}});
  auto [b3, c3] = scene.addBody(box({1, 1, 1}), {{6, 0.5f, 0}});
  scene.steps(10);
  // The balls stand 3 m apart, so even with a radius of 1 this one does not touch its neighbours.
  // A resize that leaked through a shared shape would lift them to y = 1 as well.
  c1->setShape(sphere(1.f));  // grows: lifts itself, not the others
  scene.steps(60);
  EXPECT_NEAR(b0->pose().position.y, 0.5f, 0.02f);
  EXPECT_NEAR(b1->pose().position.y, 1.f, 0.02f);
  EXPECT_NEAR(b2->pose().position.y, 0.5f, 0.02f);
  EXPECT_NEAR(b3->pose().position.y, 0.5f, 0.02f);
  // Back to the size the others use while c0 leaves it, so joining and leaving a shared shape are
  // checked together.
  c1->setShape(sphere(0.5f));  // back to the others' size
  c0->setShape(sphere(0.25f));
  scene.steps(60);
  EXPECT_NEAR(b0->pose().position.y, 0.25f, 0.02f);
  EXPECT_NEAR(b1->pose().position.y, 0.5f, 0.02f);
  EXPECT_NEAR(b2->pose().position.y, 0.5f, 0.02f);
}

TEST(PhysicsShapes, MeshIsAHullOnABodyAndTrianglesWhenStatic) {
  Scene scene;
  auto mesh = std::make_shared<MeshData>();
  // A unit cube.
  mesh->vertices = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
                    {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
  // Twelve triangles, two for each side of the cube, as indices into the eight vertices above.
  mesh->indices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
  ShapeDesc m;
  m.type = ShapeType::Mesh;
  m.mesh = mesh;
  m.scale = {4, 0.5f, 4};
  Collider& ramp = scene.addStatic(m, {{0, 1, 0}});  // a 4 x 0.5 x 4 slab, top at 1.25
  ShapeDesc dieMesh = m;
  // The same mesh data at another scale: the scale belongs to the collider's description, so the
  // slab and the die must not affect each other's size.
  dieMesh.scale = {1, 1, 1};
  auto [die, dc] = scene.addBody(dieMesh, {{0, 3, 0}});
  scene.steps(100);
  // The slab's top at 1.25 plus half the die's edge. The ray below comes down at x = z = 1, beside
  // the die, and so reaches the slab.
  EXPECT_NEAR(die->pose().position.y, 1.75f, 0.03f);
  auto hit = scene.world.raycast({1, 5, 1}, {0, -1, 0}, 10.f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &ramp);
  EXPECT_NEAR(hit->point.y, 1.25f, 1e-3f);
}

// --- the bounded plane ---------------------------------------------------------------------------

ShapeDesc plane(float x, float z) {
  ShapeDesc s;
  s.type = ShapeType::Plane;
  s.size = {x, 0.f, z};
  return s;
}

// The height is measured over both round ends: one of 1.2 rests with its centre at 0.6.
ShapeDesc capsule(float r, float h) {
  ShapeDesc s;
  s.type = ShapeType::Capsule;
  s.radius = r;
  s.height = h;
  return s;
}

// A world whose floor is a 10 x 20 plane at y = 0 instead of the ground box.
struct PlaneScene : Scene {
  PlaneScene() {
    // The base constructor has already built the ground as a box centred at y = -1. Its shape is
    // replaced and it is attached again at the origin, since the plane has no thickness to allow
    // for; it keeps key 1 and its layer.
    ground->setShape(plane(10, 20));
    ground->attach(nullptr, {});
  }
};

struct PlaneRestCase {
  const char* name;
  ShapeDesc shape;
  glm::vec3 start;
  float restY;  // of the body's origin; below -1 when it falls past the rectangle
  friend void PrintTo(const PlaneRestCase& c, std::ostream* os) { *os << c.name; }
};

class PlaneRest : public ::testing::TestWithParam<PlaneRestCase> {};

TEST_P(PlaneRest, BodiesRestOnTheRectangleAndFallBesideIt) {
  PlaneScene scene;
  const PlaneRestCase c = GetParam();
  // Keeps the capsule standing on its end, so that its rest height is half its height and not its
  // radius.
  BodySettings upright;
  upright.freezeRotation = {true, false, true};
  auto [body, col] = scene.addBody(c.shape, {c.start}, upright);
  EventLog log;
  for (int i = 0; i < 150; ++i) {
    scene.world.step(kDt);
    log.take(scene.world);
  }
  // A negative rest height marks the bodies that must miss the rectangle. They must also pass
  // without a contact, which rules out one that catches on the edge and then slips off.
  if (c.restY < -1.f) {
    EXPECT_LT(body->pose().position.y, -1.f);
    EXPECT_EQ(log.count(ContactKind::Enter, col, scene.ground.get()), 0);
    return;
  }
  EXPECT_NEAR(body->pose().position.y, c.restY, 0.02f);
  // One enter and no exit over 150 steps: the contact must not flicker while the body rests.
  EXPECT_EQ(log.count(ContactKind::Enter, col, scene.ground.get()), 1);
  EXPECT_EQ(log.count(ContactKind::Exit, col, scene.ground.get()), 0);
}

// The rectangle ends at x = 5 and z = 10. The sphere at x = 5.6 reaches in to 5.3 and the box at z
// = 11 to 10.5, so both fall past it, while the sphere at (-4.5, 9.5) lies just inside a corner.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PlaneRest,
    ::testing::Values(PlaneRestCase{"Box", box({1, 1, 1}), {1, 1.5f, 2}, 0.5f},
                      PlaneRestCase{"Sphere", sphere(0.3f), {-4.5f, 1, 9.5f}, 0.3f},
                      PlaneRestCase{"Capsule", capsule(0.3f, 1.2f), {0, 1, -9}, 0.6f},
                      PlaneRestCase{"SphereBesideTheRectangle", sphere(0.3f), {5.6f, 1, 0}, -2.f},
                      PlaneRestCase{"BoxBeyondItsEnd", box({1, 1, 1}), {0, 1.5f, 11}, -2.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsPlane, ThrownDieRestsWhereItWouldOnABoxFloor) {
  // The plane's boxes meet the slab under it as they met a box floor of that size.
  auto throwDie = [](Scene& scene) {
    auto [die, col] = scene.addBody(box({0.5f, 0.5f, 0.5f}), {{-2, 2, -3}, euler(20, 10, 35)});
    die->setVelocity({3, 1, 4});
    die->setAngularVelocity({4, -2, 5});
    scene.steps(250);
    return die->pose();
  };
  Scene boxFloor;
  // Same extent as the plane, and 1 thick with its centre at y = -0.5, so the two floors share
  // their top surface and their edges.
  boxFloor.ground->setShape(box({10, 1, 20}));
  boxFloor.ground->attach(nullptr, {{0, -0.5f, 0}});
  PlaneScene planeFloor;
  const Pose onBox = throwDie(boxFloor);
  const Pose onPlane = throwDie(planeFloor);
  EXPECT_NEAR(onPlane.position.y, 0.25f, 0.02f) << "resting on a face";
  // The die tumbles through many contacts, where small differences grow, so ending within 5 cm and
  // on the same face means that the two floors act nearly alike throughout the throw.
  EXPECT_LT(glm::distance(onBox.position, onPlane.position), 0.05f);
  EXPECT_EQ(faceUp({onBox.position, onBox.rotation}), faceUp({onPlane.position, onPlane.rotation}));
}

TEST(PhysicsPlane, QueriesHitThePlaneWithinItsRectangleOnly) {
  PlaneScene scene;
  scene.world.step(kDt);
  auto down = scene.world.raycast({2, 3, 5}, {0, -1, 0}, 10.f);
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->collider, scene.ground.get());
  EXPECT_NEAR(down->distance, 3.f, 1e-4f);
  EXPECT_NEAR(down->normal.y, 1.f, 1e-4f);
  // Falls 2 while moving 2 sideways, so it meets y = 0 at x = -4, inside the edge at -5. Started
  // from -8 further down, the same slope meets it at -6, outside.
  auto slanted = scene.world.raycast({-6, 2, 0}, {1, -1, 0}, 10.f);
  ASSERT_TRUE(slanted.has_value()) << "enters the rectangle from beside it";
  EXPECT_NEAR(slanted->point.x, -4.f, 1e-3f);
  EXPECT_FALSE(scene.world.raycast({6, 3, 0}, {0, -1, 0}, 10.f).has_value()) << "beside the rectangle";
  EXPECT_FALSE(scene.world.raycast({-8, 2, 0}, {1, -1, 0}, 10.f).has_value()) << "meets the plane beside it";
  auto sweep = scene.world.sphereCast({0, 2, -9}, 0.25f, {0, -1, 0}, 10.f);
  ASSERT_TRUE(sweep.has_value());
  // The centre starts at y = 2 and stops a radius of 0.25 above the plane.
  EXPECT_NEAR(sweep->distance, 1.75f, 0.02f);
}

}  // namespace
}  // namespace eng::phys
