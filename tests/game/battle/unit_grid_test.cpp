#include "game/battle/unit_grid.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "game/battle/minion_rules.h"

namespace game {
namespace {

// The search the grid replaces: the nearest of the accepted points by a scan in index order,
// kept only when strictly closer than the radius.
template <class Accept>
int scanNearest(const std::vector<glm::vec3>& points, glm::vec3 from, float radius, Accept accept) {
  std::vector<glm::vec3> kept;
  std::vector<int> index;
  for (size_t i = 0; i < points.size(); ++i)
    if (accept(static_cast<int>(i))) {
      kept.push_back(points[i]);
      index.push_back(static_cast<int>(i));
    }
  const int best = NearestIndex(kept, from);
  if (best < 0 || !(glm::distance(kept[static_cast<size_t>(best)], from) < radius)) return -1;
  return index[static_cast<size_t>(best)];
}

// Searched both ways: by scanning the points, and through the cells however few they are.
constexpr int kScanAll = 1 << 30;
constexpr int kCellsAlways = -1;
constexpr int kModes[] = {kScanAll, kCellsAlways};

UnitGrid gridOf(const std::vector<glm::vec3>& points, int scanUpTo = UnitGrid::kScanUpTo, float cellSize = 1.0f) {
  UnitGrid grid(cellSize, scanUpTo);
  for (const glm::vec3& p : points) grid.add(p);
  grid.build();
  return grid;
}

const auto all = [](int) { return true; };
constexpr float kAny = std::numeric_limits<float>::infinity();

TEST(UnitGrid, LayoutsFindWhatAScanFinds) {
  struct Case {
    const char* what;
    std::vector<glm::vec3> points;
    glm::vec3 from;
    float radius;
    int skip;  // an index the search may not take, or -1
    int expected;
  };
  const Case cases[] = {
      {"no points", {}, {0, 0, 0}, kAny, -1, -1},
      {"one point under the spot", {{2, 0, 3}}, {2, 0, 3}, 0.5f, -1, 0},
      {"equals in one cell: the first", {{0.2f, 0, 0.5f}, {0.8f, 0, 0.5f}}, {0.5f, 0, 0.5f}, kAny, -1, 0},
      {"equals in cells apart: the first", {{3, 0, 0}, {-3, 0, 0}, {0, 0, 3}}, {0, 0, 0}, kAny, -1, 0},
      {"equals listed the other way", {{0, 0, 3}, {3, 0, 0}, {-3, 0, 0}}, {0, 0, 0}, kAny, -1, 0},
      {"the nearer in a farther cell", {{1.9f, 0, 0}, {0, 0, 1.2f}}, {0.9f, 0, 0.9f}, kAny, -1, 1},
      {"exactly at the radius: none", {{2, 0, 0}}, {0, 0, 0}, 2, -1, -1},
      {"just inside the radius", {{1.999f, 0, 0}}, {0, 0, 0}, 2, -1, 0},
      {"height counts", {{1, 5, 0}, {0, 0, 2}}, {0, 0, 0}, kAny, -1, 1},
      {"the nearest refused: the next", {{0.1f, 0, 0}, {3, 0, 0}, {0, 0, -2}}, {0, 0, 0}, kAny, 0, 2},
      {"the only one refused", {{0.1f, 0, 0}}, {0, 0, 0}, kAny, 0, -1},
      {"a spot far outside the grid", {{0, 0, 0}, {1, 0, 1}}, {40, 0, -25}, kAny, -1, 1},
      {"a spot far outside, out of reach", {{0, 0, 0}, {1, 0, 1}}, {40, 0, -25}, 5, -1, -1},
      {"points flung far apart", {{0, 0, 0}, {5000, 0, 0}, {4999, 0, 3}}, {4990, 0, 0}, kAny, -1, 2},
      {"a negative radius", {{0, 0, 0}}, {0, 0, 0}, -1, -1, -1},
  };
  for (const Case& c : cases) {
    const auto accept = [&](int i) { return i != c.skip; };
    for (const int mode : kModes)
      EXPECT_EQ(gridOf(c.points, mode).nearest(c.from, c.radius, accept), c.expected) << c.what << " mode " << mode;
    EXPECT_EQ(scanNearest(c.points, c.from, c.radius, accept), c.expected) << c.what << " (scan)";
  }
}

TEST(UnitGrid, PointsThatAreNotFiniteAreNeverFound) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float far = std::numeric_limits<float>::max();
  for (const int mode : kModes) {
    const UnitGrid grid = gridOf({{nan, nan, nan}, {4, 0, 0}, {kAny, 0, 0}}, mode);
    EXPECT_EQ(grid.nearest({0, 0, 0}, all), 1) << mode;
    EXPECT_EQ(grid.nearest({nan, 0, 0}, all), -1) << mode;
    EXPECT_EQ(grid.nearest({kAny, 0, 0}, all), -1) << mode;
    EXPECT_EQ(gridOf({{nan, 0, 0}}, mode).nearest({0, 0, 0}, all), -1) << mode;
    // Points at both ends of the float range: the grid's width overflows, and still the nearer one is found.
    EXPECT_EQ(gridOf({{-far, 0, 0}, {far, 0, 0}}, mode).nearest({far, 0, 0}, all), 1) << mode;
  }
}

// Random fields, crowded and sparse, on a lattice (many equal distances) and off it; every cell
// size; with refusals and radii: the grid agrees with the scan everywhere.
TEST(UnitGrid, RandomFieldsFindWhatAScanFinds) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0, 1);
  int found = 0;
  // Each cell size, scanning when few or always through the cells; kept from layout to layout.
  std::vector<UnitGrid> grids;
  for (const float cellSize : {0.25f, 1.0f, 3.0f})
    for (const int scanUpTo : {UnitGrid::kScanUpTo, kCellsAlways}) grids.emplace_back(cellSize, scanUpTo);
  for (int layout = 0; layout < 300; ++layout) {
    const int count = static_cast<int>(unit(random) * 120);
    const float width = 1 + unit(random) * 30;
    const bool lattice = layout % 3 == 0;
    std::vector<glm::vec3> points;
    auto coordinate = [&] {
      const float v = (unit(random) - 0.5f) * width;
      return lattice ? std::round(v * 2) / 2 : v;
    };
    for (int i = 0; i < count; ++i) points.push_back({coordinate(), lattice ? 0 : unit(random) * 0.3f, coordinate()});
    // Rebuilt in place, as a step rebuilds its grid: nothing of the last layout stays.
    UnitGrid& grid = grids[static_cast<size_t>(layout % 3 * 2 + layout / 3 % 2)];
    for (int pass = 0; pass < 2; ++pass) {
      grid.clear();
      for (const glm::vec3& p : points) grid.add(p);
      grid.build();
    }
    for (int q = 0; q < 20; ++q) {
      const glm::vec3 from(coordinate() * 1.2f, 0, coordinate() * 1.2f);
      const float radius = q % 4 == 0 ? kAny : unit(random) * 6;
      const int refuseEvery = q % 3 + 1;
      const auto accept = [&](int i) { return refuseEvery == 1 || i % refuseEvery != 0; };
      const int want = scanNearest(points, from, radius, accept);
      ASSERT_EQ(grid.nearest(from, radius, accept), want)
          << "layout " << layout << " query " << q << " from " << from.x << "," << from.z << " radius " << radius;
      found += want >= 0;
    }
  }
  EXPECT_GT(found, 1000);  // the table searched mostly where something is found
}

}  // namespace
}  // namespace game
