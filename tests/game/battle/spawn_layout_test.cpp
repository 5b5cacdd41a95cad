#include "game/battle/spawn_layout.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <gtest/gtest.h>

namespace game {
namespace {

// Compares with a small tolerance, because ring points come out of floating-point trigonometry.
int copiesOf(const std::vector<glm::vec3>& points, glm::vec3 p) {
  return static_cast<int>(std::count_if(points.begin(), points.end(),
                                        [&](const glm::vec3& q) { return glm::distance(p, q) < 1e-5f; }));
}

TEST(SpawnPoints, CountsRingsAndCenterFill) {
  const glm::vec3 center(1, 0, -2);
  // Units left over from the rings share the centre: 11 has nine points around it and two copies
  // on it.
  struct Case { int count, points, centerCopies; };
  const Case cases[] = {
      {-1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0},
      {5, 5, 1}, {6, 6, 0}, {7, 7, 1}, {8, 8, 0}, {9, 9, 0}, {10, 10, 1}, {11, 11, 2}, {12, 12, 0},
      {13, 13, 1}, {14, 14, 2}, {15, 15, 0}, {16, 16, 1}, {17, 17, 1}, {18, 18, 0}, {19, 19, 1}, {20, 20, 0},
      {21, 21, 0}, {40, 40, 0},
  };
  for (const auto& c : cases) {
    const auto points = GetMinionSpawnPoints(center, c.count, 0.5f, 0.3f);
    EXPECT_EQ(static_cast<int>(points.size()), c.points) << c.count;
    EXPECT_EQ(copiesOf(points, center), c.centerCopies) << c.count;
    for (const auto& p : points) EXPECT_FLOAT_EQ(p.y, center.y) << c.count;
  }
}

TEST(SpawnPoints, RingRadiiAndTurns) {
  const glm::vec3 c(0);
  // Up to 4: one circle of radius max(0.5, 1.5 × unit size), starting at +z.
  auto circle = GetMinionSpawnPoints(c, 4, 0.5f, 0.2f);
  EXPECT_NEAR(circle[0].z, 0.5f, 1e-5);
  EXPECT_NEAR(circle[1].x, 0.5f, 1e-5);
  // 1.5 × 0.6 = 0.9 exceeds the 0.5 asked for, so the unit size sets the radius.
  circle = GetMinionSpawnPoints(c, 3, 0.5f, 0.6f);
  EXPECT_NEAR(glm::length(circle[2]), 0.9f, 1e-5);

  // 6: two rings of 3, radius max(0.5/2, 2 × 0.3) = 0.6 then 0.9, the second turned by 60°.
  const auto six = GetMinionSpawnPoints(c, 6, 0.5f, 0.3f);
  EXPECT_NEAR(glm::length(six[0]), 0.6f, 1e-5);
  EXPECT_NEAR(glm::length(six[3]), 0.9f, 1e-5);
  // With x first, atan2 measures the angle from +z, where the rings start. 60° is half the 120°
  // step, so the second ring stands in the gaps of the first.
  EXPECT_NEAR(std::atan2(six[3].x, six[3].z), 3.14159265f / 3, 1e-5);

  // 8: two rings of 4 with spacing 1.5: 1.5 × max(0.25, 0.2) = 0.375, then + 1.5 × 0.1.
  const auto eight = GetMinionSpawnPoints(c, 8, 0.5f, 0.1f);
  EXPECT_NEAR(glm::length(eight[0]), 0.375f, 1e-5);
  EXPECT_NEAR(glm::length(eight[4]), 0.525f, 1e-5);

  // Over 20: a sunflower within the ideal radius.
  const auto many = GetMinionSpawnPoints(c, 21, 0.5f, 0.3f);
  // Point i lies at 0.5 × sqrt((i + 0.5) / 21), so the last, i = 20, still stays under 0.5.
  EXPECT_NEAR(glm::length(many.front()), 0.5f * std::sqrt(0.5f / 21), 1e-5);
  EXPECT_NEAR(glm::length(many.back()), 0.5f * std::sqrt(20.5f / 21), 1e-5);
}

// A border along x = 2, as a ray cast would find it.
std::optional<glm::vec3> wallAtX2(glm::vec3 origin, glm::vec3 dir, float maxDistance) {
  if (dir.x <= 0) return std::nullopt;
  // `t` is a distance only for a `dir` of unit length, which the comparison with `maxDistance`
  // relies on.
  const float t = (2 - origin.x) / dir.x;
  if (t < 0 || t > maxDistance) return std::nullopt;
  return origin + dir * t;
}

TEST(SpawnPoints, KeptInsideTheBorders) {
  const glm::vec3 die(1, 0, 0);
  const float r = 0.25f;
  struct Case { const char* name; glm::vec3 point, expected; };
  const Case cases[] = {
      {"beyond the border", {3, 0, 0}, {2 - r, 0, 0}},
      {"within one radius of it", {1.9f, 0, 0}, {2 - r, 0, 0}},
      {"clear of it", {1.5f, 0, 0}, {1.5f, 0, 0}},
      {"away from it", {0, 0, 1}, {0, 0, 1}},
      {"on the die", die, die},
      {"diagonally beyond", {3, 0, 2}, glm::vec3(2, 0, 1) - glm::normalize(glm::vec3(2, 0, 2)) * r},
  };
  for (const auto& c : cases) {
    // The pull-back runs along the ray from the die, not along the wall's normal: the diagonal ray
    // meets the wall at (2, 0, 1) and returns 0.25 along itself. A point on the die has no
    // direction, and must come back unchanged.
    const glm::vec3 p = GetFieldBorderProofMinionPosition(c.point, die, r, wallAtX2);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5) << c.name;
    EXPECT_NEAR(p.z, c.expected.z, 1e-5) << c.name;
  }
}

// The sort moves points through a scratch buffer; while glm types stay trivially copyable it
// copies them as bytes (GLM_FORCE_CTOR_INIT gave them user-provided copy constructors, and g++ 12
// at -O3 vectorised the buffer's copy loop as if neighbouring elements could not overlap).
static_assert(std::is_trivially_copyable_v<glm::vec3> && std::is_trivially_copyable_v<glm::mat4>);

TEST(SpawnPoints, NearestFirstAndStable) {
  std::vector<glm::vec3> points{{2, 0, 0}, {0, 0, 1}, {0, 0, 0}, {-1, 0, 0}, {0, 0, -2}};
  SortByDistance(points, glm::vec3(0));
  // Equal distances keep their input order: (0, 0, 1) before (-1, 0, 0), and (2, 0, 0) before (0,
  // 0, -2).
  const std::vector<glm::vec3> expected{{0, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {2, 0, 0}, {0, 0, -2}};
  EXPECT_EQ(points, expected);
}

}  // namespace
}  // namespace game
