// A turn is wrapped exactly as std::remainder by 2 pi wraps it, bit for bit, at the edges of the
// range and across it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/same_bits.h"
#include "engine/nav/turn.h"

namespace eng::nav {
namespace {

TEST(TurnTest, WrapsAsTheRemainderByAFullTurn) {
  const float full = 2.f * glm::pi<float>(), half = glm::pi<float>();
  const float inf = std::numeric_limits<float>::infinity();
  const auto same = [&](float turn) {
    const float want = std::remainder(turn, full), got = wrapTurn(turn);
    return sameBits(got, want) || (std::isnan(got) && std::isnan(want));
  };
  for (const float turn : {0.f, -0.f, half, -half, std::nextafter(half, 4.f), std::nextafter(-half, -4.f),
                           std::nextafter(half, 0.f), full, -full, 1.5f * full, -1.5f * full, 1e-40f, -1e-40f, inf,
                           -inf, std::numeric_limits<float>::quiet_NaN()})
    EXPECT_TRUE(same(turn)) << turn;
  int wrong = 0;
  for (float turn = -2.5f * full; turn <= 2.5f * full; turn += 1e-4f) wrong += same(turn) ? 0 : 1;
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace eng::nav
