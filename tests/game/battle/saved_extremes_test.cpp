// Saved counts at the top of their range: a won match adds to them without
// wrapping.

#include <limits>

#include "battle_fixture.h"

namespace game::test {
namespace {

class SavedExtremes : public BattleFixture {};

TEST_F(SavedExtremes, AWinAtTheTopOfEveryCountStaysThere) {
  constexpr int kTop = std::numeric_limits<int>::max();
  StartBattle(true);
  SaveManager& save = *SaveManager::get;
  // Signed overflow is undefined in C++, so adding a win to any of these counts has to be
  // prevented before the sum, not repaired after it.
  save.SetWinsInARow(kTop);
  save.SetTrophiesCount(kTop);
  save.SetLevelValues(0, kTop, kTop, kTop);
  // The counters in the registry start at the top like the saved ones.
  R::get->currentLevelGlobal = R::get->maxLevelGlobal = R::get->gameLoop = kTop;
  RunToMatchStart();
  tower(Faction::Enemy).Die();
  engine_->tickUntil([] { return ui().lootScreen->object().activeSelf(); }, 600);
  ASSERT_TRUE(ui().lootScreen->object().activeSelf());
  EXPECT_EQ(save.GetWinsInARow(), kTop);
  int current = 0, global = 0, loop = 0, max = 0;
  save.LoadLevelInfoSafely(current, global, loop, max);
  EXPECT_EQ(global, kTop);
  EXPECT_EQ(max, kTop);
  EXPECT_EQ(loop, kTop);
  ui().lootScreen->ClickButtonContinue();
  engine_->tickUntil([] { return ui().menuWinLoose->object().activeSelf(); }, 600);
  // Trophies are read last, once Continue has led to the result popup; the streak and levels are
  // already settled at the loot screen.
  EXPECT_EQ(save.GetTrophiesCount(), kTop);
}

}  // namespace
}  // namespace game::test
