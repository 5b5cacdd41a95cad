/*
 * Checks the pure dice functions with plain numbers, no scene needed. Each test loops over a local
 * table of inputs and expected results, and the calls share no state, so a row can be added or
 * moved freely. Most loops stream the input or a case name, which tells the failing row apart from
 * the rest.
 */
#include "game/battle/dice_rules.h"

#include <vector>

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(ThrownDice, GravityRamp) {
  struct Case { float timer, m; };
  // The multiplier climbs in a straight line from 2 to 10 over 2 seconds and then holds: at 0.5 s
  // a quarter of the 8 is added, giving 4, and at 7 s it is still 10.
  const Case cases[] = {{0, 2}, {0.5f, 4}, {1, 6}, {2, 10}, {7, 10}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(DiceGravityMultiplier(2, 10, 2, c.timer), c.m) << c.timer;
}

TEST(ThrownDice, SettleThresholds) {
  struct Case { float v, w; bool settled; };
  // Both speeds must lie strictly below their limits, so exactly 0.1 or exactly 0.15 alone keeps
  // the die unsettled.
  const Case cases[] = {{0, 0, true}, {0.099f, 0.149f, true}, {0.1f, 0, false}, {0, 0.15f, false}, {3, 2, false}};
  for (const auto& c : cases) EXPECT_EQ(DiceIsSettled(c.v, c.w), c.settled) << c.v << " " << c.w;
}

TEST(ThrownDice, TopFace) {
  struct Case { std::vector<float> heights; int top; };
  const Case cases[] = {
      {{0.1f, 0.9f, 0.5f, 0.5f, 0.2f, 0.0f}, 1},
      {{0.5f, 0.5f, 0.1f}, 0},        // a tie: the earlier face
      {{0.1f, 0.7f, 0.7f, 0.2f}, 1},  // a tie later in the list
      {{-1, -0.5f, -2}, 1},
      {{}, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(HighestFaceIndex(c.heights), c.top);
}

TEST(ThrownDice, SpawnCount) {
  struct Case {
    const char* name;
    int face, forced;
    bool inZone;
    FieldEffectType zone;
    int value;
    bool spawns, usesZone, badLuck;
  };
  // Forcing replaces the face before the zone doubles it: face 6, forced 3 gives 3 x 2 = 6, not
  // 12. Bad luck needs a final value of 0, so a forced 2 over a zero face clears it.
  const Case cases[] = {
      {"face value", 4, 0, false, FieldEffectType::None, 4, true, false, false},
      {"multiplier zone doubles", 4, 0, true, FieldEffectType::Multiplier, 8, true, true, false},
      {"destroy zone swallows the die", 4, 0, true, FieldEffectType::DestroyDice, 4, false, true, false},
      {"zero face is bad luck, zone still used", 0, 0, true, FieldEffectType::Multiplier, 0, true, true, true},
      {"zero face without zone", 0, 0, false, FieldEffectType::None, 0, true, false, true},
      {"forced count replaces the face", 1, 3, false, FieldEffectType::None, 3, true, false, false},
      {"forced count doubled by a zone", 6, 3, true, FieldEffectType::Multiplier, 6, true, true, false},
      {"forced count over a zero face", 0, 2, false, FieldEffectType::None, 2, true, false, false},
  };
  for (const auto& c : cases) {
    const DiceOutcome o = ResolveDiceOutcome(c.face, c.forced, c.zone, c.inZone);
    EXPECT_EQ(o.value, c.value) << c.name;
    EXPECT_EQ(o.spawns, c.spawns) << c.name;
    EXPECT_EQ(o.usesZone, c.usesZone) << c.name;
    EXPECT_EQ(o.badLuck, c.badLuck) << c.name;
  }
}

}  // namespace
}  // namespace game
