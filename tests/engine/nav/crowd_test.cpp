// Crowd agents: synchronous paths, arrival, the crowded end, priorities and avoidance.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "nav_fixture.h"

namespace eng::nav {
namespace {

constexpr float kDt = 1.f / 60.f;

class CrowdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mesh.build(navtest::arena()).ok);
    crowd = std::make_unique<Crowd>(mesh);
  }
  AgentParams walker(float priority = 0.5f) {
    AgentParams p;
    p.radius = 0.3f;
    p.maxSpeed = 2.f;
    p.priority = priority;
    return p;
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) crowd->update(kDt);
  }

  NavMesh mesh;
  std::unique_ptr<Crowd> crowd;
};

TEST_F(CrowdTest, RemainingDistanceIsKnownAtOnceAndTheAgentArrives) {
  const int a = crowd->add({0.2f, 0, -6}, walker());
  ASSERT_GE(a, 0);
  EXPECT_EQ(crowd->remainingDistance(a), kInfinity) << "no path yet";
  EXPECT_FALSE(crowd->reachedCrowdedEnd(a));
  ASSERT_TRUE(crowd->setDestination(a, {-0.2f, 0, 6}));
  const float planned = mesh.findPath({0.2f, 0, -6}, {-0.2f, 0, 6})->length;
  EXPECT_NEAR(crowd->remainingDistance(a), planned, 0.05f) << "valid before any update";
  EXPECT_FALSE(crowd->reachedCrowdedEnd(a));

  run(1.f);
  const float after1s = crowd->remainingDistance(a);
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
  AgentParams blockerParams = walker(1.f);
  blockerParams.radius = 0.5f;
  const int blocker = crowd->add({-4, 0, 4}, blockerParams);
  const int a = crowd->add({-4, 0, -6}, walker(0.f));
  ASSERT_TRUE(crowd->setDestination(blocker, {-4, 0, 4}));
  ASSERT_TRUE(crowd->setDestination(a, {-4, 0, 4}));
  run(8.f);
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
  ASSERT_TRUE(c.setDestination(a, {4.5f, 1.3f, 8.5f}));
  EXPECT_TRUE(c.partialPath(a));
  EXPECT_LT(c.remainingDistance(a), kInfinity);
  for (int i = 0; i < 20 * 60; ++i) c.update(kDt);
  EXPECT_TRUE(c.reachedCrowdedEnd(a));
  EXPECT_NEAR(c.position(a).y, 0.f, 0.15f);
}

// Two agents walk head-on along x = -3; returns each one's largest sideways step off that line.
std::pair<float, float> headOn(Crowd& crowd, AgentParams pa, AgentParams pb) {
  const int a = crowd.add({-3, 0, -8}, pa);
  const int b = crowd.add({-3, 0, 8}, pb);
  crowd.setDestination(a, {-3, 0, 8});
  crowd.setDestination(b, {-3, 0, -8});
  float da = 0.f, db = 0.f;
  for (int i = 0; i < 12 * 60; ++i) {
    crowd.update(kDt);
    da = std::max(da, std::abs(crowd.position(a).x + 3.f));
    db = std::max(db, std::abs(crowd.position(b).x + 3.f));
  }
  EXPECT_TRUE(crowd.arrived(a));
  EXPECT_TRUE(crowd.arrived(b));
  return {da, db};
}

TEST_F(CrowdTest, LowerPriorityGivesWay) {
  auto [high, low] = headOn(*crowd, walker(0.95f), walker(0.05f));
  EXPECT_GT(low, high + 0.1f) << "high " << high << ", low " << low;
  EXPECT_GT(low, 0.3f);
}

TEST_F(CrowdTest, WithoutNeighboursAnAgentHoldsItsLineAndTheOtherAvoidsIt) {
  AgentParams stubborn = walker(0.5f);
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
  run(0.5f);
  EXPECT_LT(glm::distance(crowd->position(a), glm::vec3(4, 0, -8)), 0.05f);
  EXPECT_FALSE(crowd->warp(a, {40, 0, 0}));
}

TEST_F(CrowdTest, AddRefusesPointsOffTheMeshAndAFullCrowd) {
  EXPECT_EQ(crowd->add({40, 0, 0}, walker()), -1);
  Crowd small(mesh, 2);
  EXPECT_GE(small.add({-4, 0, -8}, walker()), 0);
  EXPECT_GE(small.add({-4, 0, -6}, walker()), 0);
  EXPECT_EQ(small.add({-4, 0, -4}, walker()), -1);
  EXPECT_EQ(small.count(), 2);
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

TEST_F(CrowdTest, NothingMovesWithoutTime) {
  const int a = crowd->add({-4, 0, -8}, walker());
  ASSERT_TRUE(crowd->setDestination(a, {4, 0, 8}));
  const glm::vec3 at = crowd->position(a);
  for (int i = 0; i < 10; ++i) crowd->update(0.f);
  EXPECT_EQ(crowd->position(a), at);
}

}  // namespace
}  // namespace eng::nav
