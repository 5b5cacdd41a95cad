/*
 * Checks how dice are drawn from a bag, dealt into a starting hand and cooled down. DrawDice takes
 * one copy out of the caller's bag and refills it when no candidate is left, so the bag carries
 * state from draw to draw; DealHand builds on the same bag and then sorts its result. Randomness
 * comes in as a function, which lets a test fix the pick or replay a seed.
 */
#include "game/battle/hand_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "game/foundation/dice_data.h"

namespace game {
namespace {

// Owns the dice that the tests refer to by pointer. operator[] and all() hand out addresses inside
// the vector, so a set must outlive every list built from it, and the vector must not grow after
// construction.
struct DiceSet {
  std::vector<DiceCustomizationData> dice;
  explicit DiceSet(std::vector<MinionClass> classes) {
    for (size_t i = 0; i < classes.size(); ++i) {
      DiceCustomizationData d;
      d.name = "Dice" + std::to_string(i);
      d.ID = static_cast<int>(i);
      d.minionType = classes[i];
      dice.push_back(d);
    }
  }
  const DiceCustomizationData* operator[](size_t i) const { return &dice[i]; }
  DiceList all() const {
    DiceList list;
    for (const auto& d : dice) list.push_back(&d);
    return list;
  }
};

// Makes a draw take the first candidate in bag order, so expected results can be read straight off
// the table.
RandomInt alwaysFirst() {
  return [](int lo, int) { return lo; };
}

// The upper bound is exclusive, hence hi - 1. The engine sits behind a shared pointer so that
// copies of the function continue one sequence instead of each replaying it. An empty range
// returns lo, because the distribution requires its lower bound not to exceed its upper one.
RandomInt seeded(unsigned seed) {
  auto engine = std::make_shared<std::mt19937>(seed);
  return [engine](int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(*engine);
  };
}

const std::vector<MinionClass> kFive{MinionClass::Soldier, MinionClass::Archer, MinionClass::Tank, MinionClass::Mage,
                                     MinionClass::Healer};

TEST(DrawRule, NewDiceIsNeverOneNamedByTheHand) {
  DiceSet set(kFive);
  const DiceList possible = set.all();
  // The slots name dice 0..3; slot 0 was just thrown and still names die 0.
  const DiceList inHand{set[0], set[1], set[2], set[3]};
  for (unsigned seed = 0; seed < 50; ++seed) {
    // The bag lives through all six draws. It holds two copies of die 4, so later draws run out of
    // candidates and must also get through a refill with the same answer.
    DiceList bag = RefilledBag(possible);
    auto random = seeded(seed);
    for (int draw = 0; draw < 6; ++draw) {
      const auto* dice = DrawDice(possible, bag, inHand, false, nullptr, random);
      EXPECT_EQ(dice, set[4]) << "seed " << seed << " draw " << draw;
    }
  }
}

TEST(DrawRule, Cases) {
  DiceSet set(kFive);
  const DiceList possible = set.all();
  struct Case {
    const char* name;
    DiceList bag;
    DiceList inHand;
    bool ignoreExisting;
    DiceList alreadyIn;
    const DiceCustomizationData* expected;
    size_t bagAfter;
  };
  // A full bag has two copies of each of the five dice, 10 in all. A refill replaces what was
  // left: the bag {0, 1} ends at 10 - 1 = 9, not 11. When even a fresh bag has no candidate, the
  // first die of the set is returned and nothing is removed, so 10 remain.
  const Case cases[] = {
      {"empty bag is refilled first", {}, {}, false, {}, set[0], 9},
      {"first copy in bag order is removed", {set[3], set[1], set[3]}, {}, false, {}, set[3], 2},
      {"hand ignored on a fresh deal", {set[1]}, {set[1]}, true, {}, set[1], 0},
      {"dice already dealt are avoided", {set[1], set[2]}, {}, true, {set[1]}, set[2], 1},
      {"bag without a candidate is refilled", {set[0], set[1]}, {set[0], set[1], set[2], set[3]}, false, {}, set[4], 9},
      {"fresh bag without a candidate gives the first die", {set[1]},
       {set[0], set[1], set[2], set[3], set[4]}, false, {}, set[0], 10},
  };
  for (const auto& c : cases) {
    DiceList bag = c.bag;
    const auto* dice = DrawDice(possible, bag, c.inHand, c.ignoreExisting, &c.alreadyIn, alwaysFirst());
    EXPECT_EQ(dice, c.expected) << c.name;
    EXPECT_EQ(bag.size(), c.bagAfter) << c.name;
  }
}

TEST(DrawRule, CopiesCountTwiceInThePick) {
  DiceSet set(kFive);
  const DiceList possible = set.all();
  // Candidates in bag order: d1, d1, d2; index 1 picks the second copy of d1.
  DiceList bag{set[1], set[1], set[2]};
  // Records the upper bound passed in: 3 shows that both copies of d1 were offered as separate
  // picks, and that the bound is exclusive.
  int seenHi = -1;
  RandomInt second = [&](int, int hi) { seenHi = hi; return 1; };
  EXPECT_EQ(DrawDice(possible, bag, {}, false, nullptr, second), set[1]);
  EXPECT_EQ(seenHi, 3);
  EXPECT_EQ(bag, (DiceList{set[1], set[2]}));
}

// With no possible dice a refill cannot help, so the draw gives null and the deal gives an empty
// hand rather than four null entries.
TEST(DrawRule, EmptySetDrawsNothing) {
  DiceList bag;
  EXPECT_EQ(DrawDice({}, bag, {}, false, nullptr, alwaysFirst()), nullptr);
  EXPECT_TRUE(bag.empty());
  EXPECT_TRUE(DealHand(4, {}, bag, nullptr, alwaysFirst()).empty());
}

TEST(DealHand, DistinctDiceInStartOrder) {
  // Start order: Mage, Tank, Archer, Soldier; Healer is not listed (index 0).
  const std::vector<MinionClass> order{MinionClass::Mage, MinionClass::Tank, MinionClass::Archer,
                                       MinionClass::Soldier};
  StartOrderIndex index = [&](const DiceCustomizationData* d) {
    auto it = std::find(order.begin(), order.end(), d->minionType);
    return it == order.end() ? 0 : static_cast<int>(it - order.begin());
  };
  DiceSet four({MinionClass::Soldier, MinionClass::Archer, MinionClass::Tank, MinionClass::Mage});
  for (unsigned seed = 0; seed < 30; ++seed) {
    DiceList bag;
    const auto hand = DealHand(4, four.all(), bag, index, seeded(seed));
    EXPECT_EQ(hand, (DiceList{four[3], four[2], four[1], four[0]})) << "seed " << seed;
    // Two copies of four dice make 8, and dealing one of each leaves 4.
    EXPECT_EQ(bag.size(), 4u);
  }
  // Three distinct dice for four slots: the fourth slot takes the set's first
  // die; the unlisted class sorts with index 0 and keeps its draw order.
  DiceSet three({MinionClass::Healer, MinionClass::Tank, MinionClass::Soldier});
  DiceList bag;
  const auto hand = DealHand(4, three.all(), bag, index, alwaysFirst());
  // The draws come as dice 0, 1, 2 and then 0 again, with start indices 0, 1, 3 and 0; sorting
  // puts both copies of die 0 in front.
  EXPECT_EQ(hand, (DiceList{three[0], three[0], three[1], three[2]}));
}

TEST(HandCooldowns, StartOfRoundStagger) {
  struct Case { int n; std::vector<float> factors; };
  // The factor is 0.1 + i / n, so for three slots the second waits 0.1 + 1/3 of its full cooldown.
  const Case cases[] = {
      {4, {0.1f, 0.35f, 0.6f, 0.85f}},
      {3, {0.1f, 0.4333333f, 0.7666667f}},
      {1, {0.1f}},
  };
  for (const auto& c : cases)
    for (int i = 0; i < c.n; ++i) EXPECT_NEAR(StartCooldownFactor(i, c.n), c.factors[static_cast<size_t>(i)], 1e-5) << c.n;
}

TEST(HandCooldowns, BarFill) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case { float cooldown, max, fill; };
  // The fill is 1 - cooldown / max held within 0..1: an overshoot to -0.3 would give 1.03 and is
  // cut to 1. Infinity and NaN must come out as 0, so that no NaN reaches the bar.
  const Case cases[] = {
      {10, 10, 0}, {5, 10, 0.5f}, {0, 10, 1}, {-0.3f, 10, 1},
      {inf, 10, 0},  // an empty slot
      {3, 0, 1},     // a zero full cooldown reads as full
      {nan, 10, 0},
  };
  for (const auto& c : cases) {
    const float fill = CooldownFill(c.cooldown, c.max);
    EXPECT_FALSE(std::isnan(fill));
    EXPECT_FLOAT_EQ(fill, c.fill) << c.cooldown << " / " << c.max;
  }
  // The three factors are simply multiplied: 16 x 1.5 x 0.5 = 12.
  EXPECT_FLOAT_EQ(FullCooldown(16, 1.5f, 0.5f), 12);
}

}  // namespace
}  // namespace game
