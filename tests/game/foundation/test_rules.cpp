// Class, dice, league and settings rules.

#include <gtest/gtest.h>

#include "fixture.h"

namespace game::test {
namespace {

// Checks the formulas for shards, stats, prices, die power, leagues and unlocks against small
// tables of inputs and expected values. Class stats and prices are worked out from fields or
// curves set by hand, without a save. Die power, leagues and unlocks also depend on the saved
// levels and trophies, so those tests start a SaveWorld first and change its counters between
// checks. Several tests alter the loaded league data in place and ask again, so the order of their
// steps matters.
TEST(MinionRules, ShardsForTheNextLevel) {
  const std::vector<std::pair<int, int>> table = {{0, 2}, {1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 32}, {6, 52},
                                                  {7, 72}, {8, 92}, {19, 312}, {20, 332}};
  for (auto [level, shards] : table) EXPECT_EQ(MinionClassData::GetXPNeededForLevelUP(level), shards) << level;
  EXPECT_EQ(MinionClassData::GetAllXPNeededForLevelUP(19), 2610);
}

TEST(MinionRules, StatsAtLevel) {
  MinionClassData c;
  c.hpCurve = eng::Curve::linear(1, 10.2f, 20, 40);
  c.primaryAttackData.attackCurve = eng::Curve::linear(1, 5, 20, 24);
  c.secondaryAttackData.attackCurve = eng::Curve::linear(1, 100, 20, 100);
  c.primaryAttackData.firerateCurve = eng::Curve::linear(1, 2, 20, 1);
  c.secondaryAttackData.aoeRangeCurve = eng::Curve::linear(1, 3, 20, 4.5f);
  LogCapture log;
  // The curve runs from level 1 to level 20, with 10.2 as the value at level 1.
  EXPECT_EQ(c.GetIntStatAtLevel(Stat::HP, 1, false), 11);  // 10.2 rounds up
  // Levels past the last key get the value at level 20.
  EXPECT_EQ(c.GetIntStatAtLevel(Stat::HP, 25, false), c.GetIntStatAtLevel(Stat::HP, 20, false));
  EXPECT_EQ(c.GetIntStatAtLevel(Stat::Attack, 20, false), 24);
  EXPECT_EQ(c.GetIntStatAtLevel(Stat::Attack, 3, true), 100);  // secondary even without hasSecondaryAttack
  // The primary attack has no range curve here, which gives 0 without a log line.
  EXPECT_EQ(c.GetIntStatAtLevel(Stat::AOERange, 3, false), 0);
  EXPECT_TRUE(log.lines().empty());
  // Asking for the fire rate as an integer gives 0 and logs an error, so a caller cannot lose its
  // fraction unnoticed.
  EXPECT_EQ(c.GetIntStatAtLevel(Stat::Firerate, 3, false), 0);
  EXPECT_EQ(log.count(LogLevel::Error, "Should not be used to get firerate, use GetFloatStatAtLevel instead!"), 1);
  EXPECT_FLOAT_EQ(c.GetFloatStatAtLevel(Stat::Firerate, 20, false), 1.0f);
  EXPECT_FLOAT_EQ(c.GetFloatStatAtLevel(Stat::AOERange, 30, true), 4.5f);
  // The float getter does not serve HP: it returns 0 and, unlike the case above, logs nothing, so
  // the count of lines stays at 1.
  EXPECT_EQ(c.GetFloatStatAtLevel(Stat::HP, 3, false), 0.0f);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(MinionRules, CurvesFromBaselines) {
  MinionClassData c;
  c.BaselineBaseHP = 100;
  c.primaryAttackData.BaselineAttackStat = 10;
  c.primaryAttackData.BaselineFirerateStat = 2;
  c.primaryAttackData.HasAoE = true;
  c.primaryAttackData.BaseAoERange = 2;
  c.secondaryAttackData.BaselineAttackStat = 4;
  c.secondaryAttackData.HasAoE = true;
  c.secondaryAttackData.BaseAoERange = 2;
  // Between level 1 and 20 HP grows to four times its baseline (100 to 400), attack to three times
  // (10 to 30), the fire rate value halves and the primary range grows by half (2 to 3).
  c.InitCurvesUpToLvl20();
  EXPECT_EQ(c.GetIntStatAtLevel(Stat::HP, 20, false), 400);
  EXPECT_EQ(c.GetIntStatAtLevel(Stat::Attack, 20, false), 30);
  EXPECT_EQ(c.GetIntStatAtLevel(Stat::Attack, 20, true), 12);
  EXPECT_FLOAT_EQ(c.GetFloatStatAtLevel(Stat::Firerate, 20, false), 1.0f);
  EXPECT_FLOAT_EQ(c.GetFloatStatAtLevel(Stat::AOERange, 20, false), 3.0f);
  // The secondary attack gets an attack curve but no range curve here, even though HasAoE and a
  // base range are set.
  EXPECT_TRUE(c.secondaryAttackData.aoeRangeCurve.keys().empty());
}

TEST(MinionRules, MoveThresholdAndStartOrder) {
  MinionClassData c;
  c.primaryAttackData.Range = 3;
  c.secondaryAttackData.Range = 5;
  // The threshold is half the range: 3 / 2 = 1.5. The secondary range of 5 has no effect until
  // hasSecondaryAttack is set, then it gives 2.5.
  EXPECT_FLOAT_EQ(c.GetMovetresholdRange(), 1.5f);
  c.hasSecondaryAttack = true;
  EXPECT_FLOAT_EQ(c.GetMovetresholdRange(), 2.5f);

  MinionSettings s;
  s.startDiceOrder = {MinionClass::Tank, MinionClass::Soldier};
  EXPECT_EQ(s.GetStartDiceOrderIndex(MinionClass::Soldier), 1);
  // A class missing from the order yields 0, the same index as the first entry.
  EXPECT_EQ(s.GetStartDiceOrderIndex(MinionClass::Healer), 0);
}

TEST(SettingsRules, PricesIconsAndClassLookup) {
  EXPECT_EQ(GameSettings::GetSoftUpgradePrice(1), 50);
  EXPECT_EQ(GameSettings::GetSoftUpgradePrice(19), 320);
  GameData data;
  GameSettings& gs = data.settings;
  // There are fewer icons than rarities, so rarities beyond the end of the list share the last
  // icon.
  gs.diceStyleSprites = {"a", "b", "c"};
  EXPECT_EQ(gs.GetDiceIconForRarity(DiceRarity::Uncommon), "b");
  EXPECT_EQ(gs.GetDiceIconForRarity(DiceRarity::Epic), "c");
  EXPECT_EQ(gs.GetDiceIconForRarity(DiceRarity::Legendary), "c");
  LogCapture log;
  EXPECT_EQ(gs.GetDiceMeshrendererTemplate(DiceRarity::Rare), "");
  EXPECT_EQ(gs.GetMinionClass(MinionClass::Tank)->Class, MinionClass::Tank);
  // An unknown class gives the first available one and logs an error, so callers still get a
  // usable pointer.
  EXPECT_EQ(gs.GetMinionClass(MinionClass::Healer), gs.AvailableMinions.front());
  EXPECT_EQ(log.count(LogLevel::Error, "Minion class not found Healer"), 1);
}

TEST(DiceRules, PowerLevel) {
  SaveWorld w;
  w.start();
  GameData& g = w.data;
  const auto* def = g.die("SoldierDefault");           // 12 pips
  const auto* veteran = g.die("SoldierVeteran");       // 18 pips
  const auto* low = g.addDice("SoldierLow", 90, MinionClass::Soldier, {1, 1, 1, 2, 2, 3});  // 10 pips
  // The values here follow the level plus the pips above or below 12, and never less than 1. The
  // veteran at level 4 gives 4 + 18 - 12 = 10. The low die at level 5 gives 5 + 10 - 12 = 3, and
  // at level 1 the result of -1 is raised to 1.
  EXPECT_EQ(def->GetPowerLevel(0), 1);
  EXPECT_EQ(def->GetPowerLevel(7), 7);
  EXPECT_EQ(veteran->GetPowerLevel(4), 10);
  EXPECT_EQ(low->GetPowerLevel(1), 1);
  EXPECT_EQ(low->GetPowerLevel(5), 3);
  // -1: the saved level (Soldier is owned at 1, Gobelin not at all).
  EXPECT_EQ(veteran->GetPowerLevel(-1), 7);
  EXPECT_EQ(g.classOf(MinionClass::Gobelin)->defaultDice->GetPowerLevel(-1), 1);
  // The text uses the saved level too: Soldier at 1 with 18 pips makes 7.
  EXPECT_EQ(veteran->ToString(), "Soldier Common Normal for a power level of 7");
}

TEST(LeagueRules, LeagueForTrophies) {
  SaveWorld w;
  w.start();
  LeagueSettings& ls = w.data.leagueSettings;
  // A league starts exactly at its threshold: 99 is still the first, 100 the second. Counts below
  // the lowest threshold also give the first league, so the result is not null.
  const std::vector<std::pair<int, int>> table = {{-1, 0}, {0, 0}, {99, 0}, {100, 1}, {249, 1}, {250, 2}, {1000, 2}};
  for (auto [trophies, index] : table) {
    EXPECT_EQ(ls.GetLeagueForTrophyCount(trophies), ls.leagues[static_cast<size_t>(index)]) << trophies;
    // The same index must come out when the count is read from the save instead of being passed
    // in.
    w.manager().SetTrophiesCount(trophies);
    EXPECT_EQ(ls.GetCurrentLeagueIndex(), index);
    EXPECT_EQ(ls.GetTowerBonusHP(), index * 100);
  }
  // Equal thresholds: the first listed wins.
  w.data.leagues[2]->trophyThreshold = 100;
  EXPECT_EQ(ls.GetLeagueForTrophyCount(150), ls.leagues[1]);
}

TEST(LeagueRules, SubRewardsAndDiceUnlocks) {
  SaveWorld w;
  w.start();
  LeagueSettings& ls = w.data.leagueSettings;  // E = 50, X = 3, dice A (SoldierVeteran) and B (ArcherSniper)
  const auto* a = ls.diceUnlockOrder[0];
  const auto* b = ls.diceUnlockOrder[1];
  const auto rewards = ls.GetAllSubrewards();
  // Two dice with a die at each third step make 2 * 3 = 6 rewards, 50 trophies apart.
  ASSERT_EQ(rewards.size(), 6u);
  const int thresholds[] = {50, 100, 150, 200, 250, 300};
  const int soft[] = {10, 20, 0, 20, 30, 0};  // the league at each threshold: 0, 100, 250
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(rewards[i].threshold, thresholds[i]);
    // Steps 3 and 6 give a die in place of currency, hence their soft amount of 0.
    EXPECT_EQ(rewards[i].isDice, i == 2 || i == 5);
    EXPECT_EQ(rewards[i].softAmount, soft[i]);
  }
  EXPECT_EQ(rewards[2].diceReward, a);
  EXPECT_EQ(rewards[5].diceReward, b);
  EXPECT_EQ(ls.GetDiceUnlockTreshold(a), 150);
  EXPECT_EQ(ls.GetDiceUnlockTreshold(b), 300);
  // A die outside the unlock order has threshold 0, so it counts as unlocked from the start, as
  // SoldierGuard shows below.
  EXPECT_EQ(ls.GetDiceUnlockTreshold(w.data.die("SoldierDefault")), 0);
  // Die A unlocks at 150, which lies between the league thresholds 100 and 250.
  EXPECT_EQ(ls.GetDiceUnlockLeague(a), ls.leagues[1]);
  EXPECT_EQ(ls.GetDiceUnlockLeague(b), ls.leagues[2]);
  w.data.leagues[1]->trophyThreshold = 150;
  EXPECT_EQ(ls.GetDiceUnlockLeague(a), ls.leagues[1]);  // exactly on a threshold
  EXPECT_EQ(ls.GetUnlockableDicesForMinionClass(MinionClass::Archer), std::vector<const DiceCustomizationData*>{b});

  // Unlocked by redeemed trophies, not earned ones.
  w.manager().SetTrophiesCount(300);
  // 300 earned trophies would be enough for both dice, but 140 redeemed ones fall short of the 150
  // for A.
  w.manager().SetRedeemedTrophiesCount(140);
  EXPECT_FALSE(ls.IsDiceUnlocked(a));
  EXPECT_TRUE(ls.IsDiceUnlocked(w.data.die("SoldierGuard")));
  w.manager().SetRedeemedTrophiesCount(150);
  EXPECT_TRUE(ls.IsDiceUnlocked(a));
  EXPECT_FALSE(ls.IsDiceUnlocked(b));

  ls.newDiceEveryXReward = 0;
  // Without a reward interval there are no steps at all. Thresholds then drop to 0, and B, locked
  // a moment ago, counts as unlocked.
  EXPECT_TRUE(ls.GetAllSubrewards().empty());
  EXPECT_EQ(ls.GetDiceUnlockTreshold(b), 0);
  EXPECT_TRUE(ls.IsDiceUnlocked(b));
}

TEST(LeagueRules, ClassUnlocks) {
  SaveWorld w;
  w.start();
  LeagueSettings& ls = w.data.leagueSettings;
  LogCapture log;
  EXPECT_TRUE(ls.IsMinionUnlocked(MinionClass::Archer));
  EXPECT_FALSE(ls.IsMinionUnlocked(MinionClass::Gobelin));
  // Classes unlock by earned trophies, where dice need redeemed ones: 120 reaches the second
  // league, whose threshold is 100.
  w.manager().SetTrophiesCount(120);
  EXPECT_TRUE(ls.IsMinionUnlocked(MinionClass::Gobelin));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(ls.IsMinionUnlocked(MinionClass::Healer));  // listed by no league
  // A class has to be listed by exactly one league. A second listing makes the answer false and
  // logs an error, even though the class was unlocked just before.
  w.data.leagues[2]->minionShardsUnlocked.push_back(MinionClass::Gobelin);
  EXPECT_FALSE(ls.IsMinionUnlocked(MinionClass::Gobelin));  // listed twice
  EXPECT_EQ(log.count(LogLevel::Error, "Error when checking if minion unlocked Healer\n"), 1);
  EXPECT_EQ(log.count(LogLevel::Error, "Error when checking if minion unlocked Gobelin\n"), 1);
}

}  // namespace
}  // namespace game::test
