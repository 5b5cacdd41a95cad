// Crowd agents: synchronous paths, arrival, the crowded end, priorities and avoidance.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <DetourCrowd.h>
#include <DetourLocalBoundary.h>
#include <DetourPathCorridor.h>

#include "engine/core/same_bits.h"
#include "nav_fixture.h"

namespace eng::nav {
namespace {

constexpr float kDt = 1.f / 60.f;

class CrowdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // If the build fails, the assertion ends the setup and gtest skips the test body, so no test
    // runs with a null crowd.
    ASSERT_TRUE(mesh.build(navtest::arena()).ok);
    crowd = std::make_unique<Crowd>(mesh);
  }
  // Times and distances in the tests build on the speed of 2 m/s: a 6 m walk takes about three
  // seconds.
  AgentParams walker(float priority = 0.5f) {
    AgentParams p;
    p.radius = 0.3f;
    p.maxSpeed = 2.f;
    p.priority = priority;
    return p;
  }
  void run(float seconds) {
    // The cast drops the fraction, so a run may be one step shorter than the time asked for.
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) crowd->update(kDt);
  }

  // Declared before crowd, so it is destroyed after the crowd that was made from it.
  NavMesh mesh;
  std::unique_ptr<Crowd> crowd;
};

TEST_F(CrowdTest, RemainingDistanceIsKnownAtOnceAndTheAgentArrives) {
  const int a = crowd->add({0.2f, 0, -6}, walker());
  ASSERT_GE(a, 0);
  // Infinity stands for an unknown distance, so an agent without a path cannot pass for one that
  // is close to its goal.
  EXPECT_EQ(crowd->remainingDistance(a), kInfinity) << "no path yet";
  EXPECT_FALSE(crowd->reachedCrowdedEnd(a));
  ASSERT_TRUE(crowd->setDestination(a, {-0.2f, 0, 6}));
  // The same two points are planned on the mesh directly, as an independent value to compare with
  // the agent's distance.
  const float planned = mesh.findPath({0.2f, 0, -6}, {-0.2f, 0, 6})->length;
  EXPECT_NEAR(crowd->remainingDistance(a), planned, 0.05f) << "valid before any update";
  EXPECT_FALSE(crowd->reachedCrowdedEnd(a));

  run(1.f);
  const float after1s = crowd->remainingDistance(a);
  // One second at 2 m/s covers at most 2 m; the lower bound of 1.5 m leaves room for the agent to
  // get up to speed.
  EXPECT_LT(after1s, planned - 1.5f);
  EXPECT_GT(after1s, planned - 2.1f) << "about 2 m/s";
  run(10.f);
  EXPECT_TRUE(crowd->arrived(a));
  EXPECT_TRUE(crowd->reachedCrowdedEnd(a));
  EXPECT_LE(crowd->remainingDistance(a), 0.06f);
  EXPECT_LT(glm::distance(crowd->position(a), glm::vec3(-0.2f, 0, 6)), 0.1f);
  EXPECT_LT(glm::length(crowd->velocity(a)), 0.05f);
}

// Alone on the floor an agent walks about the planned (shortest) length, round the block or along
// the open floor, and ends at its destination.
TEST_F(CrowdTest, AWalkIsAboutAsLongAsThePlannedPath) {
  const struct {
    glm::vec3 from, to;
  } walks[] = {
      {{0.2f, 0, -6}, {-0.2f, 0, 6}},  // straight through the block: round it
      {{-4, 0, -8}, {4, 0, 8}},        // diagonal past a corner of the block
      {{5, 0, -1}, {-5, 0, 1}},        // across, round the block's side
      {{-5, 0, -9}, {-5, 0, 9}},       // along the open edge
  };
  for (const auto& w : walks) {
    Crowd c(mesh);
    const int a = c.add(w.from, walker());
    ASSERT_TRUE(c.setDestination(a, w.to));
    const float planned = mesh.findPath(w.from, w.to)->length;
    float walked = 0.f;
    glm::vec3 at = c.position(a);
    for (int i = 0; i < 20 * 60 && !c.arrived(a); ++i) {
      c.update(kDt);
      walked += glm::distance(at, c.position(a));
      at = c.position(a);
    }
    EXPECT_TRUE(c.arrived(a)) << w.from.x << "," << w.from.z;
    EXPECT_LT(glm::distance(at, w.to), 0.1f);
    EXPECT_LT(walked, planned * 1.05f) << w.from.x << "," << w.from.z << ": planned " << planned;
    EXPECT_GT(walked, planned * 0.95f);
  }
}

TEST_F(CrowdTest, StoppingDistanceEndsTheWalkEarly) {
  AgentParams p = walker();
  p.stoppingDistance = 1.5f;
  const int a = crowd->add({-4, 0, -8}, p);
  // The way is a straight 6 m clear of the block, so the agent should walk about 4.5 m and halt
  // 1.5 m short.
  ASSERT_TRUE(crowd->setDestination(a, {-4, 0, -2}));
  run(6.f);
  EXPECT_TRUE(crowd->reachedCrowdedEnd(a));
  const float d = glm::distance(crowd->position(a), glm::vec3(-4, 0, -2));
  EXPECT_GT(d, 1.2f);
  EXPECT_LT(d, 1.6f);
  // Already within the stopping distance: arrived at once.
  ASSERT_TRUE(crowd->setDestination(a, crowd->position(a) + glm::vec3(0.5f, 0, 0)));
  EXPECT_TRUE(crowd->reachedCrowdedEnd(a));
}

TEST_F(CrowdTest, CrowdedEndWhenAnotherAgentStandsOnTheDestination) {
  // Priority 1 against the walker's 0 lets the blocker keep its place instead of giving way to the
  // newcomer.
  AgentParams blockerParams = walker(1.f);
  blockerParams.radius = 0.5f;
  const int blocker = crowd->add({-4, 0, 4}, blockerParams);
  const int a = crowd->add({-4, 0, -6}, walker(0.f));
  ASSERT_TRUE(crowd->setDestination(blocker, {-4, 0, 4}));
  ASSERT_TRUE(crowd->setDestination(a, {-4, 0, 4}));
  run(8.f);
  // The radii add up to 0.5 + 0.3 = 0.8 m, so the walker's centre cannot get to the destination.
  // This is the case that separates arrived() from reachedCrowdedEnd().
  EXPECT_FALSE(crowd->arrived(a)) << "the spot is taken";
  EXPECT_GT(crowd->remainingDistance(a), 0.2f);
  EXPECT_TRUE(crowd->reachedCrowdedEnd(a));

  // Once the blocker leaves, the agent walks on to its destination.
  ASSERT_TRUE(crowd->setDestination(blocker, {4, 0, -6}));
  run(8.f);
  EXPECT_TRUE(crowd->arrived(a));
}

TEST_F(CrowdTest, PartialPathEndsCrowdedAtTheNearestReachablePoint) {
  NavMesh raised;
  ASSERT_TRUE(raised.build(navtest::arena(false, true)).ok);
  Crowd c(raised);
  const int a = c.add({-4, 0, -8}, walker());
  // The destination is on the platform's top at 1.2, which cannot be climbed to. The request still
  // succeeds, with a partial path of finite length.
  ASSERT_TRUE(c.setDestination(a, {4.5f, 1.3f, 8.5f}));
  EXPECT_TRUE(c.partialPath(a));
  EXPECT_LT(c.remainingDistance(a), kInfinity);
  for (int i = 0; i < 20 * 60; ++i) c.update(kDt);
  EXPECT_TRUE(c.reachedCrowdedEnd(a));
  // A height near 0 shows that the agent stopped on the floor beside the platform.
  EXPECT_NEAR(c.position(a).y, 0.f, 0.15f);
}

// Two agents walk head-on along x = -3; returns each one's largest sideways step off that line.
std::pair<float, float> headOn(Crowd& crowd, AgentParams pa, AgentParams pb) {
  const int a = crowd.add({-3, 0, -8}, pa);
  const int b = crowd.add({-3, 0, 8}, pb);
  crowd.setDestination(a, {-3, 0, 8});
  crowd.setDestination(b, {-3, 0, -8});
  float da = 0.f, db = 0.f;
  // The agents swap ends, 16 m or about 8 s at full speed, so 12 s leave time for the detour.
  for (int i = 0; i < 12 * 60; ++i) {
    crowd.update(kDt);
    // Both agents finish back on the line, so the largest offset has to be tracked during the
    // walk.
    da = std::max(da, std::abs(crowd.position(a).x + 3.f));
    db = std::max(db, std::abs(crowd.position(b).x + 3.f));
  }
  EXPECT_TRUE(crowd.arrived(a));
  EXPECT_TRUE(crowd.arrived(b));
  return {da, db};
}

TEST_F(CrowdTest, LowerPriorityGivesWay) {
  // The pair comes back in argument order, so low is the sidestep of the agent with priority 0.05.
  auto [high, low] = headOn(*crowd, walker(0.95f), walker(0.05f));
  EXPECT_GT(low, high + 0.1f) << "high " << high << ", low " << low;
  EXPECT_GT(low, 0.3f);
}

TEST_F(CrowdTest, WithoutNeighboursAnAgentHoldsItsLineAndTheOtherAvoidsIt) {
  AgentParams stubborn = walker(0.5f);
  // With no neighbours to consider, this agent does not react to the other. Priorities are equal,
  // so the different sidesteps come from this setting alone.
  stubborn.maxNeighbours = 0;
  auto [straight, other] = headOn(*crowd, stubborn, walker(0.5f));
  EXPECT_LT(straight, 0.15f);
  EXPECT_GT(other, 0.3f);
}

// The steering follows the agent's state at every update: both kinds while it walks, none while it
// closes in on its end, separation alone once it stands there, and both again for a new walk.
TEST_F(CrowdTest, SteeringFollowsTheWalk) {
  const int a = crowd->add({-4, 0, -8}, walker());
  struct Step {
    const char* what;
    std::function<void()> act;
    Steering expected;
  };
  auto walkTo = [&](glm::vec3 p) { return [this, a, p] { ASSERT_TRUE(crowd->setDestination(a, p)); }; };
  auto until = [&](std::function<bool()> done) {
    return [this, done] {
      for (int i = 0; i < 20 * 60 && !done(); ++i) crowd->update(kDt);
      ASSERT_TRUE(done());
    };
  };
  const Step steps[] = {
      {"idle", [] {}, {true, true}},
      {"walking", walkTo({-4, 0, 8}), {true, true}},
      {"closing in", until([&] { return crowd->remainingDistance(a) < 1.f; }), {false, false}},
      {"arrived", until([&] { return crowd->arrived(a); }), {true, false}},
      {"standing", [this] { run(0.5f); }, {true, false}},
      {"walking again", walkTo({4, 0, 8}), {true, true}},
      {"no neighbours", [this, a] { AgentParams p = walker(); p.maxNeighbours = 0; crowd->setParams(a, p); }, {false, false}},
      {"neighbours again", [this, a] { crowd->setParams(a, walker()); }, {true, true}},
  };
  for (const Step& s : steps) {
    s.act();
    crowd->update(kDt);
    EXPECT_EQ(crowd->steering(a), s.expected) << s.what;
  }
}

// A walker whose line crosses an agent standing at its end goes round it; the one standing stays
// about where it stands.
TEST_F(CrowdTest, AWalkerPassesOneStandingOnItsLine) {
  const int stander = crowd->add({-3, 0, 0}, walker(0.5f));
  ASSERT_TRUE(crowd->setDestination(stander, {-3, 0, 0}));
  ASSERT_TRUE(crowd->arrived(stander));
  const int a = crowd->add({-3, 0, -8}, walker(0.5f));
  ASSERT_TRUE(crowd->setDestination(a, {-3, 0, 8}));
  float closest = kInfinity;
  for (int i = 0; i < 12 * 60; ++i) {
    crowd->update(kDt);
    closest = std::min(closest, glm::distance(crowd->position(a), crowd->position(stander)));
  }
  EXPECT_TRUE(crowd->arrived(a));
  EXPECT_GT(closest, 0.45f) << "the two stay about apart (radii 0.3 each)";
  EXPECT_LT(glm::distance(crowd->position(stander), glm::vec3(-3, 0, 0)), 0.5f);
}

// Two lines of five swap sides through each other beside the block, at every priority mix: all
// reach their spots in good time, and no two overlap deeply on the way.
TEST_F(CrowdTest, TwoLinesSwapSidesWithoutRunningThrough) {
  const struct {
    float south, north;
  } mixes[] = {{0.5f, 0.5f}, {0.9f, 0.1f}, {0.2f, 0.7f}};
  for (const auto& mix : mixes) {
    Crowd c(mesh);
    std::vector<int> ids;
    std::vector<glm::vec3> ends;
    for (int i = 0; i < 5; ++i) {
      const float x = -5.5f + 0.8f * static_cast<float>(i);
      ids.push_back(c.add({x, 0, -6}, walker(mix.south)));
      ends.push_back({x, 0, 6});
      ids.push_back(c.add({x, 0, 6}, walker(mix.north)));
      ends.push_back({x, 0, -6});
    }
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_TRUE(c.setDestination(ids[i], ends[i]));
    float closest = kInfinity;
    int frames = 0;
    auto allThere = [&] {
      for (const int id : ids)
        if (!c.reachedCrowdedEnd(id)) return false;
      return true;
    };
    for (; frames < 20 * 60 && !allThere(); ++frames) {
      c.update(kDt);
      for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j)
          closest = std::min(closest, glm::distance(c.position(ids[i]), c.position(ids[j])));
    }
    EXPECT_TRUE(allThere()) << mix.south << "/" << mix.north;
    EXPECT_LT(frames, 14 * 60) << "12 m at 2 m/s, with time to give way";
    EXPECT_GT(closest, 0.4f) << "radii 0.3 each";
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_LT(glm::distance(c.position(ids[i]), ends[i]), 0.5f);
  }
}

TEST_F(CrowdTest, WarpMovesAndClearsTheDestination) {
  const int a = crowd->add({-4, 0, -8}, walker());
  ASSERT_TRUE(crowd->setDestination(a, {4, 0, 8}));
  run(0.5f);
  ASSERT_TRUE(crowd->warp(a, {4, 3, -8}));  // snapped down to the floor
  EXPECT_NEAR(crowd->position(a).x, 4.f, 0.05f);
  EXPECT_NEAR(crowd->position(a).y, 0.f, 0.15f);
  EXPECT_FALSE(crowd->hasDestination(a));
  EXPECT_EQ(crowd->remainingDistance(a), kInfinity);
  // More time passes to show that the agent does not resume its walk to (4, 0, 8).
  run(0.5f);
  EXPECT_LT(glm::distance(crowd->position(a), glm::vec3(4, 0, -8)), 0.05f);
  EXPECT_FALSE(crowd->warp(a, {40, 0, 0}));
}

TEST_F(CrowdTest, AddRefusesPointsOffTheMeshAndAFullCrowd) {
  EXPECT_EQ(crowd->add({40, 0, 0}, walker()), -1);
  // With room for two, the third add returns -1 and the count stays at 2.
  Crowd small(mesh, 2);
  EXPECT_GE(small.add({-4, 0, -8}, walker()), 0);
  EXPECT_GE(small.add({-4, 0, -6}, walker()), 0);
  EXPECT_EQ(small.add({-4, 0, -4}, walker()), -1);
  EXPECT_EQ(small.count(), 2);
  // The only add on this crowd so far was refused, so index 7 belongs to no agent.
  EXPECT_FALSE(crowd->setDestination(7, {0, 0, 0})) << "no such agent";
  const int a = crowd->add({-4, 0, -8}, walker());
  EXPECT_FALSE(crowd->setDestination(a, {40, 0, 0})) << "destination off the mesh";
  EXPECT_FALSE(crowd->hasDestination(a));
}

// Where a destination snaps is found again for every new point and kept for the same one: each
// ask lands where the mesh puts that point, walking or not, on the mesh or off it, and an agent
// that takes a freed slot keeps nothing of the one before.
TEST_F(CrowdTest, EachDestinationSnapsWhereTheMeshPutsIt) {
  const int a = crowd->add({-4, 0, -8}, walker());
  const struct {
    glm::vec3 asked;
    float walk;  // seconds walked after the ask
  } cases[] = {
      {{4, 0.4f, 8}, 0.5f}, {{4, 0.4f, 8}, 0.5f}, {{-4, 0.3f, 6}, 0.f}, {{4, 0.4f, 8}, 0.f},
      {{40, 0, 0}, 0.f},    {{40, 0, 0}, 0.f},    {{4, 0.4f, 8}, 0.f},  {{-0.f, 0, -2}, 0.f},
      {{0, 0, -2}, 0.f},
  };
  for (const auto& c : cases) {
    const std::optional<glm::vec3> snapped = mesh.snap(c.asked);
    const bool had = crowd->hasDestination(a);
    const glm::vec3 before = crowd->destination(a);
    EXPECT_EQ(crowd->setDestination(a, c.asked), snapped.has_value()) << c.asked.x << ", " << c.asked.z;
    if (snapped) {
      EXPECT_EQ(crowd->destination(a), *snapped) << c.asked.x << ", " << c.asked.z;
      EXPECT_NEAR(crowd->remainingDistance(a), mesh.findPath(crowd->position(a), *snapped)->length, 0.05f);
    } else if (had) {
      EXPECT_EQ(crowd->destination(a), before) << "a refused point leaves the walk as it was";
    }
    run(c.walk);
  }
  crowd->remove(a);
  const int b = crowd->add({4, 0, -8}, walker());
  ASSERT_EQ(b, a) << "the freed slot";
  EXPECT_FALSE(crowd->setDestination(b, {40, 0, 0}));
  ASSERT_TRUE(crowd->setDestination(b, {0, 0, -2}));
  EXPECT_EQ(crowd->destination(b), *mesh.snap({0, 0, -2}));
}

// Removing an agent frees its slot: the count follows, a new agent takes the slot and walks, and
// the others walk on.
TEST_F(CrowdTest, RemovedAgentsLeaveTheUpdateAndTheirSlotIsTaken) {
  const int a = crowd->add({-4, 0, -8}, walker());
  const int b = crowd->add({-2, 0, -8}, walker());
  const int c = crowd->add({4, 0, -8}, walker());
  crowd->remove(b);
  EXPECT_EQ(crowd->count(), 2);
  EXPECT_FALSE(crowd->valid(b));
  EXPECT_FALSE(crowd->setDestination(b, {-2, 0, 8}));
  const int d = crowd->add({-2, 0, -7}, walker());
  EXPECT_EQ(d, b) << "the freed slot";
  EXPECT_EQ(crowd->count(), 3);
  for (const int id : {a, c, d}) ASSERT_TRUE(crowd->setDestination(id, crowd->position(id) + glm::vec3(0, 0, 4)));
  run(4.f);
  for (const int id : {a, c, d}) EXPECT_TRUE(crowd->arrived(id)) << id;
  crowd->remove(a);
  crowd->remove(a);
  EXPECT_EQ(crowd->count(), 2);
}

// What differs between two crowds after an update, agent by agent; empty when they match bit for bit.
// The neighbours of agents standing still can be left out: only a walk reads them, and it finds
// them again first.
std::string firstDifference(const Crowd& a, const Crowd& b, int ids, bool standingNeighbours = true) {
  for (int id = 0; id < ids; ++id) {
    const std::string who = "agent " + std::to_string(id) + ": ";
    if (a.valid(id) != b.valid(id)) return who + "valid";
    if (!a.valid(id)) continue;
    if (!sameBits(a.position(id), b.position(id))) return who + "position";
    if (!sameBits(a.velocity(id), b.velocity(id))) return who + "velocity";
    const float ra = a.remainingDistance(id), rb = b.remainingDistance(id);
    if (!sameBits(ra, rb)) return who + "remaining distance";
    if (a.arrived(id) != b.arrived(id)) return who + "arrived";
    if (a.reachedCrowdedEnd(id) != b.reachedCrowdedEnd(id)) return who + "crowded end";
    if (a.partialPath(id) != b.partialPath(id)) return who + "partial path";
    if (!(a.steering(id) == b.steering(id))) return who + "steering";
    // And what the crowd keeps of it between updates.
    const dtCrowdAgent& x = *a.detourCrowd()->getAgent(id);
    const dtCrowdAgent& y = *b.detourCrowd()->getAgent(id);
    const dtPathCorridor &cx = x.corridor, &cy = y.corridor;
    if (cx.getPathCount() != cy.getPathCount() || !std::equal(cx.getPath(), cx.getPath() + cx.getPathCount(), cy.getPath()) ||
        !std::equal(cx.getTarget(), cx.getTarget() + 3, cy.getTarget()))
      return who + "corridor";
    const dtLocalBoundary &bx = x.boundary, &by = y.boundary;
    bool sameWalls = bx.getSegmentCount() == by.getSegmentCount() && std::equal(bx.getCenter(), bx.getCenter() + 3, by.getCenter());
    for (int i = 0; sameWalls && i < bx.getSegmentCount(); ++i)
      sameWalls = std::equal(bx.getSegment(i), bx.getSegment(i) + 6, by.getSegment(i));
    if (!sameWalls) return who + "walls";
    const bool standing = x.targetState == DT_CROWDAGENT_TARGET_VELOCITY && y.targetState == DT_CROWDAGENT_TARGET_VELOCITY;
    if (!standing || standingNeighbours) {
      if (x.nneis != y.nneis) return who + "neighbours";
      for (int i = 0; i < x.nneis; ++i)
        if (x.neis[i].idx != y.neis[i].idx || !sameBits(x.neis[i].dist, y.neis[i].dist)) return who + "neighbours";
    }
    if (!sameBits(x.topologyOptTime, y.topologyOptTime) || !sameBits(x.targetReplanTime, y.targetReplanTime))
      return who + "timers";
    if (x.targetState != y.targetState || x.targetRef != y.targetRef) return who + "target";
  }
  return {};
}

// A crowd that starts with few slots and doubles them when full moves exactly as one that had them
// all from the start: agents added across each doubling, removed and replaced, walking through
// each other, standing at their ends or heading for a place out of reach, bit for bit.
TEST_F(CrowdTest, AGrowingCrowdMovesAsOneMadeWhole) {
  NavMesh raised;
  ASSERT_TRUE(raised.build(navtest::arena(true, true)).ok);
  struct Wave {
    int add;
    std::vector<int> remove;  // before the adds
    float seconds;
  };
  enum class Goal { Across, Stay, OutOfReach };
  const struct {
    const char* what;
    int firstSlots, maxAgents;
    Goal goal;
    std::vector<Wave> waves;
    int slots;  // at the end
  } cases[] = {
      {"walking through each other", 2, 16, Goal::Across, {{2, {}, 0.5f}, {3, {}, 0.5f}, {5, {}, 3.f}}, 16},
      {"freed slots taken first", 2, 16, Goal::Across, {{4, {}, 0.5f}, {3, {0, 2}, 0.5f}, {2, {}, 3.f}}, 8},
      {"standing at their ends", 1, 8, Goal::Stay, {{1, {}, 0.5f}, {2, {}, 0.5f}, {3, {}, 1.f}}, 8},
      {"full at the most agents", 2, 5, Goal::Across, {{3, {}, 0.5f}, {4, {}, 1.f}}, 5},
      {"heading out of reach", 1, 8, Goal::OutOfReach, {{1, {}, 1.5f}, {1, {}, 1.5f}, {3, {}, 2.f}}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const NavMesh& m = c.goal == Goal::OutOfReach ? raised : mesh;
    Crowd grown(m, c.maxAgents, 2.f, c.firstSlots), whole(m, c.maxAgents, 2.f, c.maxAgents);
    EXPECT_EQ(grown.slots(), c.firstSlots);
    int spot = 0;
    for (const Wave& w : c.waves) {
      for (const int id : w.remove) {
        grown.remove(id);
        whole.remove(id);
      }
      for (int i = 0; i < w.add; ++i, ++spot) {
        const glm::vec3 at{-5.f + 1.1f * static_cast<float>(spot % 10), 0, -8.f + 1.1f * static_cast<float>(spot / 10)};
        const glm::vec3 to = c.goal == Goal::Across ? glm::vec3(at.x * 0.5f, 0, 7) : c.goal == Goal::Stay ? at : glm::vec3(4.5f, 1.3f, 8.5f);
        const AgentParams p = walker(0.1f * static_cast<float>(spot % 10));
        const int id = grown.add(at, p);
        ASSERT_EQ(id, whole.add(at, p));
        if (id < 0) continue;
        ASSERT_TRUE(grown.setDestination(id, to));
        ASSERT_TRUE(whole.setDestination(id, to));
      }
      for (int f = 0; f < static_cast<int>(w.seconds / kDt); ++f) {
        grown.update(kDt);
        whole.update(kDt);
        const std::string diff = firstDifference(grown, whole, c.maxAgents);
        ASSERT_EQ(diff, "") << "frame " << f;
      }
    }
    EXPECT_EQ(grown.slots(), c.slots);
    EXPECT_EQ(grown.count(), whole.count());
  }
}

// A crowd that grows while a path search is under way starts that search again: the agent still
// gets its path and ends at the nearest reachable point. (Pillars make the floor many polygons, so
// the search for the platform out of reach runs over several updates.)
TEST_F(CrowdTest, AGrowingCrowdKeepsAPathBeingSearched) {
  BuildInput in = navtest::arena(false, true);
  for (float x = -5.f; x <= 5.f; x += 1.5f)
    for (float z = -9.f; z <= 6.f; z += 1.5f) in.addBox(glm::mat4(1.f), {x, 0.5f, z}, {0.3f, 1.f, 0.3f}, false);
  NavMesh pillars;
  ASSERT_TRUE(pillars.build(in).ok);
  Crowd c(pillars, 8, 2.f, 1);
  const int a = c.add({3.5f, 0, 6.5f}, walker());
  ASSERT_TRUE(c.setDestination(a, {4.5f, 1.3f, 8.5f}));
  ASSERT_TRUE(c.partialPath(a));
  auto state = [&] { return c.detourCrowd()->getAgent(a)->targetState; };
  for (int i = 0; i < 10 * 60 && state() != DT_CROWDAGENT_TARGET_WAITING_FOR_PATH && !c.arrived(a); ++i) c.update(kDt);
  ASSERT_EQ(state(), DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) << "no search under way";
  ASSERT_GE(c.add({-4, 0, -8}, walker()), 0);
  EXPECT_EQ(c.slots(), 2);
  for (int i = 0; i < 20 * 60; ++i) c.update(kDt);
  EXPECT_TRUE(c.partialPath(a));
  EXPECT_TRUE(c.reachedCrowdedEnd(a));
  EXPECT_LT(glm::distance(c.position(a), glm::vec3(3.5f, 0, 7.5f)), 1.5f) << "by the platform";
}

// Agents standing at rest where nobody can push them are left out of the crowd's update; a crowd
// that updates every agent moves exactly the same: walkers brushing past, crowding onto and
// barging through ones that stand, a knot pushing itself apart, a row against the block, and ones
// changed, warped, sent off or replaced while they stand, bit for bit.
TEST_F(CrowdTest, LeavingRestingAgentsOutChangesNothing) {
  using Ids = std::vector<int>;
  auto stand = [this](Crowd& c, Ids& ids, std::initializer_list<glm::vec3> spots, float radius = 0.3f) {
    for (const glm::vec3& at : spots) {
      AgentParams p = walker(0.5f);
      p.radius = radius;
      const int id = c.add(at, p);
      ASSERT_GE(id, 0);
      ASSERT_TRUE(c.setDestination(id, c.position(id)));
      ids.push_back(id);
    }
  };
  auto walk = [this](Crowd& c, Ids& ids, glm::vec3 from, glm::vec3 to, float priority = 0.5f, int neighbours = 10) {
    AgentParams p = walker(priority);
    p.maxNeighbours = neighbours;
    const int id = c.add(from, p);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(c.setDestination(id, to));
    ids.push_back(id);
  };
  const struct {
    const char* what;
    std::function<void(Crowd&, Ids&)> setup;
    std::function<void(Crowd&, Ids&, int)> poke;  // before each frame
    float seconds;
    bool someLeftOut = true;
  } cases[] = {
      {"a walker brushing past a row",
       [&](Crowd& c, Ids& ids) {
         stand(c, ids, {{-5, 0, 0}, {-4.2f, 0, 0}, {-3.4f, 0, 0}, {-2.6f, 0, 0}});
         walk(c, ids, {-3.8f, 0, -8}, {-3.8f, 0, 8});
       },
       {}, 8.f},
      {"walkers crowding onto a taken spot",
       [&](Crowd& c, Ids& ids) {
         stand(c, ids, {{-4, 0, 4}}, 0.5f);
         for (const float x : {-5.f, -4.f, -3.f}) walk(c, ids, {x, 0, -6}, {-4, 0, 4}, 0.1f);
       },
       {}, 8.f},
      {"a jam pressed against one standing",
       [&](Crowd& c, Ids& ids) {
         stand(c, ids, {{-4, 0, 4}});
         for (const float x : {-5.f, -4.f, -3.f, -2.f})
           for (const float z : {-6.f, 8.f}) walk(c, ids, {x, 0, z}, {-3.3f, 0, 4}, 0.5f, 0);
       },
       {}, 8.f},
      {"one barging through without neighbours",
       [&](Crowd& c, Ids& ids) {
         stand(c, ids, {{3, 0, -2}, {3.5f, 0, -1}, {3, 0, 0}, {3.5f, 0, 1}});
         walk(c, ids, {3.2f, 0, -8}, {3.2f, 0, 8}, 0.9f, 0);
       },
       {}, 8.f},
      {"a knot pushing itself apart",
       [&](Crowd& c, Ids& ids) { stand(c, ids, {{3, 0, -6}, {3.2f, 0, -6}, {3.1f, 0, -5.8f}, {3, 0, -6.1f}, {3.3f, 0, -6.2f}}); },
       {}, 4.f, false},  // they walk back into each other and never stand still
      {"a row against the block",
       [&](Crowd& c, Ids& ids) {
         stand(c, ids, {{-1.8f, 0, -1}, {-1.8f, 0, 0}, {-1.8f, 0, 1}});
         walk(c, ids, {-1.9f, 0, -6}, {-1.9f, 0, 6}, 0.5f, 0);
       },
       {}, 8.f},
      {"one warped in between, pushed off the other onto the first",
       [&](Crowd& c, Ids& ids) { stand(c, ids, {{0, 0, -6}, {0.95f, 0, -6}, {3, 0, -8}}); },
       [](Crowd& c, Ids& ids, int frame) {
         if (frame == 60) c.warp(ids[2], {0.75f, 0, -6});
       },
       3.f},
      {"changed while standing",
       [&](Crowd& c, Ids& ids) { stand(c, ids, {{-4, 0, -4}, {-2, 0, -4}, {0, 0, -6}, {2, 0, -4}, {4, 0, -4}}); },
       [this](Crowd& c, Ids& ids, int frame) {
         switch (frame) {
           case 60: c.setParams(ids[0], [&] { AgentParams p = walker(0.5f); p.radius = 0.6f; return p; }()); break;
           case 90: c.warp(ids[1], c.position(ids[1])); break;
           case 100: c.setDestination(ids[1], c.position(ids[1])); break;
           case 120: c.clearDestination(ids[2]); break;
           case 150: c.setDestination(ids[3], c.position(ids[3])); break;
           case 180: c.setDestination(ids[4], {-4, 0, -4}); break;
           case 240: c.remove(ids[0]); break;
           case 250: ids[0] = c.add({-4.5f, 0, -4}, walker(0.5f)); break;
           case 260: c.setDestination(ids[0], c.position(ids[0])); break;
           default: break;
         }
       },
       8.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Crowd lean(mesh), full(mesh);
    full.setRestingLeftOut(false);
    Ids leanIds, fullIds;
    c.setup(lean, leanIds);
    c.setup(full, fullIds);
    ASSERT_EQ(leanIds, fullIds);
    int leftOut = 0;
    for (int f = 0; f < static_cast<int>(c.seconds / kDt); ++f) {
      if (c.poke) {
        c.poke(lean, leanIds, f);
        c.poke(full, fullIds, f);
        ASSERT_EQ(leanIds, fullIds);
      }
      lean.update(kDt);
      full.update(kDt);
      leftOut += lean.restingLeftOut();
      EXPECT_EQ(full.restingLeftOut(), 0);
      const std::string diff = firstDifference(lean, full, Crowd::kDefaultMaxAgents, false);
      ASSERT_EQ(diff, "") << "frame " << f;
    }
    if (c.someLeftOut) {
      EXPECT_GT(leftOut, 0) << "nobody was left out";
    }
  }
}

TEST_F(CrowdTest, NothingMovesWithoutTime) {
  const int a = crowd->add({-4, 0, -8}, walker());
  ASSERT_TRUE(crowd->setDestination(a, {4, 0, 8}));
  const glm::vec3 at = crowd->position(a);
  for (int i = 0; i < 10; ++i) crowd->update(0.f);
  // The comparison is exact on purpose: steps of zero length must not shift the position at all.
  EXPECT_EQ(crowd->position(a), at);
}

}  // namespace
}  // namespace eng::nav
