// Navigation through objects and components: the surface built from sources, agents moving their
// objects, and an agent sharing its object with a physics body.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/core.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"

namespace eng {
namespace {

// seconds() turns a duration into a whole number of these ticks, so the simulated time in each
// test is a multiple of 1/60 s.
constexpr double kFrame = 1.0 / 60.0;

class NavTest : public ::testing::Test {
 protected:
  NavTest() { log::setEcho(false); }
  // The time scale and the log echo are set through static calls and outlast the fixture, so they
  // are put back here even when a test leaves early with time stopped.
  ~NavTest() override {
    Time::setTimeScale(1.f);
    log::setEcho(true);
  }

  // An arena root with the surface; a walkable floor (x -6..6, z -10..10, top at 0) and a block.
  Object& arena() {
    Object& root = Object::create("Arena");
    Object& floor = Object::create("Floor", &root);
    floor.setLayer(6);
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {12, 1, 20};
    floor.addComponent<NavSource>();
    Object& block = Object::create("Block", &root);
    // A height of 1.5 centred at 0.75 stands the block on the floor, from y = 0 to 1.5, covering
    // |x| and |z| up to 1.5. Straight walks along x = -4 or x = 4 pass clear of it.
    block.transform().setPosition({0, 0.75f, 0});
    block.addComponent<BoxCollider>().size = {3, 1.5f, 3};
    block.addComponent<NavSource>().walkable = false;
    // Added last, once both sources are under the root: callers expect the surface to be ready
    // straight after arena(), with no tick between.
    surface = &root.addComponent<NavSurface>();
    return root;
  }

  // The walker is a root object of its own, not a child of the arena, so it outlives a destroyed
  // arena. Its top speed of 2 sets the times the tests wait: 16 units need at least 8 s.
  NavAgent& walker(glm::vec3 at, const char* name = "Walker") {
    Object& o = Object::create(name);
    o.transform().setPosition(at);
    NavAgent& a = o.addComponent<NavAgent>();
    a.radius = 0.3f;
    a.maxSpeed = 2.f;
    return a;
  }

  void seconds(double s) {
    // The cast cuts off the fraction, so 0.5 is added to round to the nearest tick: 0.1 s is 6
    // ticks even if the division comes out a hair below 6.
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) engine.tick(kFrame);
  }

  // Null until arena() runs, and not reset when the arena's root is destroyed.
  NavSurface* surface = nullptr;
  // Declared before the engine, so it is built first and destroyed last, and is there for whatever
  // the engine logs while starting and shutting down.
  log::Capture logs;
  Engine engine;
};

TEST_F(NavTest, AgentWalksItsObjectAroundTheBlockAndTurnsToItsFacingAtTheEnd) {
  arena();
  ASSERT_TRUE(surface->ready());
  NavAgent& a = walker({0.2f, 0, -6});
  ASSERT_TRUE(a.isOnNavMesh());
  // The facing is +x while the walk runs mostly along +z, so the turn at the end can't be mistaken
  // for the heading of the walk.
  ASSERT_TRUE(a.setDestination({-0.2f, 0, 6}, {1, 0, 0}));
  // The straight line is only about 12.007 long and cuts through the block, so a distance above
  // 12.2 shows that the detour is counted.
  EXPECT_GT(a.remainingDistance(), 12.2f) << "around the block, known at once";
  EXPECT_LT(a.remainingDistance(), 16.f);
  EXPECT_FALSE(a.reachedCrowdedEnd());

  seconds(1.0);
  const glm::vec3 v = a.velocity();
  // Asserted because the velocity is normalized below, which has no meaning for a zero vector. The
  // dot product of 0.9 then allows about 26 degrees between heading and velocity.
  ASSERT_GT(glm::length(v), 1.f);
  const glm::vec3 fwd = a.transform().forward();
  EXPECT_GT(glm::dot(glm::normalize(glm::vec2(fwd.x, fwd.z)), glm::normalize(glm::vec2(v.x, v.z))), 0.9f)
      << "heading follows the velocity";

  seconds(10.0);
  EXPECT_TRUE(a.reachedCrowdedEnd());
  EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(-0.2f, 0, 6)), 0.1f);
  EXPECT_NEAR(a.transform().forward().x, 1.f, 1e-3f) << "turned to the facing";
  EXPECT_LT(glm::distance(a.destination(), glm::vec3(-0.2f, 0, 6)), 0.05f);
}

// The turn is worked out again from whatever the heading and the facing now are: an agent turned
// by someone else turns back, and a new facing is followed.
TEST_F(NavTest, ArrivedAgentFollowsItsFacingAfterOthersTurnItOrTheFacingChanges) {
  arena();
  NavAgent& a = walker({4, 0, -6});
  // The destination is where the agent already stands, so only the turn to the facing is left to
  // do.
  ASSERT_TRUE(a.setDestination({4, 0, -6}, {1, 0, 0}));
  seconds(1.0);
  ASSERT_NEAR(a.transform().forward().x, 1.f, 1e-3f);
  struct Case {
    const char* what;
    glm::vec3 turnedTo;  // zero: left as it is
    glm::vec3 facing;
  } cases[] = {
      {"turned away by another", {0, 0, -1}, {1, 0, 0}},
      {"the same turn again", {0, 0, -1}, {1, 0, 0}},
      {"a new facing", {0, 0, 0}, {-1, 0, 0}},
      {"back to the first facing", {0, 0, 0}, {1, 0, 0}},
      {"turned to where it faces already", {1, 0, 0}, {1, 0, 0}},
  };
  // The cases share one agent and depend on their order: each starts from the heading the one
  // before left, so the new facing of -x is a half turn away from +x.
  for (const Case& c : cases) {
    if (glm::length(c.turnedTo) > 0) a.transform().lookAlong(c.turnedTo);
    ASSERT_TRUE(a.setDestination({4, 0, -6}, c.facing)) << c.what;
    seconds(1.0);
    const glm::vec3 fwd = a.transform().forward();
    EXPECT_NEAR(fwd.x, c.facing.x, 1e-3f) << c.what;
    EXPECT_NEAR(fwd.z, c.facing.z, 1e-3f) << c.what;
  }
}

TEST_F(NavTest, PausedTimeFreezesTheCrowd) {
  arena();
  NavAgent& a = walker({-4, 0, -8});
  a.setDestination({-4, 0, 8});
  seconds(0.5);
  const glm::vec3 at = a.transform().position();
  Time::setTimeScale(0.f);
  seconds(1.0);
  // Compared exactly, without a tolerance: no tick may move the agent at all while the time scale
  // is zero.
  EXPECT_EQ(a.transform().position(), at);
  Time::setTimeScale(1.f);
  seconds(0.5);
  EXPECT_GT(a.transform().position().z, at.z + 0.5f);
}

TEST_F(NavTest, AgentEnabledBeforeItsSurfaceIsPlacedWhenTheSurfaceWakes) {
  NavAgent& a = walker({-4, 0, -8});
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_FALSE(a.setDestination({-4, 0, 0})) << "no mesh yet: kept for later";
  arena();
  seconds(0.1);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(a.hasPath());
  // The 8 units to the destination take at least 4 s at full speed. The destination was given
  // before the mesh existed and isn't given again.
  seconds(6.0);
  EXPECT_TRUE(a.reachedCrowdedEnd());
}

TEST_F(NavTest, AgentOffTheMeshWarnsOnceAndStaysPut) {
  arena();
  NavAgent& a = walker({40, 0, 0}, "Lost");
  seconds(0.5);
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_EQ(a.remainingDistance(), nav::kInfinity);
  EXPECT_FALSE(a.reachedCrowdedEnd());
  // Half a second is 30 ticks, so a count of one shows that the warning isn't repeated while the
  // agent stays unplaced.
  EXPECT_EQ(logs.count(log::Level::Warning, "no room on the navigation mesh"), 1u);
  EXPECT_EQ(a.transform().position(), glm::vec3(40, 0, 0));
}

TEST_F(NavTest, DisablingTheAgentGivesTheBodyBackAndReEnablingWalksOnFromWhereItLanded) {
  arena();
  NavAgent& a = walker({-4, 0, -8}, "Minion");
  Object& o = a.object();
  Rigidbody& rb = o.addComponent<Rigidbody>();
  rb.freezeRotation = {true, false, true};
  CapsuleCollider& cap = o.addComponent<CapsuleCollider>();
  cap.radius = 0.3f;
  cap.center = {0, 1, 0};
  ASSERT_TRUE(a.setDestination({-4, 0, 8}));
  seconds(1.0);
  const glm::vec3 before = o.transform().position();
  EXPECT_GT(before.z, -7.f);

  a.setEnabled(false);
  // Clears whatever speed the walk left in the body, so that the impulse alone decides the flight.
  rb.setVelocity({0, 0, 0});
  rb.addForce({3, 4, 0}, ForceMode::Impulse);  // knocked up and sideways
  seconds(0.3);
  EXPECT_GT(o.transform().position().y, 0.3f) << "the body flies on its own";
  seconds(2.0);
  const glm::vec3 landed = o.transform().position();
  EXPECT_NEAR(landed.y, 0.f, 0.05f);
  EXPECT_GT(landed.x, before.x + 1.f);
  EXPECT_FALSE(a.isOnNavMesh());

  a.setEnabled(true);
  EXPECT_TRUE(a.isOnNavMesh());
  seconds(kFrame * 2);
  EXPECT_LT(glm::distance(o.transform().position(), landed), 0.05f) << "placed where the body stands";
  ASSERT_TRUE(a.setDestination({-4, 0, 8}));
  seconds(10.0);
  EXPECT_TRUE(a.reachedCrowdedEnd());
  EXPECT_LT(glm::distance(o.transform().position(), glm::vec3(-4, 0, 8)), 0.1f);
  // Reads the pose of the native body itself: the object's transform alone could be right while
  // the body was left behind.
  EXPECT_LT(glm::distance(rb.native()->pose().position, o.transform().position()), 0.05f) << "the body follows";
}

TEST_F(NavTest, CopyOfAWalkingAgentStartsWithNoPathAndRebuildsKeepAgentsGoing) {
  arena();
  NavAgent& a = walker({-4, 0, -8});
  a.stoppingDistance = 0.2f;
  ASSERT_TRUE(a.setDestination({-4, 0, 8}));
  seconds(0.5);
  // The setting has to carry over to the copy but the walk must not, so the copy should still
  // stand at its own start when the original arrives.
  NavAgent& copy = instantiate(a, nullptr, AtWorld({4, 0, -8}));
  EXPECT_EQ(copy.stoppingDistance, 0.2f);
  EXPECT_TRUE(copy.isOnNavMesh());
  EXPECT_FALSE(copy.hasPath());

  surface->build();  // a new mesh and crowd: both are placed again where they stand
  seconds(kFrame);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(copy.isOnNavMesh());
  EXPECT_TRUE(a.hasPath()) << "its destination carries over";
  seconds(10.0);
  EXPECT_TRUE(a.reachedCrowdedEnd());
  EXPECT_LT(glm::distance(copy.transform().position(), glm::vec3(4, 0, -8)), 0.05f);
}

TEST_F(NavTest, DestroyingTheSurfaceUnplacesItsAgents) {
  Object& root = arena();
  NavAgent& a = walker({-4, 0, -8});
  ASSERT_TRUE(a.isOnNavMesh());
  // The check comes one tick after this call, and the later half second makes sure the agent goes
  // on ticking without a surface and logs no error.
  destroy(root);
  seconds(kFrame);
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_EQ(a.remainingDistance(), nav::kInfinity);
  seconds(0.5);
  EXPECT_EQ(logs.count(log::Level::Error), 0u);
}

}  // namespace
}  // namespace eng
