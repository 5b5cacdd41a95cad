// Building the navigation mesh and querying it.

#include <gtest/gtest.h>

#include "nav_fixture.h"

namespace eng::nav {
namespace {

TEST(NavMeshBuild, FloorWithABlockGivesAMeshAroundIt) {
  NavMesh mesh;
  const BuildResult r = mesh.build(navtest::arena());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_GT(r.polygons, 4);
  EXPECT_GT(r.bytes, 0);
  EXPECT_TRUE(mesh.valid());
}

struct SnapCase {
  const char* name;
  glm::vec3 query;
  bool expectHit;
  // Read only for points that are expected to hit, as the test returns before using it on a miss.
  float minDistanceFromBlock;  // the snapped point lies at least this far outside the block
  friend void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }
};

class NavMeshSnap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(NavMeshSnap, PointsLandOnTheFloorNeverOnOrInsideTheBlock) {
  NavMesh mesh;
  ASSERT_TRUE(mesh.build(navtest::arena()).ok);
  const SnapCase c = GetParam();
  auto p = mesh.snap(c.query);
  ASSERT_EQ(p.has_value(), c.expectHit);
  if (!p) return;
  // The tolerance of 0.15 also rules out the block's top, which lies at 1.5.
  EXPECT_NEAR(p->y, 0.f, 0.15f) << "on the floor";
  // Distance from the block's footprint (|x|, |z| <= 1.5).
  const float dx = std::max(std::abs(p->x) - 1.5f, 0.f), dz = std::max(std::abs(p->z) - 1.5f, 0.f);
  // Each axis counts only what lies beyond the block's side: x = 1.8, z = 0.2 gives dx = 0.3, dz =
  // 0 and a distance of 0.3. A point over or inside the block gives 0 and fails the cases that ask
  // for 0.25.
  EXPECT_GE(std::sqrt(dx * dx + dz * dz), c.minDistanceFromBlock);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshSnap,
    ::testing::Values(SnapCase{"openFloor", {3, 0, 5}, true, 0.f},
                      SnapCase{"onTheBlockTop", {0.5f, 1.6f, 0.2f}, true, 0.25f},
                      SnapCase{"insideTheBlock", {1.0f, 0.5f, 0.f}, true, 0.25f},
                      SnapCase{"farBelow", {3, -10, 5}, false, 0.f},
                      SnapCase{"offTheArena", {30, 0, 0}, false, 0.f}),
    [](const auto& info) { return info.param.name; });

TEST(NavMeshPath, GoesAroundTheBlock) {
  NavMesh mesh;
  ASSERT_TRUE(mesh.build(navtest::arena()).ok);
  auto path = mesh.findPath({0.2f, 0, -6}, {-0.2f, 0, 6});
  ASSERT_TRUE(path.has_value());
  EXPECT_FALSE(path->partial);
  // Two corners would be a straight line, which here runs through the block, so at least one bend
  // is needed.
  EXPECT_GE(path->corners.size(), 3u);
  EXPECT_GT(path->length, 12.2f);
  EXPECT_LT(path->length, 16.f);
  // Looks at the corners only, and strictly inside the footprint. That the stretches between them
  // go around is told by the length above.
  for (const glm::vec3& c : path->corners) EXPECT_FALSE(std::abs(c.x) < 1.5f && std::abs(c.z) < 1.5f);
}

TEST(NavMeshPath, UnreachablePlatformGivesAPartialPathToItsFoot) {
  NavMesh mesh;
  ASSERT_TRUE(mesh.build(navtest::arena(false, true)).ok);
  // The query lies just above the top at 1.2, so it snaps to the platform and gives findPath a
  // goal that is on the mesh but can't be reached.
  auto top = mesh.snap({4.5f, 1.3f, 8.5f});
  ASSERT_TRUE(top.has_value());
  EXPECT_NEAR(top->y, 1.2f, 0.15f) << "the platform's top is walkable";
  auto path = mesh.findPath({-4, 0, -8}, *top);
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(path->partial);
  EXPECT_NEAR(path->corners.back().y, 0.f, 0.15f);
  // The platform reaches 1 unit from its centre along each axis and about 1.41 at its corners, so
  // 1.6 leaves a small margin for a path ending beside it.
  EXPECT_LT(glm::distance(glm::vec2(path->corners.back().x, path->corners.back().z), glm::vec2(4.5f, 8.5f)), 1.6f);
}

TEST(NavMeshBuild, RefusesEmptyAndBrokenInput) {
  NavMesh mesh;
  EXPECT_FALSE(mesh.build(BuildInput{}).ok);
  BuildInput bad;
  bad.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  // With three vertices the valid indices are 0 to 2, so 7 has to be refused before it is used to
  // read a vertex.
  bad.indices = {0, 1, 7};
  bad.walkable = {true};
  const BuildResult r = mesh.build(bad);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "triangle index out of range");
  // A refused build leaves no usable mesh, and queries on it answer with nothing.
  EXPECT_FALSE(mesh.valid());
  EXPECT_FALSE(mesh.snap({0, 0, 0}).has_value());
  BuildInput walls;
  walls.addBox(glm::mat4(1.f), {0, 0.5f, 0}, {4, 1, 4}, false);
  EXPECT_EQ(mesh.build(walls).error, "no walkable area");
}

}  // namespace
}  // namespace eng::nav
