/*
 * Checks how an opponent's dice are chosen, in two layers. The rules and the search are plain
 * functions, called with literal numbers, a hand-filled Pool and a seeded generator, so a failure
 * points at one rule. The builder tests run the same steps over a started save, where squad levels
 * and league contents decide the range and the pool. Since the search is random, its tests assert
 * what holds for many seeds, or build pools that leave a single possible result.
 */
#include "game/battle/opponent_dice_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/util/random.h"
#include "game/battle/player_info.h"
#include "game/foundation/registry.h"
#include "tests/game/foundation/fixture.h"

namespace game {
namespace {

TEST(OpponentRules, StreakBonusStartsAtThreeWins) {
  // The bonuses fit 0.1 for each win beyond the second: 5 wins give 3 × 0.1 = 0.3. A negative
  // count, here -4, gives 0 and not a penalty.
  const struct {
    int wins;
    float bonus;
  } cases[] = {{0, 0}, {2, 0}, {3, 0.1f}, {5, 0.3f}, {-4, 0}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(StreakBonus(c.wins), c.bonus) << c.wins;
}

TEST(OpponentRules, LevelTotalRangeAroundThePlayer) {
  const struct {
    // With margins 2 and 4 a sum of 10 gives 10 - 2 = 8 to 10 + 4 = 14. The lower end is held at
    // 4: a sum of 3 would give 1, and 0 would give -2.
    int sum, lo, hi;
  } cases[] = {{3, 4, 7}, {10, 8, 14}, {0, 4, 4}};
  for (const auto& c : cases) {
    const LevelTotalRange r = OpponentLevelTotalRange(c.sum, 2, 4);
    EXPECT_EQ(r.lo, c.lo) << c.sum;
    EXPECT_EQ(r.hi, c.hi) << c.sum;
  }
}

TEST(OpponentRules, WantedTotalRoundsHalvesToEven) {
  EXPECT_EQ(WantedDifficultyTotal(0, 0.5f, 0, 5), 2);  // 2.5
  EXPECT_EQ(WantedDifficultyTotal(0, 0.5f, 0, 7), 4);  // 3.5
  // The two small arguments shift the total by a fraction of itself: 20 × 1.15 = 23 here, 20 ×
  // 0.95 = 19 below.
  EXPECT_EQ(WantedDifficultyTotal(0.1f, 1, 0.05f, 20), 23);
  EXPECT_EQ(WantedDifficultyTotal(0, 1, -0.05f, 20), 19);
}

TEST(OpponentRules, CooldownMultiplierIsGotOverWantedAndAlwaysPositive) {
  EXPECT_FLOAT_EQ(OpponentCooldownMultiplier(25, 20), 1.25f);
  EXPECT_FLOAT_EQ(OpponentCooldownMultiplier(15, 20), 0.75f);
  EXPECT_FLOAT_EQ(OpponentCooldownMultiplier(20, 20), 1);
  EXPECT_FLOAT_EQ(OpponentCooldownMultiplier(12, 0), 1);   // no wanted total
  EXPECT_FLOAT_EQ(OpponentCooldownMultiplier(0, 12), 1);   // no dice
  // A negative wanted total counts as none. The plain ratio 5 / -3 would make the multiplier
  // negative.
  EXPECT_FLOAT_EQ(OpponentCooldownMultiplier(5, -3), 1);
}

// Dice of `classes` classes, one per (class, power) pair, filed under their power.
struct Pool {
  // Owns the dice, while `pool` only points at them. Each die has its own allocation, so the
  // pointers stay good when this vector grows.
  std::vector<std::unique_ptr<DiceCustomizationData>> dice;
  DicePowerPool pool;
  void add(MinionClass c, int power) {
    auto d = std::make_unique<DiceCustomizationData>();
    d->minionType = c;
    d->name = enumName(c) + std::to_string(power);
    // The pointer is filed before the move below, which leaves `d` empty.
    pool[power].push_back(d.get());
    dice.push_back(std::move(d));
  }
};

// Two dice of one class collapse into one entry, so a size equal to the set's size proves the
// classes differ.
std::set<MinionClass> classesOf(const DiceList& set) {
  std::set<MinionClass> out;
  for (const auto* d : set) out.insert(d->minionType);
  return out;
}

// Finds the die by address. A die from outside the pool yields -1000, which throws the sum in the
// test below far off the reported total.
int powerOf(const DicePowerPool& pool, const DiceCustomizationData* d) {
  for (const auto& [power, list] : pool)
    if (std::find(list.begin(), list.end(), d) != list.end()) return power;
  return -1000;
}

TEST(OpponentSearch, SetsHoldFourClassesAndOftenHitTheTotal) {
  Pool p;
  // Five classes for four places force a choice of class as well as of power. Sums run from 4 × 1
  // = 4 to 4 × 6 = 24, so the wanted totals are all reachable.
  const MinionClass classes[] = {MinionClass::Soldier, MinionClass::Archer, MinionClass::Tank, MinionClass::Mage,
                                 MinionClass::Gobelin};
  for (MinionClass c : classes)
    for (int power = 1; power <= 6; ++power) p.add(c, power);
  for (int wanted : {6, 9, 14, 20}) {
    int exact = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      eng::Random random(seed);
      const DiceSetSearch s = SearchDiceSetForTotal(p.pool, wanted, random);
      ASSERT_TRUE(s.found) << wanted;
      ASSERT_EQ(s.set.size(), 4u);
      EXPECT_EQ(classesOf(s.set).size(), 4u) << "one die per class";
      int sum = 0;
      for (const auto* d : s.set) sum += powerOf(p.pool, d);
      EXPECT_EQ(sum, s.total);
      if (s.total == wanted) ++exact;
    }
    // The search may miss a reachable total, so the test asks for a share, more than 10 of 40
    // seeds, and not for a hit each time.
    EXPECT_GT(exact, 10) << wanted;
  }
}

TEST(OpponentSearch, LastPickTakesTheSmallerKeyOnATie) {
  // Three classes of power 1 and a fourth of power 5 or 7: with 9 wanted the window of the first
  // three picks never reaches 7, and the last pick ties 5 and 7 (both 1 away): always 8.
  Pool p;
  for (MinionClass c : {MinionClass::Soldier, MinionClass::Archer, MinionClass::Tank}) p.add(c, 1);
  p.add(MinionClass::Mage, 5);
  p.add(MinionClass::Mage, 7);
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    eng::Random random(seed);
    const DiceSetSearch s = SearchDiceSetForTotal(p.pool, 9, random);
    ASSERT_TRUE(s.found);
    // Three dice of power 1 leave 9 - 3 = 6 to fill; 5 and 7 are both 1 away and the smaller wins,
    // 3 + 5 = 8.
    EXPECT_EQ(s.total, 8) << seed;
  }
}

TEST(OpponentSearch, OutOfReachTotalsGiveTheOnlySet) {
  Pool p;
  p.add(MinionClass::Soldier, 2);
  p.add(MinionClass::Archer, 3);
  p.add(MinionClass::Tank, 3);
  p.add(MinionClass::Mage, 2);
  // With one die per class the only set adds up to 2 + 3 + 3 + 2 = 10. It is returned for totals
  // above it, below it and for 0, so an unreachable total is not a failure.
  for (int wanted : {30, 5, 0}) {
    eng::Random random(7);
    const DiceSetSearch s = SearchDiceSetForTotal(p.pool, wanted, random);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.total, 10) << wanted;
  }
}

TEST(OpponentSearch, FewerThanFourClassesFindNothing) {
  Pool p;
  for (MinionClass c : {MinionClass::Soldier, MinionClass::Archer, MinionClass::Tank})
    for (int power = 1; power <= 4; ++power) p.add(c, power);
  eng::Random random(3);
  // Four dice of different classes cannot come from three classes, however many powers each has.
  // An empty pool reports the same and does not crash.
  EXPECT_FALSE(SearchDiceSetForTotal(p.pool, 8, random).found);
  EXPECT_FALSE(SearchDiceSetForTotal({}, 8, random).found);
}

TEST(OpponentSearch, SameSeedSameSet) {
  Pool p;
  for (MinionClass c : {MinionClass::Soldier, MinionClass::Archer, MinionClass::Tank, MinionClass::Mage,
                        MinionClass::Healer})
    for (int power = 1; power <= 5; ++power) p.add(c, power);
  // Two generators, because a shared one would have moved on by the second search. The sets
  // compare die pointers, so both searches use the same pool.
  eng::Random a(99), b(99);
  EXPECT_EQ(SearchDiceSetForTotal(p.pool, 13, a).set, SearchDiceSetForTotal(p.pool, 13, b).set);
}

// The builder over a save: four starting classes in league 0, Gobelin from league 1.
struct BuilderTest : ::testing::Test {
  test::SaveWorld world;
  void SetUp() override {
    eng::log::setEcho(false);
    world.start();
    // The builder calls take no generator, so the global one is seeded. Doing it after the world
    // starts keeps any draws made there from shifting the sequence.
    eng::Random::seedGlobal(5);
  }
  // The opponent record is static and outlives the fixture; without the reset the next test would
  // start with this one's opponent.
  void TearDown() override { ReloadSceneSettings::opponentInfo.reset(); }
  int squadLevelSum() {
    int s = 0;
    for (MinionClass c : world.manager().GetMinionsInUse()) s += world.manager().GetMinionLevel(c);
    return s;
  }
};

TEST_F(BuilderTest, OpponentLevelsAddUpWithinTheMargins) {
  for (int round = 0; round < 3; ++round) {
    // Each round raises the squad's levels, so the range is computed again and the draws are
    // checked against a range that moves.
    for (MinionClass c : world.manager().GetMinionsInUse()) world.manager().LevelUpMinion(c);
    const LevelTotalRange r = OpponentLevelTotalRange(squadLevelSum(), 2, 4);
    for (int i = 0; i < 30; ++i) {
      const std::vector<int> levels = OpponentDiceSetBuilder::GetOpponentMinionsLevels();
      ASSERT_EQ(levels.size(), 4u);
      int total = 0;
      for (int l : levels) total += l;
      EXPECT_GE(total, r.lo);
      EXPECT_LE(total, r.hi);
    }
  }
}

TEST_F(BuilderTest, PoolHoldsOnlyDiceOfTheLeague) {
  const DicePowerPool pool = OpponentDiceSetBuilder::GetDicePool();
  std::set<std::string> names;
  for (const auto& [power, list] : pool)
    for (const auto* d : list) names.insert(d->name);
  EXPECT_TRUE(names.count("SoldierDefault"));
  EXPECT_TRUE(names.count("SoldierGuard"));
  EXPECT_TRUE(names.count("MageDefault"));
  EXPECT_FALSE(names.count("GobelinDefault")) << "class of a later league";
}

TEST_F(BuilderTest, PossibleDiceWriteTheDrawnLevelsIntoTheOpponentRecord) {
  // The record must exist before the call, since the drawn levels are written into it and read
  // back below.
  ReloadSceneSettings::opponentInfo = std::make_shared<PlayerInfo>("Bot");
  eng::log::Capture capture;
  float multiplier = 0;
  const DiceList set = OpponentDiceSetBuilder::GetPossibleDice(multiplier);
  EXPECT_EQ(set.size(), 4u);
  EXPECT_EQ(classesOf(set).size(), 4u);
  EXPECT_GT(multiplier, 0);
  EXPECT_EQ(ReloadSceneSettings::opponentInfo->minionsLevel.size(), 4u);
  EXPECT_EQ(capture.count(eng::log::Level::Info, "Enemy team wanted a total of "), 1u);
  EXPECT_TRUE(capture.contains("and got "));
}

TEST_F(BuilderTest, TooFewClassesFallBackToThePlayersSet) {
  // Mage moves to league 1, which leaves three classes in league 0. Four different classes can
  // then no longer be found, and the player's own set is used.
  world.data.leagues[0]->minionShardsUnlocked = {MinionClass::Soldier, MinionClass::Archer, MinionClass::Tank};
  world.data.leagues[1]->minionShardsUnlocked = {MinionClass::Gobelin, MinionClass::Mage};
  eng::log::Capture capture;
  int got = 0;
  const DiceList set = OpponentDiceSetBuilder::GetRandomDicesForDifficultyTotal(10, got);
  EXPECT_EQ(set, OpponentDiceSetBuilder::GetPlayerDiceSet());
  int own = 0;
  for (const auto* d : set) own += d->GetPowerLevel(-1);
  // The reported total belongs to the set handed back, not to the 10 that was asked for.
  EXPECT_EQ(got, own);
  EXPECT_EQ(capture.count(eng::log::Level::Error, "Cant find a proper dice set for opponent with total difficulty of 10"),
            1u);
}

}  // namespace
}  // namespace game
