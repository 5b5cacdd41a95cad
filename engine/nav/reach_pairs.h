#pragma once
// The pairs of discs close enough for their reaches to meet, found by a sweep along x or z.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace eng::nav {

struct ReachPair {
  int a, b;    // a < b
  float dist;  // between the centres, in x and z
};

// Every pair i < j of `items` (each with x, z and reach) with
//   dx * dx + dz * dz <= (reach_i + reach_j + gap)^2, dx = x_i - x_j, dz = z_i - z_j,
// in floats exactly as written, in no particular order. `order` is scratch kept between calls:
// the items sorted along the sweep, so a crowd that moves a little is sorted again in a few steps.
// Fewer items than `sweepFrom` are simply checked pair by pair (cheaper for a few dozen packed
// close together).
template <class Item>
void pairsInReach(const std::vector<Item>& items, float gap, std::vector<int>& order, std::vector<ReachPair>& out,
                  int sweepFrom = 48) {
  out.clear();
  const int n = static_cast<int>(items.size());
  const auto test = [&](int i, int j) {
    const Item& p = items[i];
    const Item& q = items[j];
    const float dx = p.x - q.x, dz = p.z - q.z, reach = p.reach + q.reach + gap;
    const float d2 = dx * dx + dz * dz;
    if (d2 <= reach * reach) out.push_back({i, j, std::sqrt(d2)});
  };
  const auto everyPair = [&] {
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) test(i, j);
  };
  if (n < std::max(sweepFrom, 2)) return everyPair();
  float widest = 0.f;
  float lo[2] = {items[0].x, items[0].z}, hi[2] = {items[0].x, items[0].z};
  bool finite = std::isfinite(gap);
  for (const Item& it : items) {
    finite = finite && std::isfinite(it.x) && std::isfinite(it.z) && std::isfinite(it.reach);
    widest = std::max(widest, std::fabs(it.reach));
    lo[0] = std::min(lo[0], it.x);
    hi[0] = std::max(hi[0], it.x);
    lo[1] = std::min(lo[1], it.z);
    hi[1] = std::max(hi[1], it.z);
  }
  if (!finite) return everyPair();
  // Along the wider spread: fewer pairs to look at.
  const bool alongZ = hi[1] - lo[1] > hi[0] - lo[0];
  const auto key = [&](int i) { return alongZ ? items[i].z : items[i].x; };
  if (static_cast<int>(order.size()) != n) {
    order.resize(n);
    std::iota(order.begin(), order.end(), 0);
  }
  for (int s = 1; s < n; ++s) {
    const int v = order[s];
    const float k = key(v);
    int t = s;
    for (; t > 0 && key(order[t - 1]) > k; --t) order[t] = order[t - 1];
    order[t] = v;
  }
  // Past the bound along the axis, that term alone is more than any pair's reach squared,
  // rounding and all.
  constexpr float kMargin = 1.002f;
  for (int s = 0; s < n; ++s) {
    const int i = order[s];
    const float k = key(i);
    const float bound = (std::fabs(items[i].reach) + widest + std::fabs(gap)) * kMargin;
    for (int t = s + 1; t < n && !(key(order[t]) - k > bound); ++t) test(std::min(i, order[t]), std::max(i, order[t]));
  }
}

}  // namespace eng::nav
