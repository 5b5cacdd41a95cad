// What testers type and tap into the cheats: numbers within range or refused, the level loops of
// a jump, the corner sequence, and the date offset's text, kept across a restart.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/storage/prefs.h"
#include "game/cheats/cheats_input.h"
#include "game/cheats/date_time_manager.h"

namespace game {
namespace {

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
    EXPECT_EQ(n.error.empty(), c.value.has_value()) << c.text;
    if (!c.value) {
      EXPECT_EQ(n.error.rfind("Trophies: ", 0), 0u) << n.error;
    }
  }
}

TEST(CheatsInput, AJumpCountsTheLoopsItPassesThrough) {
  EXPECT_EQ(LoopCountForLevel(4, 5), 0);
  EXPECT_EQ(LoopCountForLevel(5, 5), 1);
  EXPECT_EQ(LoopCountForLevel(9, 5), 2);
  EXPECT_EQ(LoopCountForLevel(3, 1), 3) << "one level: every step is a loop";
  EXPECT_EQ(LoopCountForLevel(3, 0), 0) << "no levels: no loops";
  EXPECT_EQ(LoopCountForLevel(-2, 5), 0);
}

TEST(CheatsInput, TheCornerSequenceRevealsOnceAndAnyOtherPressResetsIt) {
  using enum CheatsInputTypes;
  const glm::vec2 screen{1000, 2000};
  const glm::vec2 tl{50, 1950}, tr{950, 1950}, middle{500, 1000};
  CornerSequence seq({TopLeft, TopRight, TopLeft, TopRight, TopLeft});
  EXPECT_FALSE(seq.OnPress(tl, screen));
  EXPECT_FALSE(seq.OnPress(tr, screen));
  EXPECT_FALSE(seq.OnPress(middle, screen));
  EXPECT_EQ(seq.done(), 0) << "a press elsewhere resets";
  EXPECT_FALSE(seq.OnPress(tl, screen));
  EXPECT_FALSE(seq.OnPress(tl, screen));
  EXPECT_EQ(seq.done(), 0) << "the right corner in the wrong order resets";
  for (glm::vec2 p : {tl, tr, tl, tr}) EXPECT_FALSE(seq.OnPress(p, screen));
  EXPECT_TRUE(seq.OnPress(tl, screen));
  eng::log::setEcho(false);
  EXPECT_FALSE(seq.OnPress(tr, screen)) << "complete: a corner press matches nothing";
  EXPECT_EQ(seq.done(), 5);
  EXPECT_FALSE(seq.OnPress(middle, screen));
  EXPECT_EQ(seq.done(), 0);
}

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
  for (const char* bad : {"", "2", "24:00:00", "00:60:00", "1:2", "a.00:00:00", "00:00:00.", "00:00:00.12345678",
                          "--01:00:00", "00:00:00x"})
    EXPECT_FALSE(ParseTimeSpan(bad)) << bad;
}

TEST(DateOffset, TheOffsetIsKeptAcrossARestartAndAnUnreadableOneIsZero) {
  eng::log::setEcho(false);
  const std::string dir = (std::filesystem::temp_directory_path() / ("dice_dategap_" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/prefs.json";
  const TimeSpan day = std::chrono::duration_cast<TimeSpan>(std::chrono::hours(24));
  {
    eng::Preferences prefs(file);
    EXPECT_EQ(DateTimeManager::GetTimeGap(prefs), TimeSpan::zero()) << "missing: no offset";
    DateTimeManager::SetTimeGap(prefs, day);
  }
  {
    eng::Preferences prefs(file);  // the next start
    EXPECT_EQ(prefs.getString("DateGap"), "1.00:00:00");
    EXPECT_EQ(DateTimeManager::GetTimeGap(prefs), day);
    const auto ahead = DateTimeManager::GetNowDateTime(prefs) - std::chrono::system_clock::now();
    EXPECT_NEAR(std::chrono::duration<double>(ahead).count(), 86400, 5);
    prefs.setString("DateGap", "next tuesday");
    EXPECT_EQ(DateTimeManager::GetTimeGap(prefs), TimeSpan::zero());
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game
