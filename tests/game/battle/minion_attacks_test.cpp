#include "game/battle/minion_attacks.h"

#include <gtest/gtest.h>

#include "engine/util/curve.h"
#include "game/foundation/minion_class_data.h"

namespace game {
namespace {

MinionClassData classWith(float primaryAttack, bool hasSecondary, float secondaryAttack) {
  MinionClassData c;
  c.primaryAttackData.attackCurve = eng::Curve::linear(1, primaryAttack, 20, primaryAttack);
  c.hasSecondaryAttack = hasSecondary;
  c.secondaryAttackData.attackCurve = eng::Curve::linear(1, secondaryAttack, 20, secondaryAttack);
  c.primaryAttackData.aoeRangeCurve = eng::Curve::linear(1, 1, 20, 1);
  c.secondaryAttackData.aoeRangeCurve = eng::Curve::linear(1, 3, 20, 3);
  return c;
}

// A healing stat reaches only the own side: on the other side a healer deals its secondary
// attack, or nothing without one.
TEST(MinionStats, BlowValueOnEachSide) {
  const MinionClassData striker = classWith(12, false, 0), healer = classWith(-8, true, 5),
                        healerAlone = classWith(-8, false, 5);
  const struct {
    const char* what;
    const MinionClassData* data;
    int ownSide, otherSide;
  } cases[] = {
      {"striker", &striker, 12, 12},
      {"healer with a secondary attack", &healer, -8, 5},
      {"healer without one", &healerAlone, -8, 0},
      {"no class", nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    const MinionStats stats{c.data, 3};
    EXPECT_EQ(stats.BlowValue(true), c.ownSide) << c.what;
    EXPECT_EQ(stats.BlowValue(false), c.otherSide) << c.what;
    EXPECT_EQ(stats.BumpAttack(), c.otherSide) << c.what;
  }
}

TEST(MinionStats, AreaRangeOfTheClasssOwnSecondaryAttack) {
  const MinionClassData healer = classWith(-8, true, 5);
  const MinionStats stats{&healer, 3};
  EXPECT_FLOAT_EQ(stats.AOERange(healer.primaryAttackData), 1);
  EXPECT_FLOAT_EQ(stats.AOERange(healer.secondaryAttackData), 3);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Each attack's timer runs on its own: restarted, ticked down past 0 (it goes on below), an
// attack not seen before ready at once and counted from 0, and a reset making both ready again.
TEST(AttackTimers, EachAttackCountsDownOnItsOwn) {
  MinionClassData c;
  MinionAttackData other;
  AttackTimers timers;
  timers.Reset(&c);
  const MinionAttackData* primary = &c.primaryAttackData;
  const MinionAttackData* secondary = &c.secondaryAttackData;
  const struct {
    const char* what;
    const MinionAttackData* restart;  // restarted for 0.05 s first when set
    const MinionAttackData* tick;     // then one 0.02 s step of this one
    bool primaryReady, secondaryReady, otherReady;
  } steps[] = {
      {"both ready after the reset", nullptr, primary, true, true, true},
      {"the primary restarted", primary, secondary, false, true, true},
      {"a step of the primary", nullptr, primary, false, true, true},
      {"a second step", nullptr, primary, false, true, true},
      {"the third step crosses 0", nullptr, primary, true, true, true},
      {"the secondary restarted", secondary, secondary, true, false, true},
      {"an attack not seen before, ticked", nullptr, &other, true, false, true},
      {"which then restarts", &other, &other, true, false, false},
  };
  for (const auto& s : steps) {
    if (s.restart) timers.Restart(*s.restart, 0.05f);
    timers.Tick(*s.tick, 0.02f);
    EXPECT_EQ(timers.Ready(*primary), s.primaryReady) << s.what;
    EXPECT_EQ(timers.Ready(*secondary), s.secondaryReady) << s.what;
    EXPECT_EQ(timers.Ready(other), s.otherReady) << s.what;
  }
  timers.Reset(&c);
  EXPECT_TRUE(timers.Ready(*secondary)) << "a reset readies both";
  EXPECT_TRUE(timers.Ready(other)) << "and forgets the others";
}

}  // namespace
}  // namespace game
