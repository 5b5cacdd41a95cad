// The game's analytics events: names and fields, in order.

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/storage.h"
#include "game/foundation/game_analytics.h"

namespace game {
namespace {

// Comparing the dumped text rather than single values also pins the order of the fields and the
// escaping of quotes inside a league name.
TEST(GameAnalytics, EventsCarryTheirFieldsInOrder) {
  eng::files::TemporaryFolder dir;
  // The data path is shared by the whole process, so it is kept here and put back at the end for
  // the tests that follow.
  const std::string before = eng::files::persistentDataPath();
  eng::files::setPersistentDataPath(dir.path());
  eng::Analytics sdk;
  analytics::GameStarted(sdk, "Bronze League");
  analytics::GameFinished(sdk, true, 34, "Silver \"II\"");
  analytics::Upgrade(sdk, "Minion", "Archer", 3);
  // Fatal, since the lines below index the first three records.
  ASSERT_EQ(sdk.records().size(), 3u);
  EXPECT_EQ(sdk.records()[0].event, "gameStarted");
  EXPECT_EQ(sdk.records()[0].properties.dump(), R"({"leagueName":"Bronze League"})");
  EXPECT_EQ(sdk.records()[1].event, "gameFinished");
  EXPECT_EQ(sdk.records()[1].properties.dump(), R"({"won":true,"trophyCount":34,"leagueName":"Silver \"II\""})");
  EXPECT_EQ(sdk.records()[2].event, "upgrade");
  EXPECT_EQ(sdk.records()[2].properties.dump(), R"({"category":"Minion","className":"Archer","newLevel":3})");
  eng::files::setPersistentDataPath(before);
}

}  // namespace
}  // namespace game
