/*
 * Turns a minion class's curves and tuning into stats for a level, and works out shard costs and
 * the list of its dice. InitCurvesUpToLvl20 fills the curves from the baselines, and the two stat
 * getters read them, integers for HP and attack, floats for fire rate and area range. Class data
 * and league dice are found through the current registry, so those lookups yield less when there
 * is none.
 */
#include "game/foundation/minion_class_data.h"

#include <algorithm>
#include <cmath>

#include "game/foundation/game_settings.h"
#include "engine/core/log.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/saturating.h"

namespace game {

const MinionClassData* MinionClassData::GetCorrespondingClassData(MinionClass mClass) {
  if (!R::get || !R::get->GS) return nullptr;
  for (const auto* c : R::get->GS->AvailableMinions)
    if (c && c->Class == mClass) return c;
  return nullptr;
}

int MinionClassData::GetXPNeededForLevelUP(int level) {
  int v = 2;
  // The cost doubles until adding 20 is cheaper: 2, 4, 8, 16, 32, then 52, 72 and so on. Levels
  // below 2 cost 2.
  for (int l = 2; l <= level; ++l) v = std::min(v * 2, v + 20);
  return v;
}

int MinionClassData::GetAllXPNeededForLevelUP(int level) {
  int sum = 0;
  // Level 3 sums 2 + 4 + 8 = 14; a level below 1 gives 0.
  for (int l = 1; l <= level; ++l) sum = SaturatingAdd(sum, GetXPNeededForLevelUP(l));
  return sum;
}

int MinionClassData::GetIntStatAtLevel(Stat stat, int level, bool secondaryAttack) const {
  const eng::Curve* curve = nullptr;
  switch (stat) {
    case Stat::Firerate:
      // Fire rate is fractional and would be spoilt by the rounding below, so it is refused here.
      eng::log::error("Should not be used to get firerate, use GetFloatStatAtLevel instead!");
      return 0;
    case Stat::HP: curve = &hpCurve; break;
    case Stat::Attack: curve = secondaryAttack ? &secondaryAttackData.attackCurve : &primaryAttackData.attackCurve; break;
    default: return 0;
  }
  // Levels above the maximum read the curve at the maximum; there is no lower limit here.
  const float v = curve->evaluate(static_cast<float>(std::min(level, currentMaxLevel_)));
  // Fractions round up, so 100.2 becomes 101.
  return SaturatingToInt(std::ceil(v));
}

float MinionClassData::GetFloatStatAtLevel(Stat stat, int level, bool secondaryAttack) const {
  const MinionAttackData& a = secondaryAttack ? secondaryAttackData : primaryAttackData;
  const float at = static_cast<float>(std::min(level, currentMaxLevel_));
  switch (stat) {
    case Stat::Firerate: return a.firerateCurve.evaluate(at);
    case Stat::AOERange: return a.aoeRangeCurve.evaluate(at);
    default: return 0;
  }
}

float MinionClassData::GetMovetresholdRange() const {
  float range = primaryAttackData.Range;
  if (hasSecondaryAttack) range = std::max(range, secondaryAttackData.Range);
  // Half of the longer reach: ranges 4 and 6 give 3. The secondary range counts only when that
  // attack is enabled.
  return range / 2;
}

std::vector<const DiceCustomizationData*> MinionClassData::GetAllDices() const {
  std::vector<const DiceCustomizationData*> out;
  out.push_back(defaultDice);
  out.insert(out.end(), alwaysUnlockedDices.begin(), alwaysUnlockedDices.end());
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  if (gs && gs->leagueSettings) {
    auto more = gs->leagueSettings->GetUnlockableDicesForMinionClass(Class);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

void MinionClassData::InitCurvesUpToLvl20() {
  const auto hp = static_cast<float>(BaselineBaseHP);
  // HP grows fourfold over the levels, so a baseline of 100 reaches 400 at level 20.
  hpCurve = eng::Curve::linear(1, hp, 20, 4 * hp);
  const auto fill = [](MinionAttackData& a, bool aoe) {
    const auto atk = static_cast<float>(a.BaselineAttackStat);
    a.attackCurve = eng::Curve::linear(1, atk, 20, 3 * atk);
    // The value halves by level 20 while attack triples: 2 falls to 1, and an attack of 10 rises
    // to 30.
    a.firerateCurve = eng::Curve::linear(1, a.BaselineFirerateStat, 20, 0.5f * a.BaselineFirerateStat);
    if (aoe && a.HasAoE) a.aoeRangeCurve = eng::Curve::linear(1, a.BaseAoERange, 20, 1.5f * a.BaseAoERange);
  };
  fill(primaryAttackData, true);
  // The secondary attack's area curve is left as it was, even if that attack has HasAoE set.
  fill(secondaryAttackData, false);
}

int MinionSettings::GetStartDiceOrderIndex(MinionClass minion) const {
  for (size_t i = 0; i < startDiceOrder.size(); ++i)
    if (startDiceOrder[i] == minion) return static_cast<int>(i);
  return 0;
}

}  // namespace game
