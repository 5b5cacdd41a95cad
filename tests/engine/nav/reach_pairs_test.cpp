// The sweep finds exactly the pairs a check of every pair finds, with the same distances, however
// the discs lie, along either axis, and however they moved since the sweep before.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/same_bits.h"
#include "engine/nav/reach_pairs.h"

namespace eng::nav {
namespace {

struct Disc {
  float x, z, reach;
};

// The plain reference for the sweep. With i < j each pair comes once, smaller index first, and the
// list comes out ordered by a and then b, the order differences() expects.
std::vector<ReachPair> everyPair(const std::vector<Disc>& d, float gap) {
  std::vector<ReachPair> out;
  for (int i = 0; i < static_cast<int>(d.size()); ++i)
    for (int j = i + 1; j < static_cast<int>(d.size()); ++j) {
      // The distances are compared bit for bit with the sweep's, so a change to this arithmetic
      // that rounds differently would show up as a difference.
      const float dx = d[i].x - d[j].x, dz = d[i].z - d[j].z, reach = d[i].reach + d[j].reach + gap;
      const float d2 = dx * dx + dz * dz;
      // Discs that just meet count as a pair. Both sides are squared, so a negative sum of reaches
      // acts by its size: -1 - 1 - 3 = -5 still pairs discs 3 apart, as 9 <= 25. A NaN position
      // compares false and pairs with nothing.
      if (d2 <= reach * reach) out.push_back({i, j, std::sqrt(d2)});
    }
  return out;
}

// Takes got by value because it sorts it, as the sweep may give its pairs in another order; want
// must be sorted already. The result is empty when both lists agree.
std::string differences(std::vector<ReachPair> got, const std::vector<ReachPair>& want) {
  std::sort(got.begin(), got.end(), [](const ReachPair& p, const ReachPair& q) { return p.a != q.a ? p.a < q.a : p.b < q.b; });
  std::string out;
  if (got.size() != want.size()) out += std::to_string(got.size()) + " pairs, not " + std::to_string(want.size()) + "; ";
  // Stops at the shorter list, so lists of unequal length are still compared as far as both go.
  for (size_t k = 0; k < std::min(got.size(), want.size()); ++k)
    if (got[k].a != want[k].a || got[k].b != want[k].b || !sameBits(got[k].dist, want[k].dist))
      out += "pair " + std::to_string(k) + " is " + std::to_string(got[k].a) + "-" + std::to_string(got[k].b) + "; ";
  return out;
}

TEST(ReachPairsTest, SameAsEveryPairOnEdgeCases) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The next float above 3. Its square still rounds to more than 9, so a summed reach of 3 misses
  // it by the smallest step.
  const float past3 = std::nextafter(3.f, 4.f);
  const struct {
    const char* what;
    std::vector<Disc> discs;
    float gap;
    size_t pairs;
  } cases[] = {
      {"none", {}, 0.f, 0},
      {"one", {{1, 1, 1}}, 0.f, 0},
      {"reaches meeting exactly along x", {{0, 0, 1.5f}, {3, 0, 1.5f}, {-3, 0, 1.5f}}, 0.f, 2},
      {"just past meeting along x", {{0, 0, 1.5f}, {past3, 0, 1.5f}}, 0.f, 0},
      {"reaches meeting exactly along z", {{0, 0, 1.5f}, {0, -3, 1.5f}, {0.5f, 3, 1.5f}}, 0.f, 1},
      {"meeting exactly on a diagonal", {{0, 0, 2.5f}, {3, 4, 2.5f}, {-3, -4, 2.5f}}, 0.f, 2},
      {"the gap closes it", {{0, 0, 1.f}, {2.5f, 0, 1.f}}, 0.5f, 1},
      {"one column, far apart in z", {{1, 0, 1}, {1, 3, 1}, {1, 1.5f, 1}, {1, -9, 1}}, 0.f, 2},
      {"all on one spot", {{2, 2, 0}, {2, 2, 0}, {2, 2, 0}}, 0.f, 3},
      {"given in falling x", {{9, 0, 1}, {7.5f, 0, 1}, {6, 0, 1}, {1, 0, 1}, {0, 0, 1}}, 0.f, 3},
      {"negative reaches and gap", {{0, 0, -1}, {3, 0, -1}, {9, 0, -1}}, -3.f, 1},
      {"one reaching everywhere", {{0, 0, inf}, {1e30f, 0, 0}, {-1e30f, 5, 0}}, 0.f, 2},
      {"a lost position", {{nan, 0, 1}, {0, 0, 1}, {1, 0, 1}}, 0.f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ReachPair> want = everyPair(c.discs, c.gap);
    // Checks the reference itself against the count worked out by hand, so that a mistake shared
    // by both methods doesn't pass.
    EXPECT_EQ(want.size(), c.pairs);
    // No list here has more than five discs, far below 1000, and both settings have to give the
    // same pairs.
    for (const int sweepFrom : {0, 1000}) {
      std::vector<int> order;
      std::vector<ReachPair> got;
      pairsInReach(c.discs, c.gap, order, got, sweepFrom);
      EXPECT_EQ(differences(got, want), "") << "sweeping from " << sweepFrom;
      // got still holds the pairs of the first call, so a call that added to it instead of
      // replacing them would show twice the count.
      pairsInReach(c.discs, c.gap, order, got, sweepFrom);  // again, sorted already
      EXPECT_EQ(differences(got, want), "") << "sweeping from " << sweepFrom << ", again";
    }
  }
}

TEST(ReachPairsTest, SameAsEveryPairAsACrowdMovesGrowsAndShrinks) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> spot(-12.f, 12.f), step(-0.3f, 0.3f), reach(0.2f, 1.8f);
  std::vector<Disc> discs;
  // Kept from frame to frame, unlike in the test above: each call gets the order the last one
  // left, even when the number of discs has changed since.
  std::vector<int> order;
  std::vector<ReachPair> got;
  size_t found = 0;
  for (int frame = 0; frame < 400; ++frame) {
    if (frame % 40 == 0) {
      // Now and then discs join or leave, some in a tight knot.
      const size_t n = static_cast<size_t>(frame / 40 % 3 == 1 ? 3 : 10 + frame / 8);
      // The size changes every 40 frames and goes both ways: 10 discs from frame 0, 3 from frame
      // 40, 20 from frame 80, up to 55 from frame 360.
      discs.resize(n);
      for (Disc& d : discs) d = {spot(rng), spot(rng), reach(rng)};
      for (size_t i = 0; i < discs.size() / 4; ++i) discs[i] = {0.1f * static_cast<float>(i), 0.f, 0.5f};
    }
    for (Disc& d : discs) {
      d.x += step(rng);
      d.z += step(rng);
    }
    // Swaps two discs without touching order, so indices kept from the last frame now stand for
    // discs in quite other places.
    if (frame % 7 == 0 && discs.size() > 1) std::swap(discs.front(), discs.back());
    const std::vector<ReachPair> want = everyPair(discs, 1e-3f);
    // Odd frames pass 48, which the list passes only near the end with 50 and 55 discs, so both
    // smaller and larger lists meet that setting.
    pairsInReach(discs, 1e-3f, order, got, frame % 2 == 0 ? 0 : 48);
    ASSERT_EQ(differences(got, want), "") << "frame " << frame;
    found += want.size();
  }
  EXPECT_GT(found, 1000u) << "too few pairs to tell";
}

}  // namespace
}  // namespace eng::nav
