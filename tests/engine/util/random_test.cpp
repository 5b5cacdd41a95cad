/*
 * Checks the seeded generator: repeatable sequences, the bounds of its integer and float ranges,
 * and the process-wide instance. Each draw advances the state, so two generators agree only if
 * they have the same seed and make the same calls in the same order.
 */
#include <climits>
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "engine/util/util.h"

namespace {

TEST(Random, SameSeedSameSequenceAndFixedMapping) {
  eng::Random a(42), b(42), c(43);
  std::vector<std::uint64_t> first;
  for (int i = 0; i < 8; ++i) {
    const std::uint64_t x = a.next();
    EXPECT_EQ(x, b.next());
    first.push_back(x);
  }
  EXPECT_NE(first[0], c.next());

  // The mapping is ours, so these values hold on every compiler.
  eng::Random r(2024);
  // A braced list is evaluated from left to right, so the order of draws is fixed and `again` can
  // replay it call by call.
  const int ints[] = {r.range(0, 100), r.range(0, 100), r.range(-5, 5), r.range(0, 10000)};
  const float floats[] = {r.value(), r.range(-5.0f, 5.0f)};
  eng::Random again(2024);
  EXPECT_EQ(again.range(0, 100), ints[0]);
  EXPECT_EQ(again.range(0, 100), ints[1]);
  EXPECT_EQ(again.range(-5, 5), ints[2]);
  EXPECT_EQ(again.range(0, 10000), ints[3]);
  EXPECT_EQ(again.value(), floats[0]);
  EXPECT_EQ(again.range(-5.0f, 5.0f), floats[1]);

  // Seed 1 against a reference model of xoshiro256** seeded by splitmix64.
  eng::Random golden(1);
  EXPECT_EQ(golden.next(), 0xB3F2AF6D0FC710C5ull);
  // Depends on the next() above having used up the first draw; reordering these lines changes the
  // expected numbers.
  EXPECT_EQ(golden.range(0, 1000), 522);
  EXPECT_FLOAT_EQ(golden.value(), 0.57410574f);
}

TEST(Random, IntRangeIsHalfOpenAndEmptyRangeGivesLowerBound) {
  struct Case {
    int a, b, expectedWhenEmpty;
  } empties[] = {{5, 5, 5}, {7, 3, 7}, {0, -1, 0}, {INT_MAX, INT_MIN, INT_MAX}};
  eng::Random r(7);
  for (const auto& c : empties) EXPECT_EQ(r.range(c.a, c.b), c.expectedWhenEmpty) << c.a << ".." << c.b;

  EXPECT_EQ(r.range(3, 4), 3);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 5u);  // every value reachable, the upper bound never

  for (int i = 0; i < 1000; ++i) {
    // The span is 2^32 - 1, too large for an int, so the width has to be computed in a wider or
    // unsigned type.
    const int v = r.range(INT_MIN, INT_MAX);  // the widest span does not overflow
    ASSERT_LT(v, INT_MAX);
  }
}

TEST(Random, FloatRangesAreClosed) {
  eng::Random r(9);
  for (int i = 0; i < 5000; ++i) {
    const float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    const float w = r.range(-5.0f, 5.0f);
    ASSERT_GE(w, -5.0f);
    ASSERT_LE(w, 5.0f);
    // Reversed float bounds still give a value between them, whereas the integer version returns
    // its first argument.
    const float reversed = r.range(50.0f, 0.0f);
    ASSERT_GE(reversed, 0.0f);
    ASSERT_LE(reversed, 50.0f);
  }
  EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

TEST(Random, GlobalSourceSeeds) {
  setenv("ENGINE_SEED", "12345", 1);
  EXPECT_EQ(eng::Random::startSeed(), 12345u);
  // The text has to be a number as a whole; reading just the leading digits would give 12.
  setenv("ENGINE_SEED", "12x", 1);
  EXPECT_NE(eng::Random::startSeed(), 12u);  // not a number: the clock
  unsetenv("ENGINE_SEED");

  eng::Random::seedGlobal(99);
  EXPECT_EQ(eng::Random::globalSeed(), 99u);
  const int first = eng::Random::global().range(0, 1'000'000);
  eng::Random::seedGlobal(99);
  EXPECT_EQ(eng::Random::global().range(0, 1'000'000), first);
  // The global source is an ordinary generator, so a local one with the same seed gives the same
  // first value.
  EXPECT_EQ(eng::Random(99).range(0, 1'000'000), first);
}

}  // namespace
