/*
 * Checks the opponent's decisions as plain functions, with no scene or running engine. A threat
 * sum and the tower's state feed the choice between attack and defence, that mode and one random
 * number give the throw scenario, and further helpers pick the minion, column or point to aim at.
 * Functions that draw take the generator from the caller, so a seed repeats their results.
 */
#include "game/battle/enemy_rules.h"

#include <gtest/gtest.h>

#include "engine/util/random.h"

namespace game {
namespace {

TEST(EnemyRules, ModeFromDefenceThreatAndBias) {
  // The cases fit comparing bias x defence with (1 - bias) x threat, with attack winning a tie.
  // For the last one that is 0.25 x 100 = 25 against 0.75 x 40 = 30, so defence.
  const struct {
    float bias, defense, threat;
    BotMode mode;
  } cases[] = {
      {0.5f, 100, 0, BotMode::Attack},   // nothing on the arena: the tower's HP against no threat
      {1.0f, 0, 1000, BotMode::Attack},  // a bias of 1 always attacks
      {0.0f, 100, 0.1f, BotMode::Defense},
      {0.0f, 100, 0, BotMode::Attack},
      {0.5f, 50, 60, BotMode::Defense},
      {0.5f, 60, 60, BotMode::Attack},   // equal weights attack
      {0.25f, 100, 40, BotMode::Defense},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseBotMode(c.bias, c.defense, c.threat), c.mode) << c.bias << " " << c.defense << " " << c.threat;
}

TEST(EnemyRules, ThreatCountsLivingAttackersNearTheTower) {
  const glm::vec3 tower{0, 0, 10};
  const std::vector<ThreatSource> minions = {
      {{0, 0, 7}, 5, 1, false},    // distance 3: (8 - (3 - 1)) x 5 = 30
      {{0, 0, -10}, 5, 1, false},  // distance 20: nothing
      {{0, 0, 8}, 5, 1, true},     // dying
      {{0, 0, 8}, -4, 1, false},   // a healer
      {{0, 0, 8}, 0, 1, false},
  };
  // Exactly 30 also shows that the far minion adds 0; the same formula would give it (8 - 19) x 5
  // = -55.
  EXPECT_FLOAT_EQ(ThreatSum(minions, tower, 8), 30);
  EXPECT_FLOAT_EQ(ThreatSum({}, tower, 8), 0);
}

// The lower end of each band belongs to it: 0.5 in defence is already EmptyColumn. A draw of
// exactly 1 must still fall into the last band.
TEST(EnemyRules, ScenarioTable) {
  const struct {
    BotMode mode;
    float r;
    ThrowScenario scenario;
  } cases[] = {
      {BotMode::Defense, 0, ThrowScenario::ClosestEnemy},   {BotMode::Defense, 0.49f, ThrowScenario::ClosestEnemy},
      {BotMode::Defense, 0.5f, ThrowScenario::EmptyColumn}, {BotMode::Defense, 0.59f, ThrowScenario::EmptyColumn},
      {BotMode::Defense, 0.6f, ThrowScenario::RandomEnemy}, {BotMode::Defense, 1, ThrowScenario::RandomEnemy},
      {BotMode::Attack, 0, ThrowScenario::ClosestEnemy},    {BotMode::Attack, 0.25f, ThrowScenario::EmptyColumn},
      {BotMode::Attack, 0.5f, ThrowScenario::RandomAlly},   {BotMode::Attack, 0.74f, ThrowScenario::RandomAlly},
      {BotMode::Attack, 0.75f, ThrowScenario::Random},      {BotMode::Attack, 1, ThrowScenario::Random},
  };
  for (const auto& c : cases) EXPECT_EQ(ScenarioFor(c.mode, c.r), c.scenario) << eng::enumName(c.mode) << " " << c.r;
}

TEST(EnemyRules, ClampIntoTheAimRectangle) {
  // Clamping limits x to -4..4 and z to 0..8, and replaces the height by 0.1 whatever came in.
  const AimRect rect;
  EXPECT_EQ(rect.Clamp({-9, 3, -2}), glm::vec3(-4, 0.1f, 0));
  EXPECT_EQ(rect.Clamp({9, -3, 20}), glm::vec3(4, 0.1f, 8));
  EXPECT_EQ(rect.Clamp({1, 0, 2}), glm::vec3(1, 0.1f, 2));
}

TEST(EnemyRules, EmptyColumnScan) {
  const AimRect rect;
  EXPECT_EQ(FirstEmptyColumnX(rect, {}), -4.0f) << "no minion: the left edge at once";
  // A minion at x = -4 with range 1 takes the columns -4 and -3.2; -2.4 is free.
  EXPECT_FLOAT_EQ(*FirstEmptyColumnX(rect, {{-4, 1}}), -2.4f);
  // |x - column| must be strictly below the range.
  EXPECT_FLOAT_EQ(*FirstEmptyColumnX(rect, {{-3, 1}}), -4.0f);
  // The farthest column is 4 away, well within a range of 10, so every column is taken and the
  // result is empty; callers must check it before use.
  EXPECT_FALSE(FirstEmptyColumnX(rect, {{0, 10}}).has_value());
}

TEST(EnemyRules, BiasedIndexNeverTakesTheLastOfSeveral) {
  eng::Random random(11);
  // With no minion the result is -1, which must not be used as an index.
  EXPECT_EQ(BiasedMinionIndex(0, random), -1);
  EXPECT_EQ(BiasedMinionIndex(1, random), 0);
  std::vector<int> counts(4, 0);
  for (int i = 0; i < 4000; ++i) ++counts[static_cast<size_t>(BiasedMinionIndex(4, random))];
  EXPECT_EQ(counts[3], 0);
  EXPECT_GT(counts[0], counts[1]);
  EXPECT_GT(counts[1], counts[2]);
  EXPECT_GT(counts[2], 0);
}

TEST(EnemyRules, TheFeintDrawsXThenZ) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    eng::Random draws(seed), random(seed);
    // Two separate statements fix the order of the draws; as arguments of one call their order
    // would be unspecified in C++.
    const float x = draws.range(-1.5f, 1.5f);
    const float z = draws.range(0.0f, 6.0f);
    EXPECT_EQ(FeintPoint(random), glm::vec3(x, 0.1f, z)) << seed;
  }
}

}  // namespace
}  // namespace game
