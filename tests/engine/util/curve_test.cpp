/*
 * Checks keyframe curves by evaluating them at, between and outside their keys. A key is written
 * as time, value, incoming slope and outgoing slope, and evaluation relies on the keys being in
 * time order, which both the constructor and addKey have to maintain. Outside the keys the nearest
 * end value holds, and an empty curve gives 0.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/util/util.h"

namespace {

using eng::Curve;
using eng::CurveKey;

TEST(Curve, EvaluateTable) {
  const Curve empty;
  const Curve single({{2, 7, 0, 0}});
  const Curve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});             // smoothstep shape
  // At t = 1, halfway through a span of 2, the slope adds 0.125 × 2 × 2 = 0.5 and the end value
  // adds 0.5 × 1, which gives 1.
  const Curve tangents({{0, 0, 0, 2}, {2, 1, 0, 0}});         // leaves the first key with slope 2
  const Curve unordered({{1, 10, 0, 0}, {0, 5, 0, 0}});        // sorted on construction
  const Curve line = Curve::linear(1, 100, 20, 400);

  struct Case {
    const Curve* curve;
    float t, expected;
  } cases[] = {
      {&empty, 3, 0},
      {&single, -100, 7}, {&single, 2, 7}, {&single, 100, 7},
      {&flat, -1, 0}, {&flat, 0, 0}, {&flat, 0.5f, 0.5f}, {&flat, 0.25f, 0.15625f}, {&flat, 1, 1}, {&flat, 9, 1},
      {&tangents, 1, 1.0f},
      {&unordered, 0, 5}, {&unordered, 1, 10}, {&unordered, 0.5f, 7.5f},
      {&line, 0, 100}, {&line, 1, 100}, {&line, 20, 400}, {&line, 25, 400},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(c.curve->evaluate(c.t), c.expected) << "t=" << c.t;

  // Key times give the key value exactly, which matters for a value rounded up.
  EXPECT_EQ(line.evaluate(20), 400.0f);
  EXPECT_EQ(Curve::linear(1, 12, 20, 48).evaluate(1), 12.0f);
  EXPECT_EQ(flat.evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(Curve, LinearIsStraightBetweenItsKeys) {
  const Curve line = Curve::linear(1, 100, 20, 400);
  for (int level = 1; level <= 20; ++level)
    EXPECT_NEAR(line.evaluate(static_cast<float>(level)), 100 + (level - 1) * 300.0f / 19.0f, 1e-3f) << level;
  EXPECT_EQ(Curve::linear(3, 5, 3, 9).evaluate(3), 5.0f);  // degenerate span: no division by zero
}

TEST(Curve, AddKeyKeepsTimeOrderAndRefusesDuplicates) {
  Curve c;
  EXPECT_EQ(c.addKey({1, 10, 0, 0}), 0);
  EXPECT_EQ(c.addKey({3, 30, 0, 0}), 1);
  // The result is the index after sorting: time 2 goes between 1 and 3. The second key at time 2
  // gets -1 and leaves the stored value 20 alone.
  EXPECT_EQ(c.addKey({2, 20, 0, 0}), 1);
  EXPECT_EQ(c.addKey({2, 99, 0, 0}), -1);
  ASSERT_EQ(c.keys().size(), 3u);
  EXPECT_EQ(c.keys()[1].value, 20);
  EXPECT_EQ(c.evaluate(2), 20);
  c.clear();
  EXPECT_TRUE(c.keys().empty());
  EXPECT_EQ(c.evaluate(2), 0);
}

}  // namespace
