// The kept answer follows its arguments: any change of a float, down to its sign bit, works it
// out again; the same floats give the kept answer without asking.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/nav/last_answer.h"

namespace eng::nav {
namespace {

TEST(LastAnswerTest, WorksItOutAgainExactlyWhenAnArgumentChanges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float x, z;
    bool asks;
  } cases[] = {
      {1.f, 0.f, true},   {1.f, 0.f, false},  {1.f, 1e-7f, true}, {0.f, 1.f, true},
      {-0.f, 1.f, true},  {-0.f, -1.f, true}, {0.f, -1.f, true},  {0.f, -1.f, false},
      {nan, 1.f, true},   {nan, 1.f, false},  {1.f, 0.f, true},
  };
  LastAnswer<2> memo;
  int asked = 0;
  for (const Case& c : cases) {
    const int before = asked;
    const float got = memo.of({c.x, c.z}, [&] {
      ++asked;
      return std::atan2(c.x, c.z);
    });
    EXPECT_EQ(asked - before, c.asks ? 1 : 0) << c.x << ", " << c.z;
    const float want = std::atan2(c.x, c.z);
    if (std::isnan(want))
      EXPECT_TRUE(std::isnan(got));
    else
      EXPECT_EQ(got, want) << c.x << ", " << c.z;
  }
}

}  // namespace
}  // namespace eng::nav
