#pragma once
// Whole-number arithmetic for saved counts and content values: results stop
// at the ends of the int range instead of wrapping, and reals become ints
// without overflowing.

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

// `v` held to the int range.
constexpr int SaturatingInt(long long v) {
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// a + b, held to the int range (a saved count that grows stops at the top).
constexpr int SaturatingAdd(int a, int b) { return SaturatingInt(static_cast<long long>(a) + b); }

// `v` truncated toward zero and held to the int range; NaN gives 0.
inline int SaturatingToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

}  // namespace game
