/*
 * Checks the two halves of the analytics object: the initialised event, which is held back until a
 * pump, and reports, which go to memory, to the log and to a file in the persistent data folder.
 * The fixture points that folder at a temporary one and freezes the clock, so the file can be
 * compared byte for byte. Most tests build their own instance and pump it by hand if needed; the
 * last uses the shared instance and lets the engine's frame do it.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "engine/analytics/analytics.h"
#include "engine/core/core.h"
#include "engine/storage/storage.h"
#include "engine/util/datetime.h"

namespace {

using eng::log::Level;

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::files::setPersistentDataPath(dir.path());
    eng::Clock::setSource([] { return *eng::DateTime::fromParts(2030, 1, 2, 3, 4, 5); });
  }
  // The clock source is static and outlives the test, so it is cleared here or the frozen time
  // would leak into later tests.
  void TearDown() override { eng::Clock::setSource({}); }
  eng::files::TemporaryFolder dir;
};

TEST_F(AnalyticsTest, EndEventWaitsForThePumpThenComesAtOnce) {
  eng::Analytics sdk;
  std::vector<std::string> calls;
  sdk.onInitialised([&](bool ad, bool analytics) {
    calls.push_back(std::string("early ") + (ad ? "1" : "0") + (analytics ? "1" : "0"));
    // Subscribing from inside the event: called at once, not lost.
    sdk.onInitialised([&](bool, bool) { calls.push_back("nested"); });
  });
  sdk.onInitialised([&](bool, bool) { throw std::runtime_error("boom"); });
  sdk.onInitialised([&](bool, bool) { calls.push_back("after a throw"); });
  EXPECT_FALSE(sdk.initialised());
  EXPECT_TRUE(calls.empty());

  eng::log::Capture capture;
  sdk.pump();
  EXPECT_TRUE(sdk.initialised());
  // "nested" comes before "after a throw" because subscribing inside a running handler calls the
  // new one on the spot, ahead of those still waiting. The handler that throws is logged and does
  // not stop the next.
  EXPECT_EQ(calls, (std::vector<std::string>{"early 00", "nested", "after a throw"}));
  EXPECT_EQ(capture.count(Level::Error, "boom"), 1u);

  sdk.pump();  // once only
  EXPECT_EQ(calls.size(), 3u);
  // Once initialised, a new subscriber is called inside onInitialised itself, with no further
  // pump.
  sdk.onInitialised([&](bool ad, bool analytics) { calls.push_back(ad || analytics ? "late 1" : "late 0"); });
  EXPECT_EQ(calls.back(), "late 0");
}

TEST_F(AnalyticsTest, ReportsAreRecordedAppendedAndLogged) {
  eng::Analytics sdk;
  eng::log::Capture capture;
  sdk.report("gameStarted", {{"leagueName", "Bronze League"}});
  sdk.report("gameFinished", {{"won", true}, {"trophyCount", 34}, {"leagueName", "Silver \"II\""}});
  sdk.report("upgrade", {{"category", "Minion"}, {"className", "Archer"}, {"newLevel", 3}});

  ASSERT_EQ(sdk.records().size(), 3u);
  EXPECT_EQ(sdk.records()[0].event, "gameStarted");
  EXPECT_EQ(sdk.records()[0].properties, (nlohmann::ordered_json{{"leagueName", "Bronze League"}}));
  // The properties keep the order they were given in, so comparing the dumped text is exact. The
  // quotes in the league name must come out escaped.
  EXPECT_EQ(sdk.records()[1].properties.dump(), R"({"won":true,"trophyCount":34,"leagueName":"Silver \"II\""})");
  EXPECT_EQ(sdk.records()[2].properties.dump(), R"({"category":"Minion","className":"Archer","newLevel":3})");
  EXPECT_EQ(capture.count(Level::Info, "Analytics upgrade {\"category\":\"Minion\""), 1u);

  const auto log = eng::files::readText(dir.path() + "/analytics.log");
  ASSERT_TRUE(log.ok()) << log.status.error;
  // The event and time go ahead of the properties, and each report takes one line of its own.
  EXPECT_EQ(log.text,
            "{\"event\":\"gameStarted\",\"time\":\"2030-01-02 03:04:05\",\"leagueName\":\"Bronze League\"}\n"
            "{\"event\":\"gameFinished\",\"time\":\"2030-01-02 03:04:05\",\"won\":true,\"trophyCount\":34,"
            "\"leagueName\":\"Silver \\\"II\\\"\"}\n"
            "{\"event\":\"upgrade\",\"time\":\"2030-01-02 03:04:05\",\"category\":\"Minion\",\"className\":\"Archer\","
            "\"newLevel\":3}\n");

  // A second run appends to the same file.
  eng::Analytics again;
  again.report("gameStarted", {{"leagueName", "Gold"}});
  std::istringstream lines(eng::files::readText(dir.path() + "/analytics.log").text);
  int count = 0;
  for (std::string line; std::getline(lines, line);) ++count;
  // Three lines from the first instance and one from the second; a file opened for overwriting
  // would hold 1.
  EXPECT_EQ(count, 4);
}

TEST_F(AnalyticsTest, UnwritableLogWarnsOnceAndKeepsRecording) {
  // A plain file stands where the data folder should be, so no analytics.log can be created
  // beneath it.
  ASSERT_TRUE(eng::files::writeTextAtomic(dir.path() + "/blocked", "x"));
  eng::files::setPersistentDataPath(dir.path() + "/blocked");
  eng::Analytics sdk;
  eng::log::Capture capture;
  sdk.report("gameStarted", {{"leagueName", "A"}});
  sdk.report("gameStarted", {{"leagueName", "B"}});
  // Both writes fail but only the first warns, and the records in memory do not depend on the
  // file.
  EXPECT_EQ(capture.count(Level::Warning, "Analytics log not written"), 1u);
  EXPECT_EQ(sdk.records().size(), 2u);
}

TEST_F(AnalyticsTest, ServicePumpsTheGameInstanceDuringTheFrame) {
  eng::Engine engine;
  engine.addService<eng::AnalyticsService>();
  bool called = false;
  eng::Analytics::get().onInitialised([&](bool, bool) { called = true; });
  EXPECT_FALSE(called);
  engine.tick();
  EXPECT_TRUE(called);
}

}  // namespace
