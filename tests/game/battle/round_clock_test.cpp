/*
 * Checks three pure rules of the round clock with plain numbers: the timer's text, its tint and
 * the overtime sentence, with no battle scene started.
 */
#include "game/battle/round_clock_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace game {
namespace {

TEST(RoundClock, Format) {
  struct Case { float seconds; const char* text; };
  // From 60 s up the text is minutes and seconds, below it seconds and hundredths: 125.4 gives
  // 02:05, 29.87 gives 29:87.
  const Case cases[] = {
      {180, "03:00"}, {179.99f, "02:59"}, {125.4f, "02:05"}, {60, "01:00"},
      {60 - 1.0f / 60, "59:98"}, {29.87f, "29:87"}, {9.05f, "09:05"}, {0.004f, "00:00"},
      {59.9996f, "59:99"},  // never "00:00" just under a minute
      {3661, "01:01"},      // hours are not shown
      {0, "00:00"}, {-3, "00:00"}, {std::nanf(""), "00:00"}, {-INFINITY, "00:00"}, {INFINITY, "00:00"},
      {1e9f, "46:40"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRoundTimer(c.seconds), c.text) << c.seconds;
}

// Written by hand, the text is the one printf gives, frame by frame over a long round.
TEST(RoundClock, FormatMatchesPrintfEveryFrame) {
  const auto printed = [](float seconds) {
    const double clamped = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) : 0.0;
    long long millis = static_cast<long long>(std::floor(clamped * 1000.0 + 0.5));
    char text[48];
    if (seconds >= 60)
      std::snprintf(text, sizeof text, "%02lld:%02lld", (millis / 60000) % 60, (millis / 1000) % 60);
    else {
      // Rounding to the millisecond can reach a full minute: 59.9996 s becomes 60000.1, floored to
      // 60000, whose seconds would wrap to 00. The cap keeps 59:99.
      millis = std::min(millis, 59999LL);
      std::snprintf(text, sizeof text, "%02lld:%02lld", (millis / 1000) % 60, (millis % 1000) / 10);
    }
    return std::string(text);
  };
  for (float t = 200; t > -1; t -= 1.0f / 60) ASSERT_EQ(FormatRoundTimer(t), printed(t)) << t;
}

TEST(RoundClock, ReddensInTheLastThirtySeconds) {
  const glm::vec4 white(1), red(1, 0, 0, 1);
  EXPECT_EQ(RoundTimerColor(white, 45), white);
  EXPECT_EQ(RoundTimerColor(white, 30), white);
  // Green and blue follow the share of the last 30 seconds still left, here 15 / 30 = 0.5.
  EXPECT_EQ(RoundTimerColor(white, 15), glm::vec4(1, 0.5f, 0.5f, 1));
  EXPECT_EQ(RoundTimerColor(white, 0), red);
  EXPECT_EQ(RoundTimerColor(white, -4), red);
}

TEST(RoundClock, OvertimeDescription) {
  EXPECT_EQ(OvertimeDescription(5), "Tower get 5 damage per second");
}

}  // namespace
}  // namespace game
