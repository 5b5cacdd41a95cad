// What testers type and tap into the cheats: numbers within range or refused, the level loops of
// a jump, the corner sequence, and the date offset's text, kept across a restart.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/storage/prefs.h"
#include "game/cheats/cheats_input.h"
#include "game/cheats/date_time_manager.h"

namespace game {
namespace {

// Walks a table of typed texts against the range 0 to 1000000. The refused ones each fail
// differently: "1000001" is one past the top, the row of nines is too long for an int, and "1.5"
// and "1e3" are numbers but not whole digits. Spaces around the number and a leading plus are
// accepted.
TEST(CheatsInput, TypedNumbersAreReadWithinTheirRangeOrRefused) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  const Case cases[] = {{"120", 120},  {" 7 ", 7},     {"+3", 3},       {"0", 0},          {"", std::nullopt},
                        {"12a", std::nullopt}, {"1.5", std::nullopt}, {"-1", std::nullopt}, {"1000001", std::nullopt},
                        {"99999999999999999999", std::nullopt}, {"1e3", std::nullopt}};
  for (const Case& c : cases) {
    const TypedNumber n = ReadWholeNumber(c.text, 0, 1000000, "Trophies");
    EXPECT_EQ(n.value, c.value) << c.text;
    // A value and an error exclude each other: an accepted number leaves the error empty, a
    // refused one has to fill it.
    EXPECT_EQ(n.error.empty(), c.value.has_value()) << c.text;
    if (!c.value) {
      // rfind with position 0 can match at the very start only, so this checks that the message
      // begins with the label passed as the last argument.
      EXPECT_EQ(n.error.rfind("Trophies: ", 0), 0u) << n.error;
    }
  }
}

// With five levels the first loop is counted at 5 and the second already at 9, four steps later. A
// plain division would give 9 / 5 = 1, so the count can't be replaced by one. Zero levels and a
// negative target both give 0.
TEST(CheatsInput, AJumpCountsTheLoopsItPassesThrough) {
  EXPECT_EQ(LoopCountForLevel(4, 5), 0);
  EXPECT_EQ(LoopCountForLevel(5, 5), 1);
  EXPECT_EQ(LoopCountForLevel(9, 5), 2);
  EXPECT_EQ(LoopCountForLevel(3, 1), 3) << "one level: every step is a loop";
  EXPECT_EQ(LoopCountForLevel(3, 0), 0) << "no levels: no loops";
  EXPECT_EQ(LoopCountForLevel(-2, 5), 0);
}

// Follows one sequence object through two resets, a full run and the presses after it. The order
// of the presses matters, since each expectation depends on the progress left by the one before.
TEST(CheatsInput, TheCornerSequenceRevealsOnceAndAnyOtherPressResetsIt) {
  using enum CheatsInputTypes;
  const glm::vec2 screen{1000, 2000};
  // The y axis grows upward here: the top corners sit at 1950 of 2000.
  const glm::vec2 tl{50, 1950}, tr{950, 1950}, middle{500, 1000};
  CornerSequence seq({TopLeft, TopRight, TopLeft, TopRight, TopLeft});
  EXPECT_FALSE(seq.OnPress(tl, screen));
  EXPECT_FALSE(seq.OnPress(tr, screen));
  EXPECT_FALSE(seq.OnPress(middle, screen));
  EXPECT_EQ(seq.done(), 0) << "a press elsewhere resets";
  EXPECT_FALSE(seq.OnPress(tl, screen));
  // The second top-left press comes where top-right is due. It drops the progress to 0 and isn't
  // itself taken as a new first step, although top-left is what the sequence starts with.
  EXPECT_FALSE(seq.OnPress(tl, screen));
  EXPECT_EQ(seq.done(), 0) << "the right corner in the wrong order resets";
  // Starting from 0, four right presses still report false; the fifth is the one that returns
  // true.
  for (glm::vec2 p : {tl, tr, tl, tr}) EXPECT_FALSE(seq.OnPress(p, screen));
  EXPECT_TRUE(seq.OnPress(tl, screen));
  eng::log::setEcho(false);
  EXPECT_FALSE(seq.OnPress(tr, screen)) << "complete: a corner press matches nothing";
  // Once complete, another corner press leaves the count at 5, while the press in the middle below
  // takes it back to 0.
  EXPECT_EQ(seq.done(), 5);
  EXPECT_FALSE(seq.OnPress(middle, screen));
  EXPECT_EQ(seq.done(), 0);
}

// Checks the text form in both directions, because the stored offset has to read back as exactly
// the span that was written. Days appear before a dot when there are any, so 26 h 30 min becomes
// "1.02:30:00", and a minus sign stands before the whole text. One tick is 100 ns, hence five
// ticks print as ".0000005".
TEST(DateOffset, TheConstantFormReadsBackAndBadTextIsNoOffset) {
  using namespace std::chrono;
  struct Case {
    TimeSpan span;
    const char* text;
  };
  const Case cases[] = {{TimeSpan::zero(), "00:00:00"},
                        {duration_cast<TimeSpan>(hours(2)), "02:00:00"},
                        {duration_cast<TimeSpan>(hours(26) + minutes(30)), "1.02:30:00"},
                        {-duration_cast<TimeSpan>(minutes(90)), "-01:30:00"},
                        {duration_cast<TimeSpan>(seconds(1)) + TimeSpan(5), "00:00:01.0000005"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatTimeSpan(c.span), c.text);
    EXPECT_EQ(ParseTimeSpan(c.text), c.span) << c.text;
  }
  // Hours stop at 23 and minutes at 59, all three time fields are needed, and a fraction has one
  // to seven digits. The last two texts are well formed but hold more days than a span can count.
  for (const char* bad : {"", "2", "24:00:00", "00:60:00", "1:2", "a.00:00:00", "00:00:00.", "00:00:00.12345678",
                          "--01:00:00", "00:00:00x", "10675200.00:00:00", "99999999.23:59:59.9999999"})
    EXPECT_FALSE(ParseTimeSpan(bad)) << bad;
  EXPECT_EQ(ParseTimeSpan("10675199.02:48:05.4775807"), TimeSpan::max()) << "the largest span";
}

// Accepted dates run from 1900 to the end of 2199, with every field padded to its full width and
// the seconds optional, shown as ":00" when left out. 2028 has a 29 February; 2100 has none, as a
// century year not divisible by 400.
TEST(DateOffset, TypedDatesAreReadStrictlyInLocalTime) {
  struct Case {
    const char* text;
    const char* shown;  // nullptr: refused
  };
  const Case cases[] = {{"2027-03-04 05:06", "2027-03-04 05:06:00"},
                        {"2027-03-04 05:06:07", "2027-03-04 05:06:07"},
                        {"2028-02-29 23:59:59", "2028-02-29 23:59:59"},
                        {"1900-01-01 00:00", "1900-01-01 00:00:00"},
                        {"2199-12-31 23:59", "2199-12-31 23:59:00"},
                        {"2027-02-29 10:00", nullptr},
                        {"2100-02-29 10:00", nullptr},
                        {"2027-04-31 10:00", nullptr},
                        {"2027-13-01 10:00", nullptr},
                        {"2027-00-10 10:00", nullptr},
                        {"2027-01-01 24:00", nullptr},
                        {"2027-01-01 10:60", nullptr},
                        {"2027-01-01 10:00:60", nullptr},
                        {"1899-12-31 23:59", nullptr},
                        {"2200-01-01 00:00", nullptr},
                        {"2027-1-01 10:00", nullptr},
                        {"2027/01/01 10:00", nullptr},
                        {"2027-01-01T10:00", nullptr},
                        {" 2027-01-01 10:00", nullptr},
                        {"2027-01-01 10:00 ", nullptr},
                        {"2027-01-01 +1:00", nullptr},
                        {"2027-01-01", nullptr},
                        {"", nullptr}};
  for (const Case& c : cases) {
    const std::optional<DateTime> moment = ParseLocalDateTime(c.text);
    EXPECT_EQ(moment.has_value(), c.shown != nullptr) << c.text;
    // EXPECT_EQ doesn't stop the test, so both sides are checked again before the moment is
    // dereferenced.
    if (moment && c.shown) {
      EXPECT_EQ(FormatLocalDateTime(*moment), c.shown);
    }
  }
}

// Sets the process to a zone whose clock change is known, then puts the old setting back, since TZ
// is shared by the other tests in the process.
TEST(DateOffset, ATimeSkippedByAClockChangeIsRefused) {
  if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Paris")) GTEST_SKIP() << "no zone data";
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("TZ", "Europe/Paris", 1);
  ::tzset();
  EXPECT_FALSE(ParseLocalDateTime("2027-03-28 02:30")) << "the clocks jump from 02:00 to 03:00";
  ASSERT_TRUE(ParseLocalDateTime("2027-03-28 03:30"));
  EXPECT_EQ(FormatLocalDateTime(*ParseLocalDateTime("2027-03-28 03:30")), "2027-03-28 03:30:00");
  // 01:00 to 03:00 is two hours on the clock but one hour of elapsed time, as the hour between was
  // skipped.
  EXPECT_EQ(*ParseLocalDateTime("2027-03-28 03:00") - *ParseLocalDateTime("2027-03-28 01:00"), std::chrono::hours(1));
  // Tests the pointer, not the copy: a TZ set to empty and an unset TZ both leave an empty copy.
  if (old)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST(DateOffset, TodayIsTheOffsetDateAtMidnight) {
  eng::log::setEcho(false);
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::string dir = (std::filesystem::temp_directory_path() / ("dice_today_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  {
    eng::Preferences prefs(dir + "/prefs.json");
    for (int days : {0, 3, -40}) {
      DateTimeManager::SetTimeGap(prefs, std::chrono::duration_cast<TimeSpan>(std::chrono::days(days)));
      const std::string now = FormatLocalDateTime(DateTimeManager::GetNowDateTime(prefs));
      const std::string today = FormatLocalDateTime(DateTimeManager::GetTodayDateTime(prefs));
      // The first ten characters are the date: "2027-03-04 05:06:07" gives "2027-03-04 00:00:00".
      // Both come from the shifted clock, so -40 days also moves today.
      EXPECT_EQ(today, now.substr(0, 10) + " 00:00:00") << days;
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(DateOffset, TheOffsetIsKeptAcrossARestartAndAnUnreadableOneIsZero) {
  eng::log::setEcho(false);
  const std::string dir = (std::filesystem::temp_directory_path() / ("dice_dategap_" + std::to_string(::getpid()))).string();
  // The first check needs a missing key, so anything left in the folder by an earlier run goes
  // first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/prefs.json";
  const TimeSpan day = std::chrono::duration_cast<TimeSpan>(std::chrono::hours(24));
  {
    // The block ends this store's life before the next one opens the same file, which stands in
    // for a restart.
    eng::Preferences prefs(file);
    EXPECT_EQ(DateTimeManager::GetTimeGap(prefs), TimeSpan::zero()) << "missing: no offset";
    DateTimeManager::SetTimeGap(prefs, day);
  }
  {
    eng::Preferences prefs(file);  // the next start
    EXPECT_EQ(prefs.getString("DateGap"), "1.00:00:00");
    EXPECT_EQ(DateTimeManager::GetTimeGap(prefs), day);
    const auto ahead = DateTimeManager::GetNowDateTime(prefs) - std::chrono::system_clock::now();
    // The clock moves on between the two readings, so the day's 86400 seconds are compared with
    // some slack.
    EXPECT_NEAR(std::chrono::duration<double>(ahead).count(), 86400, 5);
    prefs.setString("DateGap", "next tuesday");
    EXPECT_EQ(DateTimeManager::GetTimeGap(prefs), TimeSpan::zero());
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game
