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
