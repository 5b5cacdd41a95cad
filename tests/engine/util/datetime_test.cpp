/*
 * Checks time spans, calendar dates and the replaceable clock. Spans and dates both rest on a
 * signed 64-bit count of ticks, ten million to the second, so the tables concentrate on the ends
 * of that range and on the exact text forms. Parsing returns an empty optional for bad text, and
 * tryAdd does the same for a sum out of range.
 */
#include <gtest/gtest.h>

#include "engine/util/util.h"

namespace {

using eng::DateTime;
using eng::TimeSpan;

TEST(TimeSpan, FormatAndParseRoundTrip) {
  // Each row is checked in both directions. The day part appears only when it is not zero, and a
  // fraction is written with all seven digits: 15,000,000 ticks are 1.5 s, hence ".5000000".
  struct Case {
    TimeSpan span;
    const char* text;
  } cases[] = {
      {TimeSpan{}, "00:00:00"},
      {TimeSpan::fromHours(2), "02:00:00"},
      {TimeSpan::fromDays(1).tryAdd(TimeSpan::fromMinutes(150)).value(), "1.02:30:00"},
      {TimeSpan::fromMinutes(-30), "-00:30:00"},
      {TimeSpan::fromTicks(15'000'000), "00:00:01.5000000"},
      {TimeSpan::fromTicks(1), "00:00:00.0000001"},
      {-TimeSpan::fromTicks(eng::kTicksPerDay * 3 + 1), "-3.00:00:00.0000001"},
      {TimeSpan::fromTicks(INT64_MAX), "10675199.02:48:05.4775807"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.span.format(), c.text);
    EXPECT_EQ(TimeSpan::parse(c.text), c.span) << c.text;
  }
  // The lowest value has a magnitude one tick larger than INT64_MAX, so it cannot simply be
  // negated before formatting.
  EXPECT_EQ(TimeSpan{INT64_MIN}.format(), "-10675199.02:48:05.4775808");
}

TEST(TimeSpan, ParseAcceptsShortFormsAndRejectsTheRest) {
  // A bare number means days and two parts mean hours and minutes. Minutes need two digits, so
  // "2:00" passes and "1:2" does not, and a fraction may have at most seven digits.
  struct Case {
    const char* text;
    std::optional<TimeSpan> expected;
  } cases[] = {
      {"2:00", TimeSpan::fromHours(2)},
      {" 01:30:00 ", TimeSpan::fromMinutes(90)},
      {"3", TimeSpan::fromDays(3)},
      {"-1.00:00:00", TimeSpan::fromDays(-1)},
      {"00:00:00.5", TimeSpan::fromTicks(5'000'000)},
      {"", std::nullopt},
      {"garbage", std::nullopt},
      {"24:00:00", std::nullopt},
      {"00:60:00", std::nullopt},
      {"00:00:60", std::nullopt},
      {"00:00:00.12345678", std::nullopt},
      {"1:2", std::nullopt},
      {"00:00:00x", std::nullopt},
      {"10675199.02:48:05.4775808", std::nullopt},  // one tick beyond the range
      {"99999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeSpan::parse(c.text), c.expected) << '"' << c.text << '"';
}

TEST(DateTime, PartsFormatAndParse) {
  const auto leap = DateTime::fromParts(2024, 2, 29, 13, 5, 9);
  ASSERT_TRUE(leap);
  EXPECT_EQ(leap->format(), "2024-02-29 13:05:09");
  EXPECT_EQ(leap->year(), 2024);
  EXPECT_EQ(leap->month(), 2);
  EXPECT_EQ(leap->day(), 29);
  EXPECT_EQ(leap->hour(), 13);
  EXPECT_EQ(leap->minute(), 5);
  EXPECT_EQ(leap->second(), 9);
  EXPECT_EQ(leap->date().format(), "2024-02-29 00:00:00");
  EXPECT_EQ(DateTime{}.format(), "0001-01-01 00:00:00");
  EXPECT_EQ(DateTime{DateTime::kMaxTicks}.format(), "9999-12-31 23:59:59");
  EXPECT_EQ(DateTime::fromParts(1970, 1, 1)->ticks, 621'355'968'000'000'000);

  // Seconds may be left out, but the time of day may not. Month and day are checked against the
  // calendar, so 29 February passes in 2024 and fails in 2023.
  struct Case {
    const char* text;
    std::optional<DateTime> expected;
  } cases[] = {
      {"2024-02-29 13:05:09", leap},
      {"2024-02-29 13:05", DateTime::fromParts(2024, 2, 29, 13, 5)},
      {"2023-02-29 10:00", std::nullopt},
      {"2024-13-01 10:00", std::nullopt},
      {"2024-01-01 24:00", std::nullopt},
      {"2024-1-01 10:00", std::nullopt},
      {"2024-01-01", std::nullopt},
      {"0000-01-01 00:00", std::nullopt},
      {"01/02/2024 10:00", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DateTime::parse(c.text), c.expected) << c.text;
}

TEST(DateTime, AddingReportsOverflow) {
  const DateTime d = *DateTime::fromParts(2024, 12, 31, 23, 0);
  EXPECT_EQ(d.tryAdd(TimeSpan::fromHours(1))->format(), "2025-01-01 00:00:00");
  // 2024 is a leap year, so 366 days back from its last day is the last day of 2023.
  EXPECT_EQ(d.tryAdd(TimeSpan::fromDays(-366))->format(), "2023-12-31 23:00:00");
  EXPECT_FALSE(DateTime{DateTime::kMaxTicks}.tryAdd(TimeSpan::fromTicks(1)));
  EXPECT_FALSE(DateTime{}.tryAdd(TimeSpan::fromTicks(-1)));
  // This sum would overflow 64 bits itself, so the check cannot wait until after a plain addition.
  EXPECT_FALSE(d.tryAdd(TimeSpan{INT64_MAX}));
  EXPECT_FALSE(TimeSpan{INT64_MAX}.tryAdd(TimeSpan::fromTicks(1)));
  EXPECT_EQ(*DateTime::fromParts(2024, 3, 1) - *DateTime::fromParts(2024, 2, 28), TimeSpan::fromDays(2));
}

TEST(Clock, SourceCanBeInjected) {
  const DateTime fixed = *DateTime::fromParts(2030, 6, 1, 12, 0);
  eng::Clock::setSource([fixed] { return fixed; });
  EXPECT_EQ(eng::Clock::nowLocal(), fixed);
  // An empty function brings back the real clock. The source is shared by the whole process, so a
  // fixed time left here would reach later tests.
  eng::Clock::setSource({});
  const DateTime now = eng::Clock::nowLocal();
  EXPECT_GE(now.year(), 2024);
  EXPECT_LE(now.year(), 9999);
}

}  // namespace
